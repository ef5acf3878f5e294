#include <gtest/gtest.h>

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

TEST(Cp1252, ConvertsBothWays) {
    const std::string cp = "r\xE9put\x80\xA4";
    const std::string utf8 = Cp1252ToUtf8(cp);
    EXPECT_EQ(utf8, "r\xC3\xA9put\xE2\x82\xAC\xC2\xA4");
    EXPECT_EQ(Utf8ToCp1252(utf8), cp);
    EXPECT_EQ(Cp1252ToUtf8("\x81"), "\xEF\xBF\xBD");
    EXPECT_EQ(Utf8ToCp1252("\xE2\x98\x83"), "?");  // a snowman has no byte in the code page
}

}  // namespace
}  // namespace corsavia
