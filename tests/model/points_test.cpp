/*
 * Pins down how a points balance is shown and that CharacterState behaves as a plain value. Each
 * row of the balance table goes through DisplayForPoints once, and text and flag are compared
 * together. The state test changes a copy, then assigns it back to make both equal again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/character_state.h"
#include "support/state_differences.h"

namespace corsavia {
namespace {

struct DisplayCase {
    const char* name;
    std::int16_t points;
    // The text, then a flag that is true from 0 downwards: 1 gives false, 0 and -3 give true.
    PointsDisplay shown;
};

class PointsDisplayTest : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(PointsDisplayTest, TextAndColourOfTheBalance) {
    const DisplayCase& c = GetParam();
    EXPECT_EQ(DisplayForPoints(c.points), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Balances, PointsDisplayTest,
                         ::testing::Values(DisplayCase{"ZeroIsRed", 0, {"0", true}},
                                           DisplayCase{"OneIsButtonFace", 1, {"1", false}},
                                           DisplayCase{"OverspendGoesNegative", -3, {"-3", true}},
                                           DisplayCase{"RefundBackAboveZero", 5, {"5", false}},
                                           DisplayCase{"FullBudget", 100, {"100", false}},
                                           DisplayCase{"Bottom", -32768, {"-32768", true}},
                                           DisplayCase{"Top", 32767, {"32767", false}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The state is a plain value: a copy is the same character, and a change to it is a difference.
TEST(CharacterStateValue, ACopyComparesEqualUntilOneOfThemChanges) {
    CharacterState live;
    live.Points = 40;
    live.SkillTab[3].Bought = kTrue;
    CharacterState copy = live;
    EXPECT_TRUE(testing::Same(live, copy));
    // A single field deep in one table differs here, so the comparison has to reach into the
    // tables.
    copy.KnackTab[300].Rank = 1;
    EXPECT_NE(copy, live);
    live = copy;
    EXPECT_TRUE(testing::Same(copy, live));
}

}  // namespace
}  // namespace corsavia
