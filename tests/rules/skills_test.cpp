/*
 * Plays short scripts of skill purchases, drops and knack changes on a fresh character and
 * compares the ranks, points, held skills and messages they leave. Each row of the table is run by
 * one parameterized test, and the helpers named after the buttons find skills and slots by name. A
 * scenario's host answers the pickers from a single queue and collects the messages. The tests
 * after the table look at what a scenario does not show: the picks a purchase records, the
 * openings of the picker, the text of the rows and the picker used on its own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <utility>
#include <vector>

#include "rules/knack_picker.h"
#include "rules/rules.h"
#include "rules/scripted_host.h"
#include "rules_test_support.h"

namespace corsavia {
namespace {

using namespace corsavia::testing;

// The text is compared letter for letter, so its spelling must stay as the rules write it. The
// level in it is a fixed 3, whatever limit applies to the character.
std::string Warning(const std::string& knack) {
    return "Warning ! Knack " + knack + " is allready level 3 !, Please lower it if you want to purchase it";
}

// The sheet's buttons, by name.
void Buy(CharacterState& s, Host& host, const char* skill) { BuySkill(s, SkillNamed(s, skill), host); }
// Takes no host from the scenario, since a drop needs no picks. Messages shown here go to a local
// host and are not compared; the same holds for Plus and Minus.
void Drop(CharacterState& s, const char* skill) {
    ScriptedHost host;
    DropSkill(s, SkillNamed(s, skill), host);
}
// Presses the button `times` times whether or not it still has an effect, so a scenario can push
// past a limit on purpose.
void Plus(CharacterState& s, const char* skill, const char* knack, int times = 1) {
    ScriptedHost host;
    for (int i = 0; i < times; ++i) RaiseKnack(s, SkillNamed(s, skill), SlotOf(s, skill, knack), host);
}
// The slot is that of the named skill. For a knack shared by two skills, the skill chosen decides
// whose raised ranks are taken back.
void Minus(CharacterState& s, const char* skill, const char* knack, int times = 1) {
    ScriptedHost host;
    for (int i = 0; i < times; ++i) LowerKnack(s, SkillNamed(s, skill), SlotOf(s, skill, knack), host);
}

struct SkillScenario {
    const char* name;
    NewChoices choices;
    std::vector<std::string> picks;  // the script of every knack picker the scenario opens
    std::function<void(CharacterState&, ScriptedHost&)> run;
    // The points left at the end of the script, after what it spent and got back.
    int points;
    // Knacks left out of the list are not checked, nor are skills left out of the next one.
    std::vector<std::pair<const char*, int>> ranks;
    std::vector<std::pair<const char*, bool>> bought;
    std::vector<std::string> messages;
};

// Lets the test library name the failing case instead of printing the struct's bytes.
void PrintTo(const SkillScenario& c, std::ostream* os) { *os << c.name; }

class SkillScenarioTest : public ::testing::TestWithParam<SkillScenario> {};

TEST_P(SkillScenarioTest, EndsWithTheseRanksPointsAndMessages) {
    const SkillScenario& c = GetParam();
    CharacterState state = NewFromCases(c.choices);
    ScriptedHost host(c.picks);
    c.run(state, host);
    EXPECT_EQ(state.Points, c.points);
    for (const auto& [knack, rank] : c.ranks) EXPECT_EQ(Rank(state, knack), rank) << knack;
    for (const auto& [skill, bought] : c.bought) EXPECT_EQ(SkillBought(state, skill), bought) << skill;
    // Compares the complete list and its order, so a row with no messages fails if a purchase
    // gives an unexpected warning.
    EXPECT_EQ(host.Messages(), c.messages);
}

// The sums start from 100 points. A skill costs 2, a raised basic rank 1 and an advanced one 3,
// unless an advantage changes the price; ranks that come with the purchase are free. The limit is
// 3 for a player character and 5 for others.
const SkillScenario kSkillScenarios[] = {
    {"BasicsModeGivesEachBasicKnackOneRank",
     Pc(0),
     {},
     [](CharacterState& s, ScriptedHost& host) { Buy(s, host, "Lamplighting"); },
     98,
     {{"Tapers", 1}, {"Oils", 1}, {"Signal Fires", 0}},
     {{"Lamplighting", true}},
     {}},
    {"BasicsModeDropRestoresRanksAndPoints",
     Pc(0),
     {},
     [](CharacterState& s, ScriptedHost& host) {
         // Leaves 98 points and a free rank in each basic knack; the drop has to take back both
         // ranks and return the 2 points.
         Buy(s, host, "Lamplighting");
         Drop(s, "Lamplighting");
     },
     100,
     {{"Tapers", 0}, {"Oils", 0}},
     {{"Lamplighting", false}},
     {}},
    {"UniversityMakesACivilSkillCostOne",
     Pc(1),
     {},
     [](CharacterState& s, ScriptedHost& host) {
         BuyAdvantage(s, AdvantageNamed(s, "University"), 0, host);  // 2 for Solmera
         // The advantage lowers the skill's price from 2 to 1, so the total is 100 - 2 - 1 = 97.
         Buy(s, host, "Lamplighting");
     },
     97,
     {{"Tapers", 1}},
     {{"Lamplighting", true}},
     {}},
    {"AcademyMakesAMilitarySkillCostOne",
     Pc(2),
     {},
     [](CharacterState& s, ScriptedHost& host) {
         BuyAdvantage(s, AdvantageNamed(s, "Academy"), 0, host);  // 2 for Dravenn
         // Siegecraft costs 1 instead of 2 here, again 100 - 2 - 1 = 97. Mining stays at 0 because
         // the purchase gives ranks to basic knacks only.
         Buy(s, host, "Siegecraft");
     },
     97,
     {{"Trenching", 1}, {"Mining", 0}},
     {{"Siegecraft", true}},
     {}},
    {"KnackAtLimitThroughAnotherSkillUndoesThePurchase",
     Pc(0),
     {},
     [](CharacterState& s, ScriptedHost& host) {
         Buy(s, host, "Lamplighting");
         // Takes Oils from 1 to 3 for 2 points, leaving 96.
         Plus(s, "Lamplighting", "Oils", 2);
         // Night Watch also gives Oils and Tapers. With Oils at its limit the whole purchase is
         // undone: Tapers is still 1 and no price is taken.
         Buy(s, host, "Night Watch");
     },
     96,
     {{"Oils", 3}, {"Tapers", 1}},
     {{"Night Watch", false}, {"Lamplighting", true}},
     {Warning("Oils")}},
    {"TwoKnacksAtLimitNameTheLaterSlot",
     Pc(0),
     {},
     [](CharacterState& s, ScriptedHost& host) {
         Buy(s, host, "Lamplighting");
         Plus(s, "Lamplighting", "Oils", 2);
         // Both shared knacks now stand at 3, and 100 - 2 - 2 - 2 leaves 94. The purchase that
         // follows must give one warning, not one for each knack.
         Plus(s, "Lamplighting", "Tapers", 2);
         Buy(s, host, "Night Watch");  // slots: Oils, then Tapers
     },
     94,
     {{"Oils", 3}, {"Tapers", 3}},
     {{"Night Watch", false}},
     {Warning("Tapers")}},
    {"WarningSaysThreeAlsoAtTheLimitOfFive",
     Npc(0),
     {},
     [](CharacterState& s, ScriptedHost& host) {
         Buy(s, host, "Lamplighting");
         // Four raises bring Oils from 1 to 5, the limit here, for 4 points.
         Plus(s, "Lamplighting", "Oils", 4);
         Buy(s, host, "Night Watch");
     },
     94,
     {{"Oils", 5}, {"Tapers", 1}},
     {{"Night Watch", false}},
     {Warning("Oils")}},
    {"PickedKnackOneBelowTheLimitGoesPastIt",
     Pc(0),
     {"Tapers"},
     [](CharacterState& s, ScriptedHost& host) {
         Buy(s, host, "Lamplighting");
         // Tapers is at 2, one below the limit, and 97 points are left.
         Plus(s, "Lamplighting", "Tapers");
         // The check passes at 2, then the pick adds two ranks and Tapers ends at 4, above the
         // limit of 3. The price brings the total to 95.
         Buy(s, host, "Pike Drill");  // equality is tested before the +2
     },
     95,
     {{"Tapers", 4}},
     {{"Pike Drill", true}},
     {}},
    {"PickedKnackAtTheLimitWarns",
     Pc(0),
     {"Tapers"},
     [](CharacterState& s, ScriptedHost& host) {
         Buy(s, host, "Lamplighting");
         // Tapers is exactly at 3 this time, so the picked knack is refused, the purchase undone
         // and the 96 points kept.
         Plus(s, "Lamplighting", "Tapers", 2);
         Buy(s, host, "Pike Drill");
     },
     96,
     {{"Tapers", 3}},
     {{"Pike Drill", false}},
     {Warning("Tapers")}},
    {"DropRefundsRaisedRanksAndPrice",
     Pc(0),
     {},
     [](CharacterState& s, ScriptedHost& host) {
         Buy(s, host, "Lamplighting");
         Plus(s, "Lamplighting", "Tapers", 2);
         EXPECT_EQ(s.Points, 96);
         // Two raised ranks and the price of 2 are returned. The free rank goes too, but it cost
         // nothing and so adds nothing.
         Drop(s, "Lamplighting");
     },
     100,
     {{"Tapers", 0}},
     {{"Lamplighting", false}},
     {}},
    {"DropTakesOnlyThisSkillsShareOfASharedKnack",
     Pc(0),
     {},
     [](CharacterState& s, ScriptedHost& host) {
         Buy(s, host, "Lamplighting");
         Buy(s, host, "Night Watch");
         // Tapers is now 3: one free rank from each skill and one raised through Night Watch. The
         // points are 100 - 2 - 2 - 1 = 95.
         Plus(s, "Night Watch", "Tapers");
         // Takes only Lamplighting's free ranks, so Tapers falls to 2 and Oils to 1, and 2 points
         // come back for a total of 97.
         Drop(s, "Lamplighting");
     },
     97,
     {{"Tapers", 2}, {"Oils", 1}},
     {{"Night Watch", true}},
     {}},
    {"MinusLowersOnlyWhatThisSkillRaised",
     Pc(0),
     {},
     [](CharacterState& s, ScriptedHost& host) {
         Buy(s, host, "Lamplighting");
         Buy(s, host, "Night Watch");
         Plus(s, "Night Watch", "Tapers");  // Tapers 3: 1 free from each skill, 1 raised
         // Lamplighting's share of Tapers is its free rank, so this press must do nothing even
         // though the total is 3.
         Minus(s, "Lamplighting", "Tapers");
         EXPECT_EQ(Rank(s, "Tapers"), 3);
         // The raised rank belongs to Night Watch, so here the press works: Tapers drops to 2 and
         // the 95 points become 96.
         Minus(s, "Night Watch", "Tapers");
     },
     96,
     {{"Tapers", 2}},
     {},
     {}},
    {"MinusAtTheFreeRankDoesNothing",
     Pc(0),
     {},
     [](CharacterState& s, ScriptedHost& host) {
         Buy(s, host, "Lamplighting");
         // The one rank came with the purchase. If it could be lowered, a player would be paid for
         // something that cost nothing.
         Minus(s, "Lamplighting", "Tapers");
     },
     98,
     {{"Tapers", 1}},
     {},
     {}},
    {"PlusOnASkillNotBoughtDoesNothing",
     Pc(0),
     {},
     [](CharacterState& s, ScriptedHost&) { Plus(s, "Lamplighting", "Tapers"); },
     100,
     {{"Tapers", 0}},
     {},
     {}},
    {"PlusStopsAtThreeForAPlayerCharacter",
     Pc(0),
     {},
     [](CharacterState& s, ScriptedHost& host) {
         Buy(s, host, "Lamplighting");
         // Only two of the four presses count, 1 to 3, so 2 points are spent and not 4.
         Plus(s, "Lamplighting", "Tapers", 4);
     },
     96,
     {{"Tapers", 3}},
     {},
     {}},
    {"PlusStopsAtFiveForANonPlayerCharacter",
     Npc(0),
     {},
     [](CharacterState& s, ScriptedHost& host) {
         Buy(s, host, "Lamplighting");
         // Six presses, of which four count: Tapers goes from 1 to 5 and 98 points become 94.
         Plus(s, "Lamplighting", "Tapers", 6);
     },
     94,
     {{"Tapers", 5}},
     {},
     {}},
    {"PlusWithNoPointsLeftGoesNegative",
     Pc(0),
     {},
     [](CharacterState& s, ScriptedHost& host) {
         s.Points = 2;
         Buy(s, host, "Lamplighting");
         // The skill used up the 2 points, and the advanced rank still goes through at 3. Raising
         // does not look at the points left, so the total may fall below zero.
         Plus(s, "Lamplighting", "Signal Fires");
     },
     -3,
     {{"Signal Fires", 1}},
     {},
     {}},
    {"SolmeranEducationRefundsAdvancedRanksAtTheNewPrice",
     Pc(1),
     {},
     [](CharacterState& s, ScriptedHost& host) {
         Buy(s, host, "Lamplighting");
         Plus(s, "Lamplighting", "Signal Fires", 2);                         // 6 points
         // 92 points before this line. The price of a rank of Signal Fires falls from 3 to 1, so
         // each of the two ranks held gives 2 back: 92 - 10 + 4 = 86.
         BuyAdvantage(s, AdvantageNamed(s, "Solmeran Education"), 0, host);  // -10, +4
         EXPECT_EQ(s.Points, 86);
         EXPECT_EQ(s.KnackTab[KnackNamed(s, "Signal Fires")].RankCost, 1);
         // Each rank is now refunded at the new price of 1, giving 88. Together with the earlier 4
         // that makes the 6 first paid, no more.
         Minus(s, "Lamplighting", "Signal Fires", 2);
     },
     88,
     {{"Signal Fires", 0}},
     {},
     {}},
    {"OtherBuyModeChangesNothing",
     Pc(0),
     {"Riddles"},
     [](CharacterState& s, ScriptedHost& host) {
         Buy(s, host, "Odd Lore");
         // A buy mode the rules do not handle must stop before a picker opens, so the scripted
         // name is never used.
         EXPECT_TRUE(host.Openings().empty());
     },
     100,
     {{"Riddles", 0}},
     {{"Odd Lore", false}},
     {}},
    {"PickOneGivesTwoRanks",
     Pc(0),
     {"Brace"},
     [](CharacterState& s, ScriptedHost& host) { Buy(s, host, "Pike Drill"); },
     98,
     {{"Brace", 2}, {"Thrust", 0}, {"Tapers", 0}},
     {{"Pike Drill", true}},
     {}},
    {"PickThreeGivesOneRankEach",
     Pc(0),
     {"Bowing", "Small Talk", "Toasting"},
     [](CharacterState& s, ScriptedHost& host) { Buy(s, host, "Salon Manners"); },
     98,
     {{"Bowing", 1}, {"Small Talk", 1}, {"Toasting", 1}, {"Oils", 0}},
     {{"Salon Manners", true}},
     {}},
    {"LongPickedNameGetsNoRanks",
     Pc(0),
     {"Bowing", "Conversation On Foreign Affairs", "Toasting"},
     [](CharacterState& s, ScriptedHost& host) { Buy(s, host, "Salon Manners"); },
     98,
     {{"Bowing", 1}, {"Conversation On Foreign Affairs", 0}, {"Toasting", 1}},
     {{"Salon Manners", true}},
     {}},
    {"OnlyLongNamePickedBuysNothing",
     Pc(0),
     {"Conversation On Foreign Affairs", "/"},
     [](CharacterState& s, ScriptedHost& host) { Buy(s, host, "Salon Manners"); },
     100,
     {{"Conversation On Foreign Affairs", 0}},
     {{"Salon Manners", false}},
     {}},
    {"AllAdvancedSkillOffersNothingAndBuysNothing",
     Pc(0),
     {},
     [](CharacterState& s, ScriptedHost& host) { Buy(s, host, "Duelling Theory"); },
     100,
     {{"Feint", 0}, {"Riposte", 0}},
     {{"Duelling Theory", false}},
     {}},
    // The picker closed early: names an earlier purchase picked are not served.
    {"StalePicksAreNotServed",
     Pc(0),
     {"Bowing", "Small Talk", "Toasting", "Oils", "/"},
     [](CharacterState& s, ScriptedHost& host) {
         // The first picker closes by itself after its three picks, leaving "Oils" and the close
         // for the second purchase.
         Buy(s, host, "Salon Manners");
         Drop(s, "Salon Manners");
         // One pick is enough for the skill to be bought at its full price of 2. The knacks of the
         // first purchase must stay at 0.
         Buy(s, host, "Salon Manners");
     },
     98,
     {{"Oils", 1}, {"Bowing", 0}, {"Small Talk", 0}, {"Toasting", 0}},
     {{"Salon Manners", true}},
     {}},
    {"PickerClosedWithoutAPickBuysNothing",
     Pc(0),
     {"Brace", "/"},
     [](CharacterState& s, ScriptedHost& host) {
         Buy(s, host, "Pike Drill");
         Drop(s, "Pike Drill");
         // The queue holds only the close now. The earlier pick of Brace must not stand in for a
         // missing one, so nothing is bought and the points stay at the 100 the drop restored.
         Buy(s, host, "Pike Drill");
     },
     100,
     {{"Brace", 0}},
     {{"Pike Drill", false}},
     {}},
    // An old Pick value must not count as a free rank of a knack raised with "+".
    {"RanksRaisedAfterAnEarlyClosedPickerAreRefunded",
     Pc(0),
     {"Bowing", "Small Talk", "Toasting", "Oils", "/"},
     [](CharacterState& s, ScriptedHost& host) {
         Buy(s, host, "Salon Manners");
         Drop(s, "Salon Manners");
         Buy(s, host, "Salon Manners");
         // Small Talk was picked in the first purchase but not in the second, so this rank is a
         // paid one.
         Plus(s, "Salon Manners", "Small Talk");
         // If the old pick still counted as a free rank, this press would do nothing and the
         // points would not return to 98.
         Minus(s, "Salon Manners", "Small Talk");
         EXPECT_EQ(s.Points, 98);
         Plus(s, "Salon Manners", "Small Talk");
         // The same question for a drop: the rank raised just before has to be refunded along with
         // the price, which gives 100.
         Drop(s, "Salon Manners");
     },
     100,
     {{"Small Talk", 0}, {"Oils", 0}},
     {{"Salon Manners", false}},
     {}},
};

// The scenario names serve as test names, so a new row needs a unique name of letters and digits.
INSTANTIATE_TEST_SUITE_P(Skills, SkillScenarioTest, ::testing::ValuesIn(kSkillScenarios),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BuySkill, RecordsTheKnacksPickedAndNoKnackForPicksNotMade) {
    CharacterState state = NewFromCases(Pc(0));
    // Three answers for the first purchase, then one name and a close for the second.
    ScriptedHost host({"Bowing", "Conversation On Foreign Affairs", "Toasting", "Small Talk", "/"});
    const int salon = SkillNamed(state, "Salon Manners");
    BuySkill(state, salon, host);
    EXPECT_EQ(state.SkillTab[salon].Pick[0], KnackNamed(state, "Bowing"));
    EXPECT_EQ(state.SkillTab[salon].Pick[1], -1);  // the cut name matches no slot
    EXPECT_EQ(state.SkillTab[salon].Pick[2], KnackNamed(state, "Toasting"));
    // A pick out of three gives one rank, and FreeRanks finds it through the recorded picks. Small
    // Talk was not picked, so none of its ranks would be free.
    EXPECT_EQ(state.SkillTab[salon].KnackRank[SlotOf(state, "Salon Manners", "Bowing")], 1);
    EXPECT_EQ(FreeRanks(state, salon, SlotOf(state, "Salon Manners", "Bowing")), 1);
    EXPECT_EQ(FreeRanks(state, salon, SlotOf(state, "Salon Manners", "Small Talk")), 0);

    DropSkill(state, salon, host);
    BuySkill(state, salon, host);  // "Small Talk", then closed
    // The second purchase writes all three picks, not just the one it filled. The unused ones
    // become -1 instead of keeping the knacks of the first purchase.
    EXPECT_EQ(state.SkillTab[salon].Pick[0], KnackNamed(state, "Small Talk"));
    EXPECT_EQ(state.SkillTab[salon].Pick[1], -1);
    EXPECT_EQ(state.SkillTab[salon].Pick[2], -1);
    // Toasting was the third pick of the first purchase. With that entry cleared it no longer has
    // a free rank.
    EXPECT_EQ(FreeRanks(state, salon, SlotOf(state, "Salon Manners", "Toasting")), 0);
}

TEST(BuySkill, OpensThePickerForTheSkillsBasicKnacks) {
    CharacterState state = NewFromCases(Pc(0));
    // Enough names for both purchases, but the first picker offers none of them.
    ScriptedHost host({"Bowing", "Bowing", "Small Talk", "Toasting"});
    BuySkill(state, SkillNamed(state, "Pike Drill"), host);  // "Bowing" is not offered
    EXPECT_FALSE(SkillBought(state, "Pike Drill"));
    BuySkill(state, SkillNamed(state, "Salon Manners"), host);
    ASSERT_EQ(host.Openings().size(), 2u);
    const auto& pike = host.Openings()[0];
    EXPECT_EQ(pike.Count, 1);
    EXPECT_EQ(pike.Lines, (std::vector<std::string>{Padded("Brace", 31), Padded("Thrust", 31), Padded("Tapers", 31)}));
    // A name that is not on offer is used up, not kept for the next picker. All four are gone when
    // the first opening ends.
    EXPECT_EQ(pike.Refused, (std::vector<std::string>{"Bowing", "Bowing", "Small Talk", "Toasting"}));
    EXPECT_TRUE(pike.ClosedEarly);
    // The queue was used up by the first opening; the second closes at once.
    EXPECT_EQ(host.Openings()[1].Count, 3);
    EXPECT_EQ(host.Openings()[1].Picked, 0);
    // Neither purchase got a pick, so neither price was charged.
    EXPECT_EQ(state.Points, 100);
}

TEST(SkillRows, ShowBoughtMarkerAndKnackTotals) {
    CharacterState state = NewFromCases(Pc(0));
    // No answers are needed, because neither of the two skills opens a picker.
    ScriptedHost host;
    const int lamp = SkillNamed(state, "Lamplighting");
    EXPECT_EQ(SkillRow(state, lamp), "( ) " + Padded("Lamplighting", 20));
    BuySkill(state, lamp, host);
    BuySkill(state, SkillNamed(state, "Night Watch"), host);
    EXPECT_EQ(SkillRow(state, lamp), "(\xA4) " + Padded("Lamplighting", 20));
    // The total rank, not this skill's share.
    EXPECT_EQ(KnackRow(state, lamp, 0), "2 (B)  " + Padded("Tapers", 31));
    // The row carries the knack's kind as well as its rank: (B) for a basic knack, (A) for an
    // advanced one. Signal Fires is advanced and got no rank from the purchase.
    EXPECT_EQ(KnackRow(state, lamp, 2), "0 (A)  " + Padded("Signal Fires", 31));
}

TEST(KnackPicker, CountOneClosesOnTheFirstPick) {
    CharacterState state = NewFromCases(Pc(0));
    KnackPicker picker(state, SkillNamed(state, "Pike Drill"), 1);
    EXPECT_EQ(picker.KnackPickCount(), 1);
    EXPECT_EQ(picker.Instruction(), "2*CLICK To select 1 Knack");
    EXPECT_FALSE(picker.Done());
    // Pick takes the number of a line, counted from 0, so this is Thrust, the second basic knack.
    EXPECT_TRUE(picker.Pick(1));
    EXPECT_TRUE(picker.Done());
    // A pick is kept at 20 characters, while the lines shown are 31 wide.
    EXPECT_EQ(picker.KnackPick(0).Raw(), Padded("Thrust", 20));
    EXPECT_FALSE(picker.Pick(0));  // the dialog is closed
    // The refused second pick must not be counted.
    EXPECT_EQ(picker.NbKnackSelected(), 1);
}

TEST(KnackPicker, CountThreeCountsDownAndIgnoresARepeatedKnack) {
    CharacterState state = NewFromCases(Pc(0));
    KnackPicker picker(state, SkillNamed(state, "Salon Manners"), 3);
    // Five lines for three picks, so the picker has to close on the count and not because its
    // lines run out.
    EXPECT_EQ(picker.Lines().size(), 5u);
    EXPECT_TRUE(picker.Pick(0));
    EXPECT_EQ(picker.Instruction(), "2*CLICK To select 2 Knack");
    // A repeated knack returns false and the number still to choose stays at 2, so one knack
    // cannot use up two of the three picks.
    EXPECT_FALSE(picker.Pick(0));
    EXPECT_EQ(picker.Instruction(), "2*CLICK To select 2 Knack");
    EXPECT_TRUE(picker.Pick(2));
    EXPECT_EQ(picker.Instruction(), "2*CLICK To select 1 Knack");
    EXPECT_TRUE(picker.Pick(3));
    // Three different knacks have been taken, so the dialog closes although two lines were left
    // unpicked.
    EXPECT_TRUE(picker.Done());
}

TEST(KnackPicker, AnEarlierOpeningsPickCanBePickedFirst) {
    const CharacterState state = NewFromCases(Pc(0));
    KnackPicker earlier(state, SkillNamed(state, "Salon Manners"), 3);
    ASSERT_TRUE(earlier.Pick(0));
    KnackPicker picker(state, SkillNamed(state, "Salon Manners"), 3);
    // Picks belong to the picker object, not to the character, so a new opening starts with blank
    // picks even while the earlier one still exists.
    EXPECT_TRUE(picker.KnackPick(0) == FixedText<20>());
    // Were the earlier pick remembered, this would be refused as a repeat.
    EXPECT_TRUE(picker.Pick(0));
    EXPECT_EQ(picker.NbKnackSelected(), 1);
}

TEST(KnackPicker, ALongNameIsCutAndCountsAgainOnASecondPick) {
    CharacterState state = NewFromCases(Pc(0));
    KnackPicker picker(state, SkillNamed(state, "Salon Manners"), 3);
    ASSERT_EQ(picker.Lines()[4], "Conversation On Foreign Affairs");
    EXPECT_TRUE(picker.Pick(4));
    // The first pick was stored cut to 20 characters, which no longer equals the full 31 of the
    // line. The repeat is therefore not noticed, and it takes a second of the three picks.
    EXPECT_TRUE(picker.Pick(4));
    EXPECT_EQ(picker.NbKnackSelected(), 2);
    // This cut text is why a purchase finds no matching slot for such a pick, gives it no rank and
    // records -1.
    EXPECT_EQ(picker.KnackPick(0).Raw(), "Conversation On Fore");
}

TEST(KnackPicker, OffersNoAdvancedKnackAndIgnoresLinesThatDoNotExist) {
    CharacterState state = NewFromCases(Pc(0));
    KnackPicker duelling(state, SkillNamed(state, "Duelling Theory"), 1);
    EXPECT_TRUE(duelling.Lines().empty());
    EXPECT_FALSE(duelling.Pick(0));
    // Asks for three picks although only two knacks are basic; the advanced Signal Fires is left
    // out instead of filling the gap.
    KnackPicker lamp(state, SkillNamed(state, "Lamplighting"), 3);
    EXPECT_EQ(lamp.Lines(), (std::vector<std::string>{Padded("Tapers", 31), Padded("Oils", 31)}));
    EXPECT_FALSE(lamp.Pick(-1));
    // The valid lines are 0 and 1, so 2 is the first one past the end.
    EXPECT_FALSE(lamp.Pick(2));
    // A skill index outside the table must give an empty picker rather than a read past the end.
    KnackPicker none(state, 99, 3);
    EXPECT_TRUE(none.Lines().empty());
    EXPECT_EQ(none.NbKnackSelected(), 0);
}

}  // namespace
}  // namespace corsavia
