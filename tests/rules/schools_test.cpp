/*
 * Buys, drops and raises knacks through the two fixture schools, then compares the points, ranks,
 * held skills, selected skill and messages. Each row of the scenario table holds a small script
 * that the parameterized test runs on a fresh character, with a host that answers the knack
 * pickers from the row's picks. The scripts return nothing, so BuyNamed and DropNamed leave their
 * result in the shared lastOutcome, which the test resets before each run and reads after it. A
 * separate test covers the prices and the text of the rows.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <utility>
#include <vector>

#include "rules/rules.h"
#include "rules/scripted_host.h"
#include "rules_test_support.h"

namespace corsavia {
namespace {

using namespace corsavia::testing;

// Tollbridge (Norrvik): Pike Drill and Lamplighting; Brace (basic), Wheel, Stand Fast, Overhand.
// Silver Lantern (Orvanne): Salon Manners and Siegecraft; four advanced knacks.
struct SchoolScenario {
    const char* name;
    NewChoices choices;
    // One queue for the whole scenario: a picker opened later gets the names that earlier ones
    // left.
    std::vector<std::string> picks;
    std::function<void(CharacterState&, ScriptedHost&)> run;
    int points;
    // Only the knacks listed are checked, and the same goes for the skills below. An empty list
    // checks nothing.
    std::vector<std::pair<const char*, int>> ranks;
    std::vector<std::pair<const char*, bool>> skillsBought;
    // An index into the skill table, or -1 when the last outcome selected no skill.
    int selectedSkill;  // the last SchoolOutcome, by skill name lookup below
    std::vector<std::string> messages;
};

// Makes a failing case print its name; without it the test library would dump the bytes of the
// struct.
void PrintTo(const SchoolScenario& c, std::ostream* os) { *os << c.name; }

class SchoolScenarioTest : public ::testing::TestWithParam<SchoolScenario> {};

// Overwritten by each BuyNamed and DropNamed, so after a script that buys and then drops it holds
// the drop's result.
SchoolOutcome lastOutcome;

SchoolOutcome BuyNamed(CharacterState& s, Host& host, const char* school) {
    return lastOutcome = BuySchool(s, SchoolNamed(s, school), host);
}
SchoolOutcome DropNamed(CharacterState& s, const char* school) {
    // Its own host, so messages of a drop would not appear in the list the scenario compares.
    ScriptedHost host;
    return lastOutcome = DropSchool(s, SchoolNamed(s, school), host);
}

TEST_P(SchoolScenarioTest, EndsWithThesePointsRanksAndSkills) {
    const SchoolScenario& c = GetParam();
    CharacterState state = NewFromCases(c.choices);
    ScriptedHost host(c.picks);
    // The variable outlives a test. Without the reset, a scenario that neither buys nor drops
    // would see the result of the one run before it.
    lastOutcome = SchoolOutcome{};
    c.run(state, host);
    EXPECT_EQ(state.Points, c.points);
    for (const auto& [knack, rank] : c.ranks) EXPECT_EQ(Rank(state, knack), rank) << knack;
    for (const auto& [skill, bought] : c.skillsBought) EXPECT_EQ(SkillBought(state, skill), bought) << skill;
    EXPECT_EQ(lastOutcome.SelectedSkill, c.selectedSkill);
    // The whole list is compared, so an empty list demands that the scenario's host was shown no
    // message.
    EXPECT_EQ(host.Messages(), c.messages);
}

// A player character starts with 100 points. The school costs 25 in its own nation and 35
// elsewhere. The price of each of its skills is charged and then credited, and each school knack
// is credited 3, which is just what an advanced rank costs. Silver Lantern therefore ends at
// exactly 100 - 25 = 75 or 100 - 35 = 65, while the basic Brace leaves Tollbridge 2 points better
// off, at 67.
const SchoolScenario kSchoolScenarios[] = {
    {"OwnNationPaysTwentyFive",
     Pc(3),
     {"Bowing", "Small Talk", "Toasting"},
     [](CharacterState& s, ScriptedHost& host) { BuyNamed(s, host, "Silver Lantern"); },
     75,
     {{"Signal Fires", 1}, {"Stand Fast", 1}, {"Lantern Cut", 1}, {"Mining", 1}, {"Bowing", 1}, {"Trenching", 1}},
     {{"Salon Manners", true}, {"Siegecraft", true}},
     3,
     {}},
    {"OtherNationPaysThirtyFive",
     Pc(0),
     {"Bowing", "Small Talk", "Toasting"},
     [](CharacterState& s, ScriptedHost& host) { BuyNamed(s, host, "Silver Lantern"); },
     65,
     {{"Mining", 1}},
     {{"Salon Manners", true}},
     3,
     {}},
    {"DropRefundsEverything",
     Pc(0),
     {"Bowing", "Small Talk", "Toasting"},
     [](CharacterState& s, ScriptedHost& host) {
         // The purchase leaves 65 points, and the drop gives the 35 back although the character is
         // of another nation.
         BuyNamed(s, host, "Silver Lantern");
         DropNamed(s, "Silver Lantern");
     },
     100,
     {{"Signal Fires", 0}, {"Mining", 0}, {"Bowing", 0}, {"Trenching", 0}},
     {{"Salon Manners", false}, {"Siegecraft", false}},
     3,
     {}},
    // Brace costs 1 a rank but the credit is 3 whatever the knack's price.
    {"ABasicSchoolKnackNetsTheCreditsDifference",
     Pc(0),
     {"Thrust"},
     [](CharacterState& s, ScriptedHost& host) { BuyNamed(s, host, "Tollbridge"); },
     100 - 35 + 2,
     {{"Brace", 1}, {"Thrust", 2}, {"Tapers", 1}, {"Wheel", 1}},
     {{"Pike Drill", true}, {"Lamplighting", true}},
     0,
     {}},
    {"AHeldSkillIsCreditedWithoutBuyingItAgain",
     Pc(3),
     {"Bowing", "Small Talk", "Toasting"},
     [](CharacterState& s, ScriptedHost& host) {
         // The skill costs 2 and uses up the three picks. The school then takes 25 and credits the
         // 2 for the skill already held, giving 75. One opening in total shows that the held
         // skill's picker was not opened again.
         BuySkill(s, SkillNamed(s, "Salon Manners"), host);
         BuyNamed(s, host, "Silver Lantern");
         EXPECT_EQ(host.Openings().size(), 1u);
     },
     100 - 2 - 25 + 2,
     {{"Bowing", 1}, {"Trenching", 1}},
     {{"Salon Manners", true}},
     3,
     {}},
    {"SchoolKnackAtTwoEndsAtThreeAndPlusStops",
     Pc(0),
     {"Bowing", "Small Talk", "Toasting"},
     [](CharacterState& s, ScriptedHost& host) {
         const int lamp = SkillNamed(s, "Lamplighting");
         BuySkill(s, lamp, host);
         // Slot 2 is Signal Fires, an advanced knack at 3 points a rank, so the two raises cost 6.
         RaiseKnack(s, lamp, 2, host);
         RaiseKnack(s, lamp, 2, host);  // Signal Fires 2
         // The school's own rank brings Signal Fires from 2 to 3, the limit of a player character.
         // The raise on the next line must then change neither rank nor points.
         BuyNamed(s, host, "Silver Lantern");
         RaiseSchoolKnack(s, SchoolNamed(s, "Silver Lantern"), 0, host);
     },
     100 - 2 - 6 - 35,
     {{"Signal Fires", 3}},
     {},
     3,
     {}},
    // Credited 3 although the knack got no rank; the drop charges one rank for it.
    {"SchoolKnackAtTheLimitStillCreditedAndChargedAtDrop",
     Pc(0),
     {"Bowing", "Small Talk", "Toasting"},
     [](CharacterState& s, ScriptedHost& host) {
         const int lamp = SkillNamed(s, "Lamplighting");
         BuySkill(s, lamp, host);
         for (int i = 0; i < 3; ++i) RaiseKnack(s, lamp, 2, host);  // Signal Fires 3
         BuyNamed(s, host, "Silver Lantern");
         // That is 57: 2 for the skill, 9 for three advanced ranks and 35 for the school, with 3
         // credited although Signal Fires could not rise above 3.
         EXPECT_EQ(s.Points, 100 - 2 - 9 - 35 + 3);
         EXPECT_EQ(s.SchoolTab[SchoolNamed(s, "Silver Lantern")].KnackRank[0], 0);
         // From 57 the drop returns 35 and charges 3 for the rank that was never given, which ends
         // at 89. Signal Fires keeps the three ranks bought through Lamplighting.
         DropNamed(s, "Silver Lantern");
     },
     100 - 2 - 9,
     {{"Signal Fires", 3}},
     {{"Lamplighting", true}, {"Salon Manners", false}},
     3,
     {}},
    {"DropTakesTheRanksRaisedThroughTheSchool",
     Pc(3),
     {"Bowing", "Small Talk", "Toasting"},
     [](CharacterState& s, ScriptedHost& host) {
         BuyNamed(s, host, "Silver Lantern");
         const int school = SchoolNamed(s, "Silver Lantern");
         // Slot 1 is Stand Fast, which the school gave at rank 1. Two raises at 3 points each make
         // it 3 and leave 69 points.
         RaiseSchoolKnack(s, school, 1, host);
         RaiseSchoolKnack(s, school, 1, host);
         EXPECT_EQ(Rank(s, "Stand Fast"), 3);
         EXPECT_EQ(s.Points, 75 - 6);
         // Returns the 25 of the school and the 6 spent on raises, so the 69 points become 100 and
         // the knack falls to 0.
         DropNamed(s, "Silver Lantern");
     },
     100,
     {{"Stand Fast", 0}},
     {},
     3,
     {}},
    {"DropAlsoDropsASkillBoughtBeforeTheSchool",
     Pc(0),
     {"Thrust"},
     [](CharacterState& s, ScriptedHost& host) {
         BuySkill(s, SkillNamed(s, "Lamplighting"), host);
         // 98 points before this line; 35 go to the school, 2 come back for the held Lamplighting
         // and 2 are Brace's difference, leaving 67. The drop then returns 35, which makes 102.
         BuyNamed(s, host, "Tollbridge");
         EXPECT_EQ(lastOutcome.SelectedSkill, 1);  // only Pike Drill was bought
         DropNamed(s, "Tollbridge");
     },
     // Lamplighting's price was credited by the school and charged back by its drop; Brace's
     // credit keeps its difference of 2.
     100 + 2,
     {{"Tapers", 0}, {"Brace", 0}},
     {{"Lamplighting", false}, {"Pike Drill", false}},
     0,
     {}},
    // A school skill refused by the rank warning is credited all the same.
    {"ASkillRefusedByTheWarningIsStillCredited",
     Pc(0),
     {"Thrust"},
     [](CharacterState& s, ScriptedHost& host) {
         const int watch = SkillNamed(s, "Night Watch");
         BuySkill(s, watch, host);
         // Slot 1 of Night Watch is Tapers, a knack it shares with Lamplighting. The purchase
         // gives rank 1, and two raises at 1 point each take it to 3.
         RaiseKnack(s, watch, 1, host);
         RaiseKnack(s, watch, 1, host);  // Tapers 3
         // Lamplighting would give Tapers a rank beyond the limit, so it is refused with the
         // warning, but its 2 points are credited and the total is 65. The expected selection is
         // 0, the same as when both skills are bought.
         BuyNamed(s, host, "Tollbridge");
     },
     100 - 2 - 2 - 35 + 2 + 2,
     {{"Tapers", 3}, {"Thrust", 2}},
     {{"Lamplighting", false}, {"Pike Drill", true}},
     0,
     {"Warning ! Knack Tapers is allready level 3 !, Please lower it if you want to purchase it"}},
    {"PlusOnASchoolNotBoughtDoesNothing",
     Pc(0),
     {},
     [](CharacterState& s, ScriptedHost& host) {
         RaiseSchoolKnack(s, SchoolNamed(s, "Tollbridge"), 0, host);
         // A slot of -1 must be ignored as well. No outcome is recorded by these raises, so the
         // selected skill stays at the -1 of the reset.
         RaiseSchoolKnack(s, SchoolNamed(s, "Tollbridge"), -1, host);
     },
     100,
     {{"Brace", 0}},
     {},
     -1,
     {}},
    {"BuyingAHeldSchoolAgainDoesNothing",
     Pc(3),
     {"Bowing", "Small Talk", "Toasting"},
     [](CharacterState& s, ScriptedHost& host) {
         BuyNamed(s, host, "Silver Lantern");
         // The second call must not charge another 25, and its outcome, with no skill selected,
         // replaces the one from the first.
         BuyNamed(s, host, "Silver Lantern");
     },
     75,
     {{"Mining", 1}},
     {},
     -1,
     {}},
};

// The names become part of the test names, so each must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Schools, SchoolScenarioTest, ::testing::ValuesIn(kSchoolScenarios),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Schools, PriceAndRows) {
    CharacterState state = NewFromCases(Pc(3));
    ScriptedHost host({"Bowing", "Small Talk", "Toasting"});
    const int lantern = SchoolNamed(state, "Silver Lantern");
    const int toll = SchoolNamed(state, "Tollbridge");
    // The character's nation is 3, which is Silver Lantern's own and not Tollbridge's.
    EXPECT_EQ(SchoolPrice(state, lantern), 25);
    EXPECT_EQ(SchoolPrice(state, toll), 35);
    EXPECT_EQ(SchoolRow(state, lantern), "( ) " + Padded("Silver Lantern", 30));
    BuySchool(state, lantern, host);
    // The mark for a held school is a single byte that takes the place of the blank, so the row
    // keeps its width of 34.
    EXPECT_EQ(SchoolRow(state, lantern), "(\xA4) " + Padded("Silver Lantern", 30));
    EXPECT_EQ(SchoolKnackRow(state, lantern, 2), "1 " + Padded("Lantern Cut", 31));
    // The school has knacks in slots 0 to 3; a slot past them gives an empty row instead of
    // reading further.
    EXPECT_EQ(SchoolKnackRow(state, lantern, 4), "");
}

}  // namespace
}  // namespace corsavia
