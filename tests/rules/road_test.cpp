#include <gtest/gtest.h>

#include <vector>

#include "rules/rules.h"
#include "rules/scripted_host.h"
#include "rules_test_support.h"

namespace corsavia {
namespace {

using namespace corsavia::testing;

// The usual first minutes with the program: an Orvanne player character, one skill whose
// picker gives a knack two ranks, and the favoured trait raised.
TEST(TypicalRoad, OrvannePlayerBuysAPickedSkillAndRaisesPanache) {
    CharacterState state;
    StartCharacter(state, Pc(3));
    EXPECT_EQ(state.CaracValue, (std::array<std::int16_t, kTraitCount>{1, 1, 1, 1, 2}));
    EXPECT_EQ(state.Points, 100);
    EXPECT_TRUE(IsSet(state.LanguageTab[6].Known));

    ScriptedHost host({"Brace"});
    const int pike = SkillNamed(state, "Pike Drill");
    ASSERT_EQ(state.SkillTab[pike].BuyMode, 1);
    BuySkill(state, pike, host);
    ASSERT_EQ(host.Openings().size(), 1u);
    EXPECT_EQ(host.Openings()[0].Instructions, std::vector<std::string>{"2*CLICK To select 1 Knack"});
    EXPECT_EQ(Rank(state, "Brace"), 2);
    EXPECT_EQ(state.SkillTab[pike].KnackRank[0], 2);
    EXPECT_EQ(SkillRow(state, pike), "(\xA4) " + Padded("Pike Drill", 20));
    EXPECT_EQ(KnackRow(state, pike, 0), "2 (B)  " + Padded("Brace", 31));
    EXPECT_EQ(state.Points, 98);

    RaiseTrait(state, 4, host);
    EXPECT_EQ(state.CaracValue[4], 3);
    EXPECT_EQ(state.Points, 90);
    EXPECT_EQ(DisplayForPoints(state.Points).Text, "90");
    EXPECT_TRUE(host.Messages().empty());
}

}  // namespace
}  // namespace corsavia
