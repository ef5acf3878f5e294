// Points is a 16-bit number. Every click that moves it is kept when the balance it leaves fits
// -32768..32767, to the very edge, and refused one point beyond: nothing changed, one message,
// the points label not told. A hand-made save at the top of the range is how a user gets there.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "rules/points_guard.h"
#include "rules/rules.h"
#include "rules/scripted_host.h"
#include "rules_test_support.h"
#include "support/state_differences.h"

namespace corsavia {
namespace {

using namespace corsavia::testing;

struct RangeCase {
    const char* name;
    NewChoices choices;
    // What is bought before the click, at an ordinary balance.
    std::function<void(CharacterState&, Host&)> setup;
    std::function<void(CharacterState&, Host&)> click;
    std::vector<std::string> picks;  // for the knack pickers the click opens
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

void Nothing(CharacterState&, Host&) {}

int Skill(const CharacterState& s, const char* name) { return SkillNamed(s, name); }
int Advantage(const CharacterState& s, const char* name) { return AdvantageNamed(s, name); }
int School(const CharacterState& s, const char* name) { return SchoolNamed(s, name); }

const RangeCase kRangeCases[] = {
    {"TraitRaise", Pc(0), Nothing, [](CharacterState& s, Host& h) { RaiseTrait(s, 0, h); }, {}},
    {"TraitLower",
     Pc(0),
     [](CharacterState& s, Host& h) { RaiseTrait(s, 0, h); },
     [](CharacterState& s, Host& h) { LowerTrait(s, 0, h); },
     {}},
    {"SkillBuyWithItsPicker",
     Pc(0),
     Nothing,
     [](CharacterState& s, Host& h) { BuySkill(s, Skill(s, "Pike Drill"), h); },
     {"Brace"}},
    {"SkillDropWithItsRanks",
     Pc(0),
     [](CharacterState& s, Host& h) {
         BuySkill(s, Skill(s, "Lamplighting"), h);
         RaiseKnack(s, Skill(s, "Lamplighting"), 2, h);
     },
     [](CharacterState& s, Host& h) { DropSkill(s, Skill(s, "Lamplighting"), h); },
     {}},
    {"KnackRaise",
     Pc(0),
     [](CharacterState& s, Host& h) { BuySkill(s, Skill(s, "Lamplighting"), h); },
     [](CharacterState& s, Host& h) { RaiseKnack(s, Skill(s, "Lamplighting"), 0, h); },
     {}},
    {"KnackLower",
     Pc(0),
     [](CharacterState& s, Host& h) {
         BuySkill(s, Skill(s, "Lamplighting"), h);
         RaiseKnack(s, Skill(s, "Lamplighting"), 0, h);
     },
     [](CharacterState& s, Host& h) { LowerKnack(s, Skill(s, "Lamplighting"), 0, h); },
     {}},
    {"AdvantageBuy",
     Pc(0),
     Nothing,
     [](CharacterState& s, Host& h) { BuyAdvantageChecked(s, Advantage(s, "Academy"), 0, h); },
     {}},
    // The drop refunds the price and settles the cheaper skill held: one click, two moves.
    {"AdvantageDropWithItsSettlement",
     Pc(0),
     [](CharacterState& s, Host& h) {
         BuyAdvantage(s, Advantage(s, "Academy"), 0, h);
         BuySkill(s, Skill(s, "Siegecraft"), h);
     },
     [](CharacterState& s, Host& h) { DropAdvantage(s, Advantage(s, "Academy"), 0, h); },
     {}},
    // A non-player character's sixth Brawn goes with the advantage: the trait's refund is part
    // of the drop.
    {"LegendaryTraitDropLowersTheTrait",
     Npc(0),
     [](CharacterState& s, Host& h) {
         BuyAdvantage(s, Advantage(s, "Legendary Trait"), 0, h);
         for (int i = 0; i < 5; ++i) RaiseTrait(s, 0, h);
     },
     [](CharacterState& s, Host& h) { DropAdvantage(s, Advantage(s, "Legendary Trait"), 0, h); },
     {}},
    {"SchoolBuyWithItsSkills",
     Pc(4),
     Nothing,
     [](CharacterState& s, Host& h) { BuySchool(s, School(s, "Tollbridge"), h); },
     {"Brace"}},
    {"SchoolDrop",
     Pc(4),
     [](CharacterState& s, Host& h) { BuySchool(s, School(s, "Tollbridge"), h); },
     [](CharacterState& s, Host& h) { DropSchool(s, School(s, "Tollbridge"), h); },
     {}},
    {"SchoolRaise",
     Pc(4),
     [](CharacterState& s, Host& h) { BuySchool(s, School(s, "Tollbridge"), h); },
     [](CharacterState& s, Host& h) { RaiseSchoolKnack(s, School(s, "Tollbridge"), 0, h); },
     {}},
    {"SorceryBuy", Pc(0), Nothing, [](CharacterState& s, Host& h) { BuySorcery(s, 0, h); }, {}},
    {"SorceryDrop",
     Pc(0),
     [](CharacterState& s, Host& h) { BuySorcery(s, 2, h); },
     [](CharacterState& s, Host& h) { DropSorcery(s, h); },
     {}},
    {"Virtue", Pc(0), Nothing, [](CharacterState& s, Host& h) { TakeArcane(s, ArcaneList::Vertus, 1, h); }, {}},
    {"HubrisInPlaceOfAVirtue",
     Pc(0),
     [](CharacterState& s, Host& h) { TakeArcane(s, ArcaneList::Vertus, 1, h); },
     [](CharacterState& s, Host& h) { TakeArcane(s, ArcaneList::Travers, 3, h); },
     {}},
    {"NoArcaneAfterAVirtue",
     Pc(0),
     [](CharacterState& s, Host& h) { TakeArcane(s, ArcaneList::Vertus, 1, h); },
     [](CharacterState& s, Host& h) { TakeNoArcane(s, h); },
     {}},
    {"LanguageTicked", Pc(0), Nothing, [](CharacterState& s, Host& h) { ClickLanguage(s, 3, true, h); }, {}},
    {"LanguageUntickedWithItsReading",
     Pc(0),
     [](CharacterState& s, Host& h) {
         ClickLanguage(s, 3, true, h);
         ClickReadWrite(s, 3, true, h);
     },
     [](CharacterState& s, Host& h) { ClickLanguage(s, 3, false, h); },
     {}},
    {"ReadWriteTicked",
     Pc(0),
     [](CharacterState& s, Host& h) { ClickLanguage(s, 3, true, h); },
     [](CharacterState& s, Host& h) { ClickReadWrite(s, 3, true, h); },
     {}},
};

class PointsRange : public ::testing::TestWithParam<RangeCase> {};

// The click's net move, played at an ordinary balance.
int NetMove(const RangeCase& c, const CharacterState& ready) {
    CharacterState s = ready;
    ScriptedHost host(c.picks);
    c.click(s, host);
    EXPECT_TRUE(host.Messages().empty());
    return s.Points - ready.Points;
}

TEST_P(PointsRange, KeptToTheEdgeAndRefusedBeyond) {
    const RangeCase& c = GetParam();
    CharacterState ready = NewFromCases(c.choices);
    ScriptedHost setupHost;
    c.setup(ready, setupHost);
    ASSERT_TRUE(setupHost.Messages().empty());
    const int move = NetMove(c, ready);
    ASSERT_NE(move, 0) << "the click moves no points";
    const int edge = move > 0 ? 32767 : -32768;

    // Landing on the edge: kept.
    CharacterState onEdge = ready;
    onEdge.Points = static_cast<std::int16_t>(edge - move);
    ScriptedHost host(c.picks);
    c.click(onEdge, host);
    EXPECT_EQ(onEdge.Points, edge);
    EXPECT_TRUE(host.Messages().empty());

    // One point further: nothing changed, one message.
    CharacterState beyond = ready;
    beyond.Points = static_cast<std::int16_t>(edge - move + (move > 0 ? 1 : -1));
    const CharacterState before = beyond;
    ScriptedHost refused(c.picks);
    c.click(beyond, refused);
    EXPECT_EQ(beyond, before);
    EXPECT_EQ(refused.Messages(), std::vector<std::string>{kPointsRangeMessage});
}

INSTANTIATE_TEST_SUITE_P(Rules, PointsRange, ::testing::ValuesIn(kRangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The fault as it was found: the top of the range plus a refund of 8 wrapped to -32,761.
TEST(PointsRange, TheTopOfTheRangeTakesNoRefund) {
    CharacterState state = NewFromCases(Pc(0));
    ScriptedHost host;
    RaiseTrait(state, 0, host);
    state.Points = 32767;
    LowerTrait(state, 0, host);
    EXPECT_EQ(state.Points, 32767);
    EXPECT_EQ(state.CaracValue[0], 2);
    EXPECT_EQ(host.Messages(), std::vector<std::string>{kPointsRangeMessage});
}

// What counts is where the click leaves the balance, not the order of its moves: a school's
// drop refunds its price, then each skill's price as the skill is dropped, and only then charges
// the skills back (the school's price included them), so it passes the top on the way to a
// balance that fits.
TEST(PointsRange, AClickIsJudgedByTheBalanceItLeaves) {
    CharacterState state = NewFromCases(Pc(4));
    ScriptedHost host({"Brace"});
    const int school = SchoolNamed(state, "Tollbridge");
    BuySchool(state, school, host);
    const CharacterState bought = state;
    DropSchool(state, school, host);
    const int move = state.Points - bought.Points;
    ASSERT_EQ(move, SchoolPrice(bought, school));
    ASSERT_TRUE(IsSet(bought.SkillTab[SkillNamed(bought, "Pike Drill")].Bought));

    state = bought;
    state.Points = static_cast<std::int16_t>(32767 - move);
    DropSchool(state, school, host);
    EXPECT_EQ(state.Points, 32767);
    EXPECT_FALSE(IsSet(state.SchoolTab[school].Bought));
    EXPECT_TRUE(host.Messages().empty());
}

// A caller holding a copy of the state lends it to the operation it starts: a refused click puts
// back exactly the state it started from. The copy is taken by the first operation on its state
// only, so a second one in the same scope, refused, goes back to where the first one left the
// state; and an operation on another state never takes it.
TEST(PointsRange, ALentCopyIsTakenOnceAndOnlyForItsOwnState) {
    CharacterState state = NewFromCases(Pc(0));
    ScriptedHost host;
    const int fresh = state.Points;
    RaiseTrait(state, 0, host);
    RaiseTrait(state, 1, host);
    const int step = (fresh - state.Points) / 2;
    ASSERT_GT(step, 0);

    // At the top, the first refund is refused.
    state.Points = 32767;
    const CharacterState top = state;
    {
        const detail::PointsGuard::Loan loan(state, top);
        LowerTrait(state, 0, host);
        EXPECT_TRUE(testing::Same(top, state));
    }

    // One refund fits, a second does not.
    state.Points = static_cast<std::int16_t>(32767 - step);
    const CharacterState start = state;
    CharacterState other = top;
    {
        const detail::PointsGuard::Loan loan(state, start);
        LowerTrait(other, 0, host);
        EXPECT_EQ(other, top) << "another state went back to the copy lent for this one";

        LowerTrait(state, 0, host);
        EXPECT_EQ(state.Points, 32767);
        EXPECT_EQ(state.CaracValue[0], start.CaracValue[0] - 1);
        const CharacterState afterFirst = state;
        LowerTrait(state, 1, host);
        EXPECT_TRUE(testing::Same(afterFirst, state)) << "the second click went back past the first";
    }
    EXPECT_EQ(host.Messages(), std::vector<std::string>(3, kPointsRangeMessage));
}

TEST(PointsRange, MovePointsRefusesAMoveOutOfRangeAndSaysNothing) {
    struct Case {
        std::int16_t points;
        int delta;
        bool kept;
        std::int16_t after;
    };
    const Case cases[] = {
        {32759, 8, true, 32767}, {32767, 1, false, 32767}, {-32760, -8, true, -32768},   {-32768, -1, false, -32768},
        {0, 70000, false, 0},    {5, -8, true, -3},        {-32768, 65535, true, 32767}, {32767, 0, true, 32767},
    };
    for (const Case& c : cases) {
        CharacterState state;
        state.Points = c.points;
        EXPECT_EQ(MovePoints(state, c.delta), c.kept) << c.points << " + " << c.delta;
        EXPECT_EQ(state.Points, c.after) << c.points << " + " << c.delta;
    }
}

}  // namespace
}  // namespace corsavia
