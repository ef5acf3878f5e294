#include <gtest/gtest.h>

#include <vector>

#include "model/character_state.h"

namespace corsavia {
namespace {

struct SpendCase {
    const char* name;
    int start;
    int delta;
    PointsDisplay shown;
};

class SpendPointsTest : public ::testing::TestWithParam<SpendCase> {};

TEST_P(SpendPointsTest, TellsTheListenerTextAndColour) {
    const SpendCase& c = GetParam();
    CharacterState state;
    state.Points = static_cast<std::int16_t>(c.start);
    std::vector<PointsDisplay> told;
    state.PointsShown.Set([&](const PointsDisplay& d) { told.push_back(d); });
    SpendPoints(state, c.delta);
    EXPECT_EQ(state.Points, c.start + c.delta);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Balances, SpendPointsTest,
    ::testing::Values(SpendCase{"ZeroIsRed", 0, 0, {"0", true}},
                      SpendCase{"OneIsButtonFace", 1, 0, {"1", false}},
                      SpendCase{"OverspendGoesNegative", 5, -8, {"-3", true}},
                      SpendCase{"RefundBackAboveZero", -3, 8, {"5", false}},
                      SpendCase{"FullBudget", 100, 0, {"100", false}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PointsListenerSlot, StaysWithTheLiveStateWhenAValueIsAssigned) {
    CharacterState live;
    int calls = 0;
    live.PointsShown.Set([&](const PointsDisplay&) { ++calls; });
    CharacterState copy = live;
    SpendPoints(copy, 1);  // a copy has no listener
    EXPECT_EQ(calls, 0);
    copy.Points = 42;
    live = copy;  // a reader replacing the state keeps the label connected
    SpendPoints(live, 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(live.Points, 42);
    EXPECT_EQ(live, copy);
}

}  // namespace
}  // namespace corsavia
