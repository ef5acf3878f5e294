#pragma once
// Text inside the core is Windows-1252 bytes, one byte per character. Catalogue names are
// fixed-width fields: a value is padded with blanks or cut to the width, compared after trimming,
// and a cleared field holds code 0 in every position (which is not the same as blank). Unicode
// appears only at the edges: the windows convert with Qt, the terminal tool through the functions
// below (the code page's own table and a strict UTF-8 decoder, with no converter to load). A character the code page
// lacks is refused where it enters, never replaced: a '?' written in its place would be a silent change of the
// character's name.

#include <array>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace corsavia {

// Blanks (spaces) at both ends removed; other bytes, code 0 included, are kept.
std::string_view TrimBlanks(std::string_view text);

template <std::size_t N>
class FixedText {
public:
    static constexpr std::size_t kWidth = N;

    FixedText() { Clear(); }
    FixedText(std::string_view value) { Set(value); }  // NOLINT: a name converts naturally

    void Set(std::string_view value) {
        // A value that fills the field (every name a save file holds) is one copy of known size.
        if (value.size() >= N) {
            std::memcpy(bytes_.data(), value.data(), N);
            return;
        }
        const std::size_t kept = value.size();
        if (kept != 0) std::memcpy(bytes_.data(), value.data(), kept);
        std::memset(bytes_.data() + kept, ' ', N - kept);
    }
    void Clear() { bytes_.fill('\0'); }

    // The whole field, padding (or code 0) included: what a list row or a save file shows.
    std::string Raw() const { return std::string(bytes_.data(), N); }
    std::string_view View() const { return std::string_view(bytes_.data(), N); }
    std::string Trimmed() const { return std::string(TrimBlanks(View())); }
    char operator[](std::size_t i) const { return bytes_[i]; }

    // Names match after trimming, exactly (case and accents count).
    bool Matches(std::string_view other) const { return TrimBlanks(View()) == TrimBlanks(other); }

    bool operator==(const FixedText&) const = default;

private:
    std::array<char, N> bytes_{};
};

// What becomes of the five bytes Windows-1252 leaves undefined (81 8D 8F 90 9D): U+FFFD, for
// what a person reads; or the C1 code points of the same number (U+0081...), as the web's
// Windows-1252 decoder gives them, so that data for other programs keeps them.
enum class UndefinedBytes { Replaced, AsControlCodes };

// Windows-1252 bytes to UTF-8, for terminals and other programs.
std::string Cp1252ToUtf8(std::string_view bytes, UndefinedBytes undefined = UndefinedBytes::Replaced);

// Why a UTF-8 text has no Windows-1252 form: the first character that stops it.
struct Cp1252Refusal {
    std::size_t Offset = 0;  // of its first byte in the UTF-8 text
    std::size_t Length = 0;  // its bytes: the whole character, or the bytes that are no character
    // Bytes that are not UTF-8 at all (a stray or missing continuation byte, an overlong form
    // such as C0 A2, a surrogate, a truncated sequence), rather than a character the code page
    // lacks.
    bool InvalidUtf8 = false;
    char32_t CodePoint = 0;  // the character the code page lacks; 0 when InvalidUtf8
};

// UTF-8 to Windows-1252, strictly: nothing when a byte is not UTF-8 or a character has no byte in
// the code page, with `refusal` (when given) saying which.
std::optional<std::string> Utf8ToCp1252(std::string_view utf8, Cp1252Refusal* refusal = nullptr);

// The code points of a UTF-8 text; each run of bytes that is not UTF-8 becomes one U+FFFD per
// byte, so that nothing is hidden and nothing invalid passes.
std::u32string Utf8ToCodePoints(std::string_view utf8);

// Code points back to UTF-8 (a code point that has no UTF-8 form becomes U+FFFD).
std::string CodePointsToUtf8(std::u32string_view codePoints);

}  // namespace corsavia
