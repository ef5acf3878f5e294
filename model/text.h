#pragma once
// Text inside the core is Windows-1252 bytes, one byte per character. Catalogue names are
// fixed-width fields: a value is padded with blanks or cut to the width, compared after trimming,
// and a cleared field holds code 0 in every position (which is not the same as blank). Unicode
// appears only at the edges: the windows convert with Qt, the terminal tool with Cp1252ToUtf8.

#include <array>
#include <cstddef>
#include <cstring>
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
        const std::size_t kept = value.size() < N ? value.size() : N;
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

// Windows-1252 bytes to UTF-8, for terminals; undefined bytes become U+FFFD.
std::string Cp1252ToUtf8(std::string_view bytes);
// UTF-8 to Windows-1252; characters the code page lacks become '?'.
std::string Utf8ToCp1252(std::string_view utf8);

}  // namespace corsavia
