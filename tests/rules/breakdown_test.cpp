#include <gtest/gtest.h>

#include <functional>
#include <iostream>

#include "model/catalogues.h"
#include "model/character.h"
#include "model/history.h"
#include "rules/breakdown.h"
#include "rules/rules.h"
#include "rules/scripted_host.h"
#include "rules_test_support.h"
#include "sheet_walk.h"

namespace corsavia {
namespace {

using namespace corsavia::testing;
using C = SpendCategory;

std::string ShippedRules() { return std::string(CORSAVIA_DATA_DIR) + "/corsavia.ini"; }
std::string FullCapacityRules() { return std::string(CORSAVIA_FIXTURES_DIR) + "/full-capacity.ini"; }
std::string SharedKnackRules() { return std::string(CORSAVIA_FIXTURES_DIR) + "/shared_advanced_knack.ini"; }

CharacterState NewFrom(const std::string& rules, const NewChoices& choices) {
    CharacterState state;
    const RulesReport report = NewCharacter(state, choices, rules);
    EXPECT_TRUE(report.Ok()) << report.MessageText();
    return state;
}

std::string Describe(const PointsBreakdown& b) {
    std::string out;
    for (int c = 0; c < kSpendCategoryCount; ++c) {
        out += std::string(SpendCategoryName(static_cast<SpendCategory>(c))) + " " + std::to_string(b.Spent[c]) + "; ";
    }
    return out;
}

// ---- Each category, from what the rules charge ----------------------------------------------

struct CategoryCase {
    const char* name;
    NewChoices choices;
    std::function<void(CharacterState&, ScriptedHost&)> actions;
    std::vector<std::pair<SpendCategory, int>> spent;  // every other category is 0
    int other = 0;
};

class Categories : public ::testing::TestWithParam<CategoryCase> {};

TEST_P(Categories, CountWhatIsHeldAtTodaysPrices) {
    const CategoryCase& c = GetParam();
    CharacterState state = NewFromCases(c.choices);
    const int budget = state.Points;
    ScriptedHost host;
    c.actions(state, host);
    PointsBreakdown expected;
    for (const auto& [category, points] : c.spent) expected[category] = points;
    const PointsBreakdown got = Breakdown(state);
    EXPECT_EQ(got, expected) << Describe(got);
    EXPECT_EQ(state.Points + got.Total() + c.other, budget);
    const PointsAccount account = AccountFor(state, budget);
    EXPECT_EQ(account.Other, c.other);
    EXPECT_EQ(account.Left + account.Spent, budget);
}

// The host of a case, with the knacks its next pickers are answered with.
ScriptedHost& With(ScriptedHost& host, const std::vector<std::string>& picks) {
    host.QueuePicks(picks);
    return host;
}

const CategoryCase kCategoryCases[] = {
    {"FreshCharacterHoldsNothingItsNativeLanguageIsFree", Pc(0), [](CharacterState&, ScriptedHost&) {}, {}},
    {"TraitStepsAboveTheStartingValue",
     Npc(1, 2),
     [](CharacterState& s, ScriptedHost& h) {
         RaiseTrait(s, 1, h);  // the favoured trait, from 2
         RaiseTrait(s, 3, h);
         RaiseTrait(s, 3, h);
     },
     {{C::Traits, 24}}},
    {"SkillPriceAndRanksRaisedAboveTheFreeOnes",
     Pc(0),
     [](CharacterState& s, ScriptedHost& h) {
         const int lamp = SkillNamed(s, "Lamplighting");
         BuySkill(s, lamp, h);
         RaiseKnack(s, lamp, SlotOf(s, "Lamplighting", "Signal Fires"), h);
         RaiseKnack(s, lamp, SlotOf(s, "Lamplighting", "Tapers"), h);
     },
     {{C::Skills, 2}, {C::Knacks, 4}}},
    {"PickedRanksAreFree",
     Pc(0),
     [](CharacterState& s, ScriptedHost& h) { BuySkill(s, SkillNamed(s, "Pike Drill"), With(h, {"Brace"})); },
     {{C::Skills, 2}}},
    {"SchoolIsItsPriceWithItsSkillsAndFirstRanks",
     Pc(0),
     [](CharacterState& s, ScriptedHost& h) {
         BuySchool(s, SchoolNamed(s, "Silver Lantern"), With(h, {"Bowing", "Oils", "Toasting"}));
     },
     {{C::Schools, 35}}},
    {"SkillBoughtBeforeItsSchoolBecomesPartOfIt",
     Pc(3),
     [](CharacterState& s, ScriptedHost& h) {
         BuySkill(s, SkillNamed(s, "Siegecraft"), h);
         BuySchool(s, SchoolNamed(s, "Silver Lantern"), With(h, {"Bowing"}));
     },
     {{C::Schools, 25}}},
    {"SchoolPlusRanksBeyondTheFirst",
     Pc(3),
     [](CharacterState& s, ScriptedHost& h) {
         const int school = SchoolNamed(s, "Silver Lantern");
         BuySchool(s, school, With(h, {"Bowing"}));
         RaiseSchoolKnack(s, school, 1, h);
         RaiseSchoolKnack(s, school, 1, h);
     },
     {{C::Schools, 25 + 6}}},
    {"SchoolSkillDroppedOnItsOwnIsStillCreditedByTheSchool",
     Pc(3),
     [](CharacterState& s, ScriptedHost& h) {
         BuySchool(s, SchoolNamed(s, "Silver Lantern"), With(h, {"Bowing"}));
         DropSkill(s, SkillNamed(s, "Siegecraft"), h);
     },
     {{C::Schools, 23}}},
    // The school's fixed credit of 3 for Brace, a basic knack whose rank costs 1, leaves 2 points
    // that nothing held accounts for.
    {"SchoolCreditOnABasicKnackIsOther",
     Pc(0),
     [](CharacterState& s, ScriptedHost& h) { BuySchool(s, SchoolNamed(s, "Tollbridge"), With(h, {"Thrust"})); },
     {{C::Schools, 35}},
     -2},
    {"AdvantageOptionsAtTheirNationPrice",
     Pc(2),
     [](CharacterState& s, ScriptedHost& h) {
         BuyAdvantage(s, AdvantageNamed(s, "Academy"), 0, h);  // 2 in Dravenn
         BuyAdvantage(s, AdvantageNamed(s, "Connections"), 1, h);
     },
     {{C::Advantages, 4}}},
    {"AcademyPricesTheMilitarySkillsHeld",
     Pc(0),
     [](CharacterState& s, ScriptedHost& h) {
         BuySkill(s, SkillNamed(s, "Siegecraft"), h);
         BuyAdvantage(s, AdvantageNamed(s, "Academy"), 0, h);
     },
     {{C::Skills, 1}, {C::Advantages, 4}}},
    {"SorceryByBlood", Pc(0), [](CharacterState& s, ScriptedHost& h) { BuySorcery(s, 2, h); }, {{C::Sorcery, 20}}},
    {"VirtueCostsTen",
     Pc(0),
     [](CharacterState& s, ScriptedHost& h) { TakeArcane(s, ArcaneList::Vertus, 3, h); },
     {{C::Arcane, 10}}},
    {"HubrisCountsMinusTen",
     Pc(0),
     [](CharacterState& s, ScriptedHost& h) { TakeArcane(s, ArcaneList::Travers, 5, h); },
     {{C::Arcane, -10}}},
    {"LanguagesAtTheirPriceAndReadingForOne",
     Pc(0),
     [](CharacterState& s, ScriptedHost& h) {
         ClickLanguage(s, 3, true, h);  // 3 for Brennach
         ClickReadWrite(s, 3, true, h);
         ClickReadWrite(s, 1, true, h);  // the native one, read and written
     },
     {{C::Languages, 5}}},
    {"LinguistLowersTheLanguagesHeld",
     Pc(0),
     [](CharacterState& s, ScriptedHost& h) {
         ClickLanguage(s, 3, true, h);
         BuyAdvantage(s, AdvantageNamed(s, "Linguist"), 0, h);
     },
     {{C::Languages, 2}, {C::Advantages, 2}}},
};

INSTANTIATE_TEST_SUITE_P(Breakdown, Categories, ::testing::ValuesIn(kCategoryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Breakdown, LoadedCharacterTakesItsBudgetFromWhatItHolds) {
    CharacterState state = NewFromCases(Pc(0));
    ScriptedHost host;
    RaiseTrait(state, 2, host);
    BuySorcery(state, 0, host);
    const PointsAccount account = AccountFor(state, std::nullopt);
    EXPECT_EQ(account.Budget, 100);
    EXPECT_EQ(account.Left, 52);
    EXPECT_EQ(account.Spent, 48);
    EXPECT_EQ(account.Other, 0);
}

// ---- Regressions: price advantages settled what no one had paid ------------------------------

// Academy used to refund a point for each military skill held, also for a school's skills, which
// the school had already given back: a school and Academy bought and dropped in turn made points.
TEST(Breakdown, AcademyAndASchoolBoughtAndDroppedInTurnGiveBackExactlyTheBudget) {
    CharacterState state = NewFrom(ShippedRules(), Pc(0));
    const int school = SchoolNamed(state, "Cairnguard");
    const int academy = AdvantageNamed(state, "Academy");
    ScriptedHost host;
    BuySchool(state, school, host);
    BuyAdvantage(state, academy, 0, host);
    EXPECT_EQ(state.Points, 100 - 25 - 4);
    EXPECT_EQ(AccountFor(state, 100).Other, 0);
    DropSchool(state, school, host);
    EXPECT_EQ(state.Points, 100 - 4);
    DropAdvantage(state, academy, 0, host);
    EXPECT_EQ(state.Points, 100);
    EXPECT_EQ(Breakdown(state), PointsBreakdown{});
}

// Solmeran Education changes the one price of a knack; ranks of it raised through a military skill
// or a school were paid at 3 and must be settled too, or lowering them later refunds 1.
TEST(Breakdown, SolmeranEducationSettlesAKnackSharedWithAMilitarySkillAndASchool) {
    CharacterState state = NewFrom(SharedKnackRules(), Pc(1));
    ScriptedHost host;
    const int signals = SkillNamed(state, "Signals");
    const int cipher = SlotOf(state, "Signals", "Cipher");
    BuySkill(state, signals, host);
    RaiseKnack(state, signals, cipher, host);
    RaiseKnack(state, signals, cipher, host);  // 2 ranks at 3
    ASSERT_EQ(state.Points, 100 - 2 - 6);
    const int solmeran = AdvantageNamed(state, "Solmeran Education");
    BuyAdvantage(state, solmeran, 0, host);
    EXPECT_EQ(state.KnackTab[KnackNamed(state, "Cipher")].RankCost, 1);
    EXPECT_EQ(state.Points, 92 - 10 + 4);
    EXPECT_EQ(AccountFor(state, 100).Other, 0);
    LowerKnack(state, signals, cipher, host);
    LowerKnack(state, signals, cipher, host);
    EXPECT_EQ(state.Points, 86 + 2);
    DropAdvantage(state, solmeran, 0, host);
    DropSkill(state, signals, host);
    EXPECT_EQ(state.Points, 100);
}

// ---- The property: the points left plus the total are the budget -----------------------------

struct Walked {
    int steps = 0;
    int schoolsBought = 0;
    int undone = 0;
    int redone = 0;
    int withOther = 0;  // clicks after which "other" was not 0
};

// Plays `rounds` characters of `steps` random clicks each on the rules at `rules`, with Undo and
// Redo among them, checking after every click that "other" is what `otherMade` says the
// documented rules made it on the way to the character as it now stands.
using Prepare = std::function<void(CharacterState& state, int round)>;

Walked WalkAndCheck(const std::string& rules, unsigned seed, int rounds, int steps,
                    const std::function<int(const CharacterState& before, const CharacterState& after)>& otherMade,
                    const Prepare& prepare = {}) {
    std::cout << "[          ] breakdown walk on " << rules << ", seed " << seed << std::endl;
    SheetWalk walk(seed);
    Walked walked;
    for (int round = 0; round < rounds && !::testing::Test::HasFailure(); ++round) {
        const NewChoices choices{walk.Below(kNationCount), walk.Coin(), walk.Below(4)};
        Character character;
        character.State = NewFrom(rules, choices);
        // Before the history starts; what it spends is in the breakdown, so the budget is still
        // the points New gave.
        if (prepare) prepare(character.State, round);
        const int budget = character.State.Points + Breakdown(character.State).Total();
        History history;
        // "other" after each step done: undoing a step takes its part back with it.
        std::vector<int> others{0};
        std::size_t done = 0;
        for (int click = 0; click < steps && !::testing::Test::HasFailure(); ++click) {
            const int choice = walk.Below(8);
            if (choice == 0) {
                if (history.Undo(character)) --done, ++walked.undone;
            } else if (choice == 1) {
                if (history.Redo(character)) ++done, ++walked.redone;
            } else {
                const Character before = character;
                walk.Step(character.State);
                if (history.Record(before, character, "click")) {
                    others.resize(done + 1);
                    others.push_back(others[done] + otherMade(before.State, character.State));
                    ++done;
                }
                for (int c = 0; c <= character.State.SchoolUpper; ++c) {
                    if (!IsSet(before.State.SchoolTab[c].Bought) && IsSet(character.State.SchoolTab[c].Bought)) {
                        ++walked.schoolsBought;
                    }
                }
            }
            const PointsAccount account = AccountFor(character.State, budget);
            EXPECT_EQ(account.Other, others[done])
                << "seed " << seed << ", round " << round << ", click " << click << ": " << Describe(account.Categories)
                << "points " << character.State.Points;
            EXPECT_EQ(account.Left + account.Spent, budget);
            ++walked.steps;
            if (account.Other != 0) ++walked.withOther;
        }
    }
    return walked;
}

TEST(BreakdownProperty, OnTheShippedRulesOtherStaysZeroAfterEveryClick) {
    const Walked walked =
        WalkAndCheck(ShippedRules(), 27182818, 60, 150, [](const CharacterState&, const CharacterState&) { return 0; });
    // The walk must have met the schools, whose credits are the subtle part, and undone and
    // redone steps.
    EXPECT_GT(walked.schoolsBought, 100);
    EXPECT_GT(walked.undone, 500);
    EXPECT_GT(walked.redone, 200);
}

// The one documented rule that makes "other": a school's purchase gives back a fixed 3 for each of
// its knacks, whatever a rank of it costs at that moment (1 for a basic knack, or for an advanced
// one of a civil skill under Solmeran Education). What the credit gave beyond the rank's price stays
// with the character, also after the school is dropped.
int SchoolCreditBeyondTheRank(const CharacterState& before, const CharacterState& after) {
    int other = 0;
    for (int c = 0; c <= before.SchoolUpper; ++c) {
        if (IsSet(before.SchoolTab[c].Bought) || !IsSet(after.SchoolTab[c].Bought)) continue;
        for (int j = 0; j < kSchoolKnackSlots; ++j)
            other += before.KnackTab[before.SchoolTab[c].KnackIdx[j]].RankCost - 3;
    }
    return other;
}

TEST(BreakdownProperty, OnTheFullCapacityRulesOnlyTheSchoolCreditMakesOther) {
    // Half the characters are of Solmera and hold Solmeran Education, under which the schools'
    // knacks that civil skills share cost 1 a rank: there the credit makes "other".
    const Walked walked = WalkAndCheck(
        FullCapacityRules(), 16180339, 16, 150, SchoolCreditBeyondTheRank, [](CharacterState& state, int round) {
            if (round % 2 != 0) return;
            ScriptedHost host;
            state = NewFrom(FullCapacityRules(), Npc(1, 3));
            ASSERT_TRUE(BuyAdvantageChecked(state, AdvantageNamed(state, "Solmeran Education"), 0, host));
        });
    EXPECT_GT(walked.schoolsBought, 20);
    EXPECT_GT(walked.undone, 100);
    // The rule really was met, so the expectation was not 0 throughout.
    EXPECT_GT(walked.withOther, 100);
}

TEST(BreakdownProperty, SchoolBoughtUnderSolmeranEducationKeepsTheCreditOfItsCheaperKnacks) {
    CharacterState state = NewFrom(FullCapacityRules(), Npc(1, 3));
    ScriptedHost host;
    BuyAdvantage(state, AdvantageNamed(state, "Solmeran Education"), 0, host);
    const int school = SchoolNamed(state, "Amber Hall of the Feint");
    int cheap = 0;
    for (int j = 0; j < kSchoolKnackSlots; ++j)
        cheap += state.KnackTab[state.SchoolTab[school].KnackIdx[j]].RankCost == 1;
    ASSERT_GT(cheap, 0);
    BuySchool(state, school, host);
    EXPECT_EQ(AccountFor(state, 400).Other, -2 * cheap);
    DropSchool(state, school, host);
    DropAdvantage(state, AdvantageNamed(state, "Solmeran Education"), 0, host);
    EXPECT_EQ(Breakdown(state), PointsBreakdown{});
    EXPECT_EQ(state.Points, 400 + 2 * cheap);
}

}  // namespace
}  // namespace corsavia
