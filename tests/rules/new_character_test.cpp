/*
 * Checks what a new character starts with and how trait clicks move its value and points balance
 * from there. A table of choices is run through character creation, and the resulting traits,
 * limits, budget, native language and advantage prices are compared with expected values. A
 * character loaded with purchases is then started again, which must wipe them, or given rules that
 * cannot be read, which must leave it untouched. The trait tests begin from the same fresh
 * characters, so their sums rest on the starting values and budgets the table pins down.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "model/catalogues.h"
#include "rules/rules.h"
#include "rules/scripted_host.h"
#include "rules_test_support.h"
#include "support/state_differences.h"

namespace corsavia {
namespace {

using namespace corsavia::testing;
using Five = std::array<std::int16_t, kTraitCount>;

// One set of choices with the character expected from it. The three arrays are indexed by trait,
// and cheaperCosts holds one price per option of cheaperAdvantage, in option order.
struct NewCase {
    const char* name;
    NewChoices choices;
    Five values;
    Five maximums;
    Five minimums;
    int points;
    int rankMax;
    const char* cheaperAdvantage;
    std::vector<std::int16_t> cheaperCosts;
};

class NewCharacterTest : public ::testing::TestWithParam<NewCase> {};

// The nation is dereferenced here, so a case added to the table must name one; starting without a
// nation has its own test.
TEST_P(NewCharacterTest, SetsTraitsBudgetLanguagesAndTheNationsPrice) {
    const NewCase& c = GetParam();
    const CharacterState state = NewFromCases(c.choices);
    EXPECT_EQ(state.CaracValue, c.values);
    EXPECT_EQ(state.CaracMax, c.maximums);
    EXPECT_EQ(state.CaracMin, c.minimums);
    EXPECT_EQ(state.Points, c.points);
    EXPECT_EQ(state.RankMax, c.rankMax);
    EXPECT_EQ(state.IsPC, Flag(c.choices.IsPC));
    EXPECT_EQ(state.NationIndex, *c.choices.Nation);
    EXPECT_EQ(state.MagieBlood, -1);
    EXPECT_FALSE(IsSet(state.ArcaneChosen));

    for (int i = kFirstLanguage; i <= kLastLanguage; ++i) {
        const bool native = i == NativeLanguage(*c.choices.Nation);
        EXPECT_EQ(IsSet(state.LanguageTab[i].Known), native) << i;
        if (native) {
            // Only the native language's price is checked; the others are merely required to be
            // unknown.
            EXPECT_EQ(state.LanguageTab[i].Cost, 0);
        }
    }

    // Only the nation's own advantage moves away from the catalogue price.
    CharacterState catalogue;
    // A state given nothing but the advantage catalogue supplies the prices before any nation has
    // changed them.
    BuildAdvantages(catalogue);
    const int cheaper = AdvantageNamed(state, c.cheaperAdvantage);
    for (int a = 0; a <= state.AdvantageUpper; ++a) {
        if (a == cheaper) continue;
        EXPECT_EQ(state.AdvantageTab[a], catalogue.AdvantageTab[a]) << state.AdvantageTab[a].Name.Trimmed();
    }
    std::vector<std::int16_t> costs;
    // OptUpper is the last valid index, not a count, hence the <=. Comparing whole vectors also
    // checks the number of options: Commision must have exactly four.
    for (int o = 0; o <= state.AdvantageTab[cheaper].OptUpper; ++o)
        costs.push_back(state.AdvantageTab[cheaper].Opt[o].Cost);
    EXPECT_EQ(costs, c.cheaperCosts);
}

// The favoured trait starts at 2 and the others at 1. A player's limits are 4 for the favoured
// trait and 3 for the rest, while a non-player character has 5 throughout. The budget choice 0 to
// 3 gives a non-player character 50, 100, 200 or 400 points; a player gets 100 even when choice 3
// is passed.
const NewCase kNewCases[] = {
    {"DravennPlayer", Pc(2), {2, 1, 1, 1, 1}, {4, 3, 3, 3, 3}, {2, 1, 1, 1, 1}, 100, 3, "Academy", {2}},
    {"OrvanneNonPlayerWith200",
     Npc(3, 2),
     {1, 1, 1, 1, 2},
     {5, 5, 5, 5, 5},
     {1, 1, 1, 1, 2},
     200,
     5,
     "Commision",
     {1, 2, 4, 6}},
    {"PlayerIgnoresThe400Budget",
     NewChoices{0, true, 3},
     {1, 1, 1, 2, 1},
     {3, 3, 3, 4, 3},
     {1, 1, 1, 2, 1},
     100,
     3,
     "Legendary Trait",
     {1, 1, 1, 1, 1}},
    {"SolmeraNonPlayerWith100",
     Npc(1, 1),
     {1, 2, 1, 1, 1},
     {5, 5, 5, 5, 5},
     {1, 2, 1, 1, 1},
     100,
     5,
     "University",
     {2}},
    {"NorrvikPlayerPaysThreeForLarge", Pc(4), {1, 1, 2, 1, 1}, {3, 3, 4, 3, 3}, {1, 1, 2, 1, 1}, 100, 3, "Large", {3}},
    {"LissaraNonPlayerWith50", Npc(5, 0), {1, 1, 2, 1, 1}, {5, 5, 5, 5, 5}, {1, 1, 2, 1, 1}, 50, 5, "Left-handed", {1}},
    {"ZhevriaNonPlayerWith400", Npc(6, 3), {1, 1, 1, 2, 1}, {5, 5, 5, 5, 5}, {1, 1, 1, 2, 1}, 400, 5, "Toughness", {3}},
};

// GoogleTest builds test names from this field, so each must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Choices, NewCharacterTest, ::testing::ValuesIn(kNewCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A character who bought a bit of everything.
void BuyABitOfEverything(CharacterState& state) {
    ScriptedHost host({"Brace", "Bowing", "Small Talk", "Toasting"});
    BuySkill(state, SkillNamed(state, "Pike Drill"), host);
    RaiseKnack(state, SkillNamed(state, "Pike Drill"), 0, host);
    BuySchool(state, SchoolNamed(state, "Silver Lantern"), host);
    BuyAdvantage(state, AdvantageNamed(state, "Commision"), 3, host);
    BuyAdvantage(state, AdvantageNamed(state, "Linguist"), 0, host);
    BuySorcery(state, 2, host);
    TakeArcane(state, ArcaneList::Vertus, 10, host);
    ClickLanguage(state, 3, true, host);
    ClickReadWrite(state, 3, true, host);
    RaiseTrait(state, 0, host);
}

TEST(NewCharacter, ASecondNewGivesTheSameCharacterWhateverTheFirstBought) {
    const CharacterState fresh = NewFromCases(Pc(3));
    CharacterState state = fresh;
    BuyABitOfEverything(state);
    // Guards the test itself: had the purchases moved no points, the comparison below could pass
    // without proving a reset.
    ASSERT_NE(state.Points, fresh.Points);
    StartCharacter(state, Pc(3));
    // The arcane's index and amount only count while an arcane is taken.
    EXPECT_EQ(state.ArcaneIndex, 10);
    // The restart leaves index 10 from the virtue taken earlier, so both arcane fields are
    // levelled before the rest is compared.
    state.ArcaneIndex = fresh.ArcaneIndex;
    state.ArcanePoints = fresh.ArcanePoints;
    EXPECT_EQ(WithoutPicks(state), WithoutPicks(fresh));
}

TEST(NewCharacter, NoNationChosenKeepsTheNationBefore) {
    CharacterState state = NewFromCases(Pc(4));
    // Only the nation is left out. The other choices still apply, so the former player becomes a
    // non-player character with the 200-point budget.
    StartCharacter(state, NewChoices{std::nullopt, false, 2});
    EXPECT_EQ(state.NationIndex, 4);
    EXPECT_EQ(state.CaracValue[2], 2);  // Norrvik favours Wits
    EXPECT_TRUE(IsSet(state.LanguageTab[10].Known));
    EXPECT_EQ(state.Points, 200);
}

struct BrokenRulesCase {
    const char* name;
    const char* file;
    RulesReport::Outcome outcome;
};

class NewCharacterBrokenRules : public ::testing::TestWithParam<BrokenRulesCase> {};

TEST_P(NewCharacterBrokenRules, LeavesTheCharacterAsItWas) {
    const BrokenRulesCase& c = GetParam();
    CharacterState state = NewFromCases(Pc(3));
    BuyABitOfEverything(state);
    const CharacterState before = state;
    const std::string path = std::string(CORSAVIA_FIXTURES_DIR) + "/" + c.file;
    // The choices differ from the character's own in nation, kind and budget, so even a partly
    // applied start would show up as a difference.
    const RulesReport report = NewCharacter(state, Npc(1, 3), path);
    EXPECT_EQ(report.Result, c.outcome);
    if (c.outcome == RulesReport::Outcome::Missing) {
        EXPECT_EQ(report.MessageText(), "Attention manque le fichier : " + path);
    }
    EXPECT_TRUE(testing::Same(before, state));
}

// A state that never held the nations keeps none when the rules cannot be read: the nations the
// reader needs are put back too.
TEST_P(NewCharacterBrokenRules, LeavesAStateWithoutNationsWithout) {
    const BrokenRulesCase& c = GetParam();
    CharacterState state;
    // A balance set by hand shows that a failed start restores the caller's own values rather than
    // a blank state.
    state.Points = 7;
    const CharacterState before = state;
    const RulesReport report = NewCharacter(state, Npc(1, 3), std::string(CORSAVIA_FIXTURES_DIR) + "/" + c.file);
    EXPECT_EQ(report.Result, c.outcome);
    EXPECT_EQ(state, before);
}

INSTANTIATE_TEST_SUITE_P(
    Files, NewCharacterBrokenRules,
    ::testing::Values(BrokenRulesCase{"Missing", "no_such_rules.ini", RulesReport::Outcome::Missing},
                      BrokenRulesCase{"UnclosedQuote", "rules_unclosed_quote.ini", RulesReport::Outcome::Malformed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NewCharacter, StartsTheBalanceAtTheBudget) {
    CharacterState state;
    StartCharacter(state, Npc(0, 2));
    EXPECT_EQ(state.Points, 200);
    EXPECT_EQ(DisplayForPoints(state.Points), (PointsDisplay{"200", false}));
}

// ---- Traits -------------------------------------------------------------------------------

TEST(Traits, TheFavouredTraitRisesToFourAndNoFurther) {
    ScriptedHost host;
    CharacterState state = NewFromCases(Pc(0));  // Brennach favours Resolve
    RaiseTrait(state, 3, host);
    // Each rise costs 8, so going from 2 to 4 takes 16 of the 100 points and leaves 84. The third
    // click meets the limit and must charge nothing.
    RaiseTrait(state, 3, host);
    EXPECT_EQ(state.CaracValue[3], 4);
    EXPECT_EQ(state.Points, 84);
    RaiseTrait(state, 3, host);
    EXPECT_EQ(state.CaracValue[3], 4);
    EXPECT_EQ(state.Points, 84);
}

TEST(Traits, MinusStopsAtTheStartingValue) {
    ScriptedHost host;
    CharacterState state = NewFromCases(Pc(0));
    const CharacterState before = state;
    LowerTrait(state, 3, host);  // favoured, at 2
    LowerTrait(state, 0, host);  // at 1
    EXPECT_TRUE(testing::Same(before, state));
}

TEST(Traits, RaisingPastTheBalanceGoesNegativeAndComesBack) {
    ScriptedHost host;
    CharacterState state = NewFromCases(Pc(0));
    // A rise is not refused for lack of points: 3 - 8 shows as -5 with the flag set, and lowering
    // refunds the same 8.
    state.Points = 3;
    std::vector<PointsDisplay> shown;
    RaiseTrait(state, 1, host);
    shown.push_back(DisplayForPoints(state.Points));
    LowerTrait(state, 1, host);
    shown.push_back(DisplayForPoints(state.Points));
    EXPECT_EQ(shown, (std::vector<PointsDisplay>{{"-5", true}, {"3", false}}));
}

TEST(Traits, ANonPlayerCharacterRaisesEveryTraitToFive) {
    ScriptedHost host;
    CharacterState state = NewFromCases(Npc(0));
    for (int t = 0; t < kTraitCount; ++t) {
        // Four rises take a trait from 1 to 5 and three take the favoured one from 2, so the
        // surplus clicks must be free.
        for (int i = 0; i < 6; ++i) RaiseTrait(state, t, host);
        EXPECT_EQ(state.CaracValue[t], 5) << t;
    }
    // Four traits at 4 * 8 and the favoured one at 3 * 8 cost 152, leaving a balance of -52.
    EXPECT_EQ(state.Points, 100 - 4 * 32 - 24);  // the favoured Resolve starts at 2
}

}  // namespace
}  // namespace corsavia
