#include "model/text.h"

#include <algorithm>
#include <array>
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

// Windows-1252's bytes 0x80 to 0x9F; 0 marks the five it leaves undefined. Every other byte is
// the code point of the same number.
constexpr std::array<char16_t, 32> kHighControls = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The code point of a Windows-1252 byte, or 0 for an undefined one (byte 0 is U+0000, which the
// callers tell apart by the byte itself).
char32_t FromCp1252Byte(std::uint8_t b) {
    if (b < 0x80 || b >= 0xA0) return b;
    return kHighControls[b - 0x80];
}

// The Windows-1252 byte of a code point, or nothing when the code page lacks it.
std::optional<char> ToCp1252Byte(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] != 0 && kHighControls[i] == cp) return static_cast<char>(0x80 + i);
    }
    return std::nullopt;
}

// One UTF-8 character at the start of `in`, strictly (no overlong form, no surrogate, nothing
// past U+10FFFF, no truncated sequence): its length and code point, or length 0 when the bytes
// there are no character.
struct Decoded {
    std::size_t Length = 0;
    char32_t CodePoint = 0;
};

Decoded DecodeUtf8(std::string_view in) {
    const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(in[i]); };
    const std::uint8_t b0 = at(0);
    if (b0 < 0x80) return {1, b0};
    std::size_t length = 0;
    char32_t cp = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) low = 0xA0;
        if (b0 == 0xED) high = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        cp = b0 & 0x07;
        if (b0 == 0xF0) low = 0x90;
        if (b0 == 0xF4) high = 0x8F;
    } else {
        return {};
    }
    if (in.size() < length) return {};
    for (std::size_t i = 1; i < length; ++i) {
        const std::uint8_t b = at(i);
        if (b < (i == 1 ? low : 0x80) || b > (i == 1 ? high : 0xBF)) return {};
        cp = (cp << 6) | (b & 0x3F);
    }
    return {length, cp};
}

bool IsContinuation(char c) { return (static_cast<std::uint8_t>(c) & 0xC0) == 0x80; }

// What stops the conversion at `offset`: one whole character the code page lacks, or bytes
// that are no UTF-8 character (with the continuation bytes that follow them, so that the
// message shows the whole bad sequence).
Cp1252Refusal RefusalAt(std::string_view utf8, std::size_t offset) {
    Cp1252Refusal refusal;
    refusal.Offset = offset;
    const std::string_view rest = utf8.substr(offset);
    if (const Decoded decoded = DecodeUtf8(rest); decoded.Length != 0) {
        refusal.Length = decoded.Length;
        refusal.CodePoint = decoded.CodePoint;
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
    for (const char c : bytes) {
        const auto b = static_cast<std::uint8_t>(c);
        if (b < 0x80) {
            out += c;
            continue;
        }
        // A byte the code page leaves undefined: shown, not dropped.
        const char32_t cp = FromCp1252Byte(b);
        if (cp != 0) {
            AppendUtf8(out, cp);
        } else {
            AppendUtf8(out, undefined == UndefinedBytes::AsControlCodes ? char32_t{b} : kReplacement);
        }
    }
    return out;
}

std::optional<std::string> Utf8ToCp1252(std::string_view utf8, Cp1252Refusal* refusal) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t offset = 0;
    while (offset < utf8.size()) {
        const Decoded decoded = DecodeUtf8(utf8.substr(offset));
        const std::optional<char> byte = decoded.Length != 0 ? ToCp1252Byte(decoded.CodePoint) : std::nullopt;
        if (!byte) {
            if (refusal != nullptr) *refusal = RefusalAt(utf8, offset);
            return std::nullopt;
        }
        out += *byte;
        offset += decoded.Length;
    }
    return out;
}

std::u32string Utf8ToCodePoints(std::string_view utf8) {
    std::u32string codePoints;
    codePoints.reserve(utf8.size());
    std::size_t offset = 0;
    while (offset < utf8.size()) {
        const Decoded decoded = DecodeUtf8(utf8.substr(offset));
        codePoints += decoded.Length != 0 ? decoded.CodePoint : kReplacement;
        offset += decoded.Length != 0 ? decoded.Length : 1;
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
