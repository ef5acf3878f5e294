#include "model/text.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>

namespace corsavia {

std::string_view TrimBlanks(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && text[begin] == ' ') ++begin;
    while (end > begin && text[end - 1] == ' ') --end;
    return text.substr(begin, end - begin);
}

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr const char* kReplacementUtf8 = "\xEF\xBF\xBD";

// One iconv conversion, opened once per thread (a descriptor carries shift state and must not be
// shared) and reset before each text.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (Usable()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // How far a conversion went: the bytes of the input it consumed, and 0 when it consumed them
    // all, otherwise why it stopped there (EILSEQ: a sequence it cannot convert; EINVAL: an
    // incomplete sequence at the end).
    struct Stop {
        std::size_t Consumed = 0;
        int Error = 0;
    };

    // Appends to `out` what the bytes of `in` convert to, up to the first one that does not.
    Stop Run(std::string_view in, std::string& out) {
        if (!Usable()) return Stop{0, EBADF};
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* inPtr = const_cast<char*>(in.data());  // iconv's signature; it does not write there
        std::size_t inLeft = in.size();
        std::array<char, 512> buffer{};
        while (inLeft > 0) {
            char* outPtr = buffer.data();
            std::size_t outLeft = buffer.size();
            const std::size_t done = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            const int error = done == static_cast<std::size_t>(-1) ? errno : 0;
            out.append(buffer.data(), static_cast<std::size_t>(outPtr - buffer.data()));
            if (error == E2BIG) continue;
            if (error != 0) return Stop{in.size() - inLeft, error};
        }
        return Stop{in.size(), 0};
    }

private:
    bool Usable() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    iconv_t cd_;
};

Converter& FromCp1252() {
    thread_local Converter converter("UTF-8", "WINDOWS-1252");
    return converter;
}

Converter& ToCp1252() {
    thread_local Converter converter("WINDOWS-1252", "UTF-8");
    return converter;
}

Converter& ToCodePoints() {
    thread_local Converter converter("UTF-32LE", "UTF-8");
    return converter;
}

char32_t LittleEndianCodePoint(std::string_view four) {
    char32_t cp = 0;
    for (int i = 3; i >= 0; --i) cp = (cp << 8) | static_cast<std::uint8_t>(four[static_cast<std::size_t>(i)]);
    return cp;
}

bool IsContinuation(char c) { return (static_cast<std::uint8_t>(c) & 0xC0) == 0x80; }

// The byte count a lead byte announces; 1 for a byte that can start no sequence.
std::size_t AnnouncedLength(char lead) {
    const auto b = static_cast<std::uint8_t>(lead);
    if (b >= 0xF0) return 4;
    if (b >= 0xE0) return 3;
    if (b >= 0xC0) return 2;
    return 1;
}

// What stops the conversion at `offset`: one whole character the code page lacks, or bytes
// that are no UTF-8 character (with the continuation bytes that follow them, so that the
// message shows the whole bad sequence).
Cp1252Refusal RefusalAt(std::string_view utf8, std::size_t offset) {
    Cp1252Refusal refusal;
    refusal.Offset = offset;
    const std::string_view rest = utf8.substr(offset);
    const std::size_t length = std::min(AnnouncedLength(rest[0]), rest.size());
    std::string decoded;
    const Converter::Stop stop = ToCodePoints().Run(rest.substr(0, length), decoded);
    if (stop.Error == 0 && decoded.size() == 4) {
        refusal.Length = length;
        refusal.CodePoint = LittleEndianCodePoint(decoded);
        return refusal;
    }
    std::size_t bad = 1;
    while (bad < rest.size() && bad < 4 && IsContinuation(rest[bad])) ++bad;
    refusal.Length = bad;
    refusal.InvalidUtf8 = true;
    return refusal;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view bytes, UndefinedBytes undefined) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    while (!bytes.empty()) {
        const Converter::Stop stop = FromCp1252().Run(bytes, out);
        if (stop.Error == 0) break;
        // A byte the code page leaves undefined: shown, not dropped.
        if (undefined == UndefinedBytes::AsControlCodes && stop.Consumed < bytes.size()) {
            AppendUtf8(out, static_cast<unsigned char>(bytes[stop.Consumed]));
        } else {
            out += kReplacementUtf8;
        }
        bytes.remove_prefix(stop.Consumed + 1);
    }
    return out;
}

std::optional<std::string> Utf8ToCp1252(std::string_view utf8, Cp1252Refusal* refusal) {
    std::string out;
    out.reserve(utf8.size());
    const Converter::Stop stop = ToCp1252().Run(utf8, out);
    if (stop.Error == 0) return out;
    if (refusal != nullptr && stop.Consumed < utf8.size()) *refusal = RefusalAt(utf8, stop.Consumed);
    return std::nullopt;
}

std::u32string Utf8ToCodePoints(std::string_view utf8) {
    std::u32string codePoints;
    std::string decoded;
    while (!utf8.empty()) {
        decoded.clear();
        const Converter::Stop stop = ToCodePoints().Run(utf8, decoded);
        for (std::size_t i = 0; i + 4 <= decoded.size(); i += 4) {
            codePoints += LittleEndianCodePoint(std::string_view(decoded).substr(i, 4));
        }
        if (stop.Error == 0) break;
        codePoints += kReplacement;
        utf8.remove_prefix(stop.Consumed + 1);
    }
    return codePoints;
}

std::string CodePointsToUtf8(std::u32string_view codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t cp : codePoints) AppendUtf8(out, cp);
    return out;
}

}  // namespace corsavia
