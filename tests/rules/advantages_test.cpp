/*
 * Buys and drops advantages on new characters and checks the points left against the prices the
 * advantages change. One that lowers a price gives back the difference on what is already held,
 * and dropping it takes that difference again, so many expected totals are sums with a term for
 * the advantage and a term for this settlement. The order of purchases therefore matters: the
 * settlement depends on what is held at the moment the advantage comes or goes. Where a step must
 * leave the rest alone, a copy of the state is compared with the result.
 */
#include <gtest/gtest.h>

#include "rules/rules.h"
#include "rules/scripted_host.h"
#include "rules_test_support.h"
#include "support/state_differences.h"

namespace corsavia {
namespace {

using namespace corsavia::testing;

TEST(Advantages, AcademyLowersHeldMilitarySkillsAndDropSettlesBack) {
    CharacterState state = NewFromCases(Pc(0));
    // Answers the picker that buying Pike Drill opens.
    ScriptedHost host({"Brace"});
    BuySkill(state, SkillNamed(state, "Pike Drill"), host);
    BuySkill(state, SkillNamed(state, "Siegecraft"), host);
    ASSERT_EQ(state.Points, 96);
    const int academy = AdvantageNamed(state, "Academy");
    BuyAdvantage(state, academy, 0, host);
    // Academy costs 4 and two held military skills fall from 2 to 1, which leaves 94. The drop
    // returns 4 and takes the 2 back.
    EXPECT_EQ(state.Points, 96 - 4 + 2);
    // Duelling Theory is not held: its price falls too, but it brings no refund, so the sum above
    // has 2 and not 3.
    for (const char* skill : {"Pike Drill", "Siegecraft", "Duelling Theory"}) {
        EXPECT_EQ(state.SkillTab[SkillNamed(state, skill)].Cost, 1) << skill;
    }
    EXPECT_EQ(state.SkillTab[SkillNamed(state, "Lamplighting")].Cost, 2);
    DropAdvantage(state, academy, 0, host);
    EXPECT_EQ(state.Points, 96);
    EXPECT_EQ(state.SkillTab[SkillNamed(state, "Siegecraft")].Cost, 2);
}

struct RestrictedCase {
    const char* name;
    int nation;
    const char* advantage;
    int option;
    // Net change in points, refunds included. It is not read in a row with a warning.
    int charged;          // when the nation may hold it
    const char* warning;  // when it may not
};

class RestrictedAdvantage : public ::testing::TestWithParam<RestrictedCase> {};

TEST_P(RestrictedAdvantage, IsKeptOnlyByItsNation) {
    const RestrictedCase& c = GetParam();
    CharacterState state = NewFromCases(Pc(c.nation));
    ScriptedHost host;
    const int lamp = SkillNamed(state, "Lamplighting");
    BuySkill(state, lamp, host);
    RaiseKnack(state, lamp, 2, host);
    RaiseKnack(state, lamp, 2, host);  // Signal Fires 2, at 3 a rank
    // Copied after the skill and its two ranks are paid, so the differences below belong to the
    // advantage alone.
    const CharacterState before = state;
    const int a = AdvantageNamed(state, c.advantage);
    const bool kept = BuyAdvantageChecked(state, a, c.option, host);
    if (c.warning == nullptr) {
        EXPECT_TRUE(kept);
        EXPECT_TRUE(host.Messages().empty());
        EXPECT_EQ(state.Points, before.Points - c.charged);
        EXPECT_FALSE(NationRestriction(state, a).has_value());
    } else {
        EXPECT_FALSE(kept);
        // The host must get exactly one message, with the same text that NationRestriction
        // returns.
        EXPECT_EQ(host.Messages(), std::vector<std::string>{c.warning});
        EXPECT_EQ(NationRestriction(state, a), std::optional<std::string>(c.warning));
        EXPECT_TRUE(testing::Same(before, state));
    }
}

INSTANTIATE_TEST_SUITE_P(Nations, RestrictedAdvantage,
                         ::testing::Values(
                             // -10 for the option, +4 for the two advanced ranks now priced 1.
                             RestrictedCase{"SolmeraKeepsSolmeranEducation", 1, "Solmeran Education", 0, 6, nullptr},
                             RestrictedCase{"OrvanneLosesSolmeranEducation", 3, "Solmeran Education", 0, 0,
                                            "Warning : Solmeran Education Only to : Solmera"},
                             RestrictedCase{"DravennKeepsTheSmallSkarnel", 2, "Skarnel", 0, 20, nullptr},
                             RestrictedCase{"DravennKeepsTheLargeSkarnel", 2, "Skarnel", 1, 40, nullptr},
                             RestrictedCase{"SolmeraLosesSkarnel", 1, "Skarnel", 1, 0,
                                            "Warning : Skarnel Only to : Dravenn"}),
                         [](const auto& info) { return std::string(info.param.name); });

// No ranks are held here, so there is nothing to settle and the full price comes back at the end.
TEST(Advantages, SolmeranEducationPricesAdvancedKnacksOfCivilSkillsOnly) {
    ScriptedHost host;
    CharacterState state = NewFromCases(Pc(1));
    BuyAdvantage(state, AdvantageNamed(state, "Solmeran Education"), 0, host);
    EXPECT_EQ(state.KnackTab[KnackNamed(state, "Signal Fires")].RankCost, 1);
    EXPECT_EQ(state.KnackTab[KnackNamed(state, "Wheel")].RankCost, 3);  // a military skill's
    // A basic knack, at 1 a rank even without the advantage.
    EXPECT_EQ(state.KnackTab[KnackNamed(state, "Tapers")].RankCost, 1);
    DropAdvantage(state, AdvantageNamed(state, "Solmeran Education"), 0, host);
    EXPECT_EQ(state.KnackTab[KnackNamed(state, "Signal Fires")].RankCost, 3);
    EXPECT_EQ(state.Points, 100);
}

TEST(Advantages, LinguistLowersOnlyDearLanguagesAndDropRaisesOnlyThose) {
    ScriptedHost host;
    CharacterState state = NewFromCases(Pc(0));  // costs 0 2 3 2 1 2 3 3 2 1 2
    ClickLanguage(state, 3, true, host);
    ASSERT_EQ(state.Points, 97);
    const int linguist = AdvantageNamed(state, "Linguist");
    BuyAdvantage(state, linguist, 0, host);
    EXPECT_EQ(state.Points, 97 - 2 + 1);  // the known language's lowered price comes back
    EXPECT_EQ(state.LanguageTab[1].Cost, 0);
    EXPECT_EQ(state.LanguageTab[3].Cost, 2);
    EXPECT_EQ(state.LanguageTab[5].Cost, 1);
    // Language 5 already cost 1, so it carries no mark and the drop has no cut to undo there.
    EXPECT_FALSE(IsSet(state.LanguageTab[5].LinguistCut));
    ClickLanguage(state, 7, true, host);  // 3, now 2
    EXPECT_EQ(state.Points, 94);
    DropAdvantage(state, linguist, 0, host);
    // The advantage returns 2, while languages 3 and 7, both held, each take back the 1 they were
    // lowered by.
    EXPECT_EQ(state.Points, 94 + 2 - 2);
    EXPECT_EQ(state.LanguageTab[3].Cost, 3);
    EXPECT_EQ(state.LanguageTab[5].Cost, 1);
    // Both refunds are at the restored price of 3, so 94 + 3 + 3 gives 100, although language 7
    // was bought at 2.
    ClickLanguage(state, 7, false, host);
    ClickLanguage(state, 3, false, host);
    EXPECT_EQ(state.Points, 100);
}

TEST(Advantages, LegendaryTraitRaisesANonPlayersCeilingAndItsDropLowersTheTrait) {
    ScriptedHost host;
    CharacterState state = NewFromCases(Npc(1));
    const int legendary = AdvantageNamed(state, "Legendary Trait");
    // The option number is also the index of the trait whose ceiling moves.
    BuyAdvantage(state, legendary, 2, host);
    EXPECT_EQ(state.CaracMax[2], 6);
    // Five steps at 8 points each, from 1 to 6. The last one needs the raised ceiling.
    for (int i = 0; i < 5; ++i) RaiseTrait(state, 2, host);
    EXPECT_EQ(state.CaracValue[2], 6);
    EXPECT_EQ(state.Points, 100 - 3 - 40);
    DropAdvantage(state, legendary, 2, host);
    EXPECT_EQ(state.CaracMax[2], 5);
    EXPECT_EQ(state.CaracValue[2], 5);
    // The drop returns 3 for the advantage and 8 for the step from 5 to 6, so 57 becomes 68.
    EXPECT_EQ(state.Points, 100 - 32);
}

TEST(Advantages, LegendaryTraitGivesAPlayerCharacterNothingButItsPrice) {
    ScriptedHost host;
    CharacterState state = NewFromCases(Pc(1));
    // Built by hand with just the price and the bought mark, so the comparison also shows that the
    // trait's ceiling did not move.
    CharacterState expected = state;
    BuyAdvantage(state, AdvantageNamed(state, "Legendary Trait"), 2, host);
    expected.Points = 97;
    expected.AdvantageTab[AdvantageNamed(state, "Legendary Trait")].Opt[2].Bought = kTrue;
    EXPECT_TRUE(testing::Same(expected, state));
}

TEST(Advantages, BuyingAHeldOptionAgainChangesNothing) {
    CharacterState state = NewFromCases(Pc(1));
    ScriptedHost host;
    BuySkill(state, SkillNamed(state, "Lamplighting"), host);
    const int university = AdvantageNamed(state, "University");
    BuyAdvantage(state, university, 0, host);
    const CharacterState held = state;
    BuyAdvantage(state, university, 0, host);
    // An option already held counts as success, without a second charge.
    EXPECT_TRUE(BuyAdvantageChecked(state, university, 0, host));
    EXPECT_TRUE(testing::Same(held, state));
    DropAdvantage(state, university, 0, host);
    const CharacterState dropped = state;
    // A second drop must not refund the price again. The 98 is 100 less the 2 paid for
    // Lamplighting.
    DropAdvantage(state, university, 0, host);
    EXPECT_TRUE(testing::Same(dropped, state));
    EXPECT_EQ(state.Points, 98);
}

TEST(Advantages, OptionRowsLineUpShortAndLongPrices) {
    ScriptedHost host;
    CharacterState state = NewFromCases(Pc(0));
    const int connections = AdvantageNamed(state, "Connections");
    const int appearance = AdvantageNamed(state, "Appearance");
    const int solmeran = AdvantageNamed(state, "Solmeran Education");
    BuyAdvantage(state, connections, 1, host);
    // BuyAdvantage does not apply the nation restriction, which is why this character can hold it;
    // the refusal belongs to BuyAdvantageChecked.
    BuyAdvantage(state, solmeran, 0, host);
    // A one-digit price is followed by three spaces and a two-digit one by a single space. The
    // sign in the brackets marks a held option.
    EXPECT_EQ(AdvantageOptionRow(state, connections, 1), "2   (\xA4) " + Padded("A Friend", 50));
    EXPECT_EQ(AdvantageOptionRow(state, appearance, 1),
              "10 ( ) " + Padded("Exeptional + 2k2 to any sociale action", 50));
    EXPECT_EQ(AdvantageOptionRow(state, solmeran, 0),
              "10 (\xA4) " + Padded("Solmera only, Cost advanced knack = 1", 50));
    EXPECT_EQ(AdvantageOptionRow(state, AdvantageNamed(state, "Academy"), 0),
              "4   ( ) " + Padded("Training cost 1 (-2 pts Dravennor)", 50));
}

}  // namespace
}  // namespace corsavia
