#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <random>
#include <optional>
#include <string>

#include "model/text.h"

namespace corsavia {
namespace {

TEST(FixedText, PadsCutsAndClears) {
    FixedText<5> padded("ab");
    EXPECT_EQ(padded.Raw(), "ab   ");
    FixedText<5> cut("abcdefg");
    EXPECT_EQ(cut.Raw(), "abcde");
    FixedText<5> cleared;
    EXPECT_EQ(cleared.Raw(), std::string(5, '\0'));
    padded.Clear();
    EXPECT_EQ(padded, cleared);
}

TEST(FixedText, MatchesAfterTrimmingButCaseCounts) {
    FixedText<10> name("  Oils");
    EXPECT_TRUE(name.Matches("Oils"));
    EXPECT_TRUE(name.Matches("Oils   "));
    EXPECT_FALSE(name.Matches("oils"));
    EXPECT_EQ(name.Trimmed(), "Oils");
    // A cleared field is not blank: it does not match the empty name.
    EXPECT_FALSE(FixedText<3>().Matches(""));
    EXPECT_TRUE(FixedText<3>("").Matches(""));
}

// Every byte of the code page comes back as itself, except the five the code page leaves
// undefined, which are shown as U+FFFD.
TEST(Cp1252, EveryDefinedByteRoundTrips) {
    const std::string undefined = "\x81\x8D\x8F\x90\x9D";
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::string utf8 = Cp1252ToUtf8(byte);
        if (undefined.find(byte) != std::string::npos) {
            EXPECT_EQ(utf8, "\xEF\xBF\xBD") << "byte " << b;
            continue;
        }
        EXPECT_EQ(Utf8ToCp1252(utf8), byte) << "byte " << b;
    }
    EXPECT_EQ(Cp1252ToUtf8("r\xE9put\x80\xA4"), "r\xC3\xA9put\xE2\x82\xAC\xC2\xA4");
    EXPECT_EQ(Cp1252ToUtf8(std::string("a\0\x81z", 4)), std::string("a\0\xEF\xBF\xBDz", 6));
}

struct StrictCase {
    const char* name;
    std::string utf8;
    std::optional<std::string> cp1252;
    // When refused: where, how many bytes, and whether they are no UTF-8 at all or a character
    // the code page lacks.
    std::size_t offset = 0;
    std::size_t length = 0;
    bool invalid = false;
    char32_t codePoint = 0;
};

void PrintTo(const StrictCase& c, std::ostream* os) { *os << c.name; }

const StrictCase kStrictCases[] = {
    {"empty", "", std::string()},
    {"accents_euro_and_currency_sign", "r\xC3\xA9put\xE2\x82\xAC\xC2\xA4", std::string("r\xE9put\x80\xA4")},
    {"polish_letter", "\xC5\x81ukasz", std::nullopt, 0, 2, false, 0x141},
    {"chinese_after_ascii", "ab\xE4\xB8\xAD\xE6\x96\x87", std::nullopt, 2, 3, false, 0x4E2D},
    {"emoji", "x\xF0\x9F\x98\x80", std::nullopt, 1, 4, false, 0x1F600},
    {"c1_control_of_an_undefined_byte", "\xC2\x81", std::nullopt, 0, 2, false, 0x81},
    // The fault that slipped a double quote past the sheet's check: C0 A2 is an overlong '"'.
    {"overlong_double_quote",
     "Jo\xC0\xA2"
     "e",
     std::nullopt, 2, 2, true},
    {"overlong_slash_in_three_bytes", "\xE0\x80\xAF", std::nullopt, 0, 3, true},
    {"surrogate", "a\xED\xA0\x80", std::nullopt, 1, 3, true},
    {"beyond_unicode", "\xF4\x90\x80\x80", std::nullopt, 0, 4, true},
    {"stray_continuation_byte", "a\x80z", std::nullopt, 1, 1, true},
    {"lead_byte_without_its_continuation", "\xC3z", std::nullopt, 0, 1, true},
    {"truncated_at_the_end", "ab\xE2\x82", std::nullopt, 2, 2, true},
    {"cp1252_byte_is_not_utf8", "r\xE9put", std::nullopt, 1, 1, true},
};

class StrictConversion : public ::testing::TestWithParam<StrictCase> {};

TEST_P(StrictConversion, ConvertsOrSaysWhatStops) {
    const StrictCase& c = GetParam();
    Cp1252Refusal refusal;
    const std::optional<std::string> bytes = Utf8ToCp1252(c.utf8, &refusal);
    EXPECT_EQ(bytes, c.cp1252);
    if (c.cp1252) return;
    EXPECT_EQ(refusal.Offset, c.offset);
    EXPECT_EQ(refusal.Length, c.length);
    EXPECT_EQ(refusal.InvalidUtf8, c.invalid);
    EXPECT_EQ(static_cast<std::uint32_t>(refusal.CodePoint), static_cast<std::uint32_t>(c.codePoint));
}

INSTANTIATE_TEST_SUITE_P(Cp1252, StrictConversion, ::testing::ValuesIn(kStrictCases),
                         [](const auto& info) { return std::string(info.param.name); });

// No character is ever replaced by another (a '?' in place of a letter was the old fault): each
// one of the basic plane becomes the one byte that converts back to it, or is refused by name.
TEST(Cp1252, EveryCharacterOfTheBasicPlaneConvertsExactlyOrIsRefused) {
    int converted = 0;
    for (char32_t cp = 0; cp <= 0xFFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        const std::string utf8 = CodePointsToUtf8(std::u32string(1, cp));
        Cp1252Refusal refusal;
        const std::optional<std::string> bytes = Utf8ToCp1252(utf8, &refusal);
        if (!bytes) {
            ASSERT_FALSE(refusal.InvalidUtf8) << std::hex << static_cast<std::uint32_t>(cp);
            ASSERT_EQ(static_cast<std::uint32_t>(refusal.CodePoint), static_cast<std::uint32_t>(cp));
            continue;
        }
        ASSERT_EQ(bytes->size(), 1u) << std::hex << static_cast<std::uint32_t>(cp);
        ASSERT_EQ(Cp1252ToUtf8(*bytes), utf8) << std::hex << static_cast<std::uint32_t>(cp);
        ++converted;
    }
    EXPECT_EQ(converted, 256 - 5);
}

TEST(CodePoints, BytesThatAreNoUtf8BecomeOneReplacementEach) {
    EXPECT_EQ(Utf8ToCodePoints("a\xC3\xA9\xF0\x9F\x98\x80"), (std::u32string{U'a', 0xE9, 0x1F600}));
    EXPECT_EQ(Utf8ToCodePoints("a\xC0\xA2z"), (std::u32string{U'a', 0xFFFD, 0xFFFD, U'z'}));
    EXPECT_EQ(Utf8ToCodePoints("\xE2\x82"), (std::u32string{0xFFFD, 0xFFFD}));
    EXPECT_EQ(Utf8ToCodePoints(std::string("\0", 1)), std::u32string(1, U'\0'));
    EXPECT_EQ(CodePointsToUtf8(std::u32string{U'a', 0xE9, 0x1F600}), "a\xC3\xA9\xF0\x9F\x98\x80");
    // What has no UTF-8 form is shown as the replacement character, never written as bytes.
    EXPECT_EQ(CodePointsToUtf8(std::u32string{0xD800, 0x110000}), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

// The C library's converters as a reference: the conversions above must agree with them on any
// bytes, valid or not (the same code points and replacements, the same texts accepted or refused
// and where). Returns how many bytes of `in` converted, and the output of those.
std::size_t ByIconv(const char* to, const char* from, std::string_view in, std::string& out) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
    out.assign(in.size() * 4 + 4, '\0');
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return in.size() - inLeft;
}

std::u32string CodePointsByIconv(std::string_view utf8) {
    std::u32string result;
    while (!utf8.empty()) {
        std::string decoded;
        const std::size_t consumed = ByIconv("UTF-32LE", "UTF-8", utf8, decoded);
        for (std::size_t i = 0; i + 4 <= decoded.size(); i += 4) {
            char32_t cp = 0;
            for (std::size_t k = 4; k-- > 0;) cp = (cp << 8) | static_cast<std::uint8_t>(decoded[i + k]);
            result += cp;
        }
        if (consumed == utf8.size()) break;
        result += 0xFFFD;
        utf8.remove_prefix(consumed + 1);
    }
    return result;
}

TEST(Conversions, AgreeWithTheCLibraryOnRandomBytes) {
    std::mt19937 random(20261221);
    // Bytes drawn mostly from those that make UTF-8 and Windows-1252 interesting.
    const std::string pool = std::string(
        "aZ \0\x7F\x80\x81\x9F\xA0\xBF\xC0\xC1\xC2\xC3\xC5\xDF\xE0\xE2\xED\xEF\xF0\xF4\xF5\xFF\x82\xAC\xA2\x8F\x90",
        30);
    for (int round = 0; round < 10000; ++round) {
        std::string bytes(random() % 9, '\0');
        for (char& b : bytes) b = random() % 4 == 0 ? static_cast<char>(random() % 256) : pool[random() % pool.size()];
        ASSERT_EQ(Utf8ToCodePoints(bytes), CodePointsByIconv(bytes)) << testing::PrintToString(bytes);
        std::string reference;
        const bool accepted = ByIconv("WINDOWS-1252", "UTF-8", bytes, reference) == bytes.size();
        Cp1252Refusal refusal;
        const std::optional<std::string> converted = Utf8ToCp1252(bytes, &refusal);
        ASSERT_EQ(converted.has_value(), accepted) << testing::PrintToString(bytes);
        if (accepted) {
            ASSERT_EQ(*converted, reference);
        } else {
            ASSERT_EQ(refusal.Offset, ByIconv("WINDOWS-1252", "UTF-8", bytes, reference))
                << testing::PrintToString(bytes);
        }
        std::string fromCp1252;
        if (ByIconv("UTF-8", "WINDOWS-1252", bytes, fromCp1252) == bytes.size()) {
            ASSERT_EQ(Cp1252ToUtf8(bytes), fromCp1252) << testing::PrintToString(bytes);
        }
    }
}

}  // namespace
}  // namespace corsavia
