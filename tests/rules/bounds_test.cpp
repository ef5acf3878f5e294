/*
 * Calls the rules with indexes and table limits that lie outside the tables and checks that the
 * character stays as it was. A parameterized test runs each row of kOutOfRangeCalls on a newly
 * built character and compares it with a copy taken just before; the host must have seen no
 * message and no opening. A separate test damages the state itself, so that limits and references
 * are wrong even where the index passed in is valid.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <ostream>

#include "rules/knack_picker.h"
#include "rules/rules.h"
#include "rules/scripted_host.h"
#include "rules_test_support.h"
#include "support/state_differences.h"

namespace corsavia {
namespace {

using namespace corsavia::testing;

// The command-line tool and the fuzzers pass any number as an index; outside the part of a table
// in use an operation changes nothing.
struct OutOfRangeCall {
    const char* name;
    // May hold expectations on return values as well. They are non-fatal, so the comparison after
    // the call still runs.
    std::function<void(CharacterState&, Host&)> call;
};

// GoogleTest finds this by its name and uses it to print the parameter; otherwise it would show
// the raw bytes of the struct.
void PrintTo(const OutOfRangeCall& c, std::ostream* os) { *os << c.name; }

class OutOfRange : public ::testing::TestWithParam<OutOfRangeCall> {};

// A character with something of everything bought, so that a stray index has things to spoil.
CharacterState BusyCharacter() {
    CharacterState state = NewFromCases(Pc(3));
    // These answer the pickers opened by the purchases below, in queue order, so reordering the
    // purchases can change which knack is picked.
    ScriptedHost host({"Brace", "Bowing", "Small Talk", "Toasting"});
    BuySkill(state, 1, host);
    BuySchool(state, 1, host);
    BuyAdvantage(state, 1, 0, host);
    BuySorcery(state, 1, host);
    TakeArcane(state, ArcaneList::Vertus, 2, host);
    ClickLanguage(state, 3, true, host);
    return state;
}

TEST_P(OutOfRange, ChangesNothing) {
    CharacterState state = BusyCharacter();
    const CharacterState before = state;
    // A new host, so that its records cover this call alone. The queued names give a picker opened
    // by mistake an answer, and its effect would then show in the state.
    ScriptedHost host({"Brace", "Tapers"});
    GetParam().call(state, host);
    EXPECT_TRUE(testing::Same(before, state));
    EXPECT_TRUE(host.Messages().empty());
    EXPECT_TRUE(host.Openings().empty());
}

const OutOfRangeCall kOutOfRangeCalls[] = {
    {"TraitBelow",
     [](CharacterState& s, Host& host) {
         RaiseTrait(s, -1, host);
         LowerTrait(s, -1, host);
     }},
    {"TraitAbove",
     [](CharacterState& s, Host& host) {
         // Traits run from 0 to 4, so 5 is the first index past them.
         RaiseTrait(s, 5, host);
         LowerTrait(s, INT_MAX, host);
     }},
    {"SkillPastUpper",
     [](CharacterState& s, Host& host) {
         // SkillUpper is the last index in use. The next one can lie inside the array and still
         // name no skill, so a check against the capacity alone would not do.
         BuySkill(s, s.SkillUpper + 1, host);
         DropSkill(s, s.SkillUpper + 1, host);
     }},
    {"SkillNegative",
     [](CharacterState& s, Host& host) {
         BuySkill(s, -1, host);
         // The extreme values also catch a check that does arithmetic on the index before
         // comparing it, which could overflow.
         DropSkill(s, INT_MIN, host);
     }},
    {"SkillPastCapacity",
     [](CharacterState& s, Host& host) {
         BuySkill(s, kSkillCapacity, host);
         DropSkill(s, INT_MAX, host);
     }},
    {"KnackSlotPastUpper",
     [](CharacterState& s, Host& host) {
         RaiseKnack(s, 1, s.SkillTab[1].KnackUpper + 1, host);
         LowerKnack(s, 1, kSkillSlotCapacity, host);
     }},
    {"KnackSlotNegative",
     [](CharacterState& s, Host& host) {
         RaiseKnack(s, 1, -1, host);
         LowerKnack(s, 1, -1, host);
     }},
    {"KnackOfNoSkill",
     [](CharacterState& s, Host& host) {
         // The slot limit is stored in the skill's own entry, so the skill index has to be checked
         // before that limit is read.
         RaiseKnack(s, -1, 0, host);
         LowerKnack(s, 99, 0, host);
     }},
    {"AdvantagePastUpper",
     [](CharacterState& s, Host& host) {
         BuyAdvantage(s, s.AdvantageUpper + 1, 0, host);
         DropAdvantage(s, kAdvantageCapacity, 0, host);
         EXPECT_FALSE(BuyAdvantageChecked(s, -1, 0, host));
     }},
    {"OptionPastUpper",
     [](CharacterState& s, Host& host) {
         BuyAdvantage(s, 1, 1, host);  // Academy has one option
         DropAdvantage(s, 1, -1, host);
         EXPECT_FALSE(BuyAdvantageChecked(s, 9, kOptionCapacity, host));
     }},
    {"SchoolPastUpper",
     [](CharacterState& s, Host& host) {
         // A refused call still returns a result, with -1 as the selected skill.
         EXPECT_EQ(BuySchool(s, s.SchoolUpper + 1, host).SelectedSkill, -1);
         EXPECT_EQ(DropSchool(s, -1, host).SelectedSkill, -1);
         EXPECT_EQ(SchoolPrice(s, kSchoolCapacity), 0);
     }},
    {"SchoolKnackSlot",
     [](CharacterState& s, Host& host) {
         // Slots run from 0 to 3. The last call turns it round, with a good slot in a school that
         // does not exist.
         RaiseSchoolKnack(s, 1, 4, host);
         RaiseSchoolKnack(s, 1, -1, host);
         RaiseSchoolKnack(s, 7, 0, host);
     }},
    {"BloodOption",
     [](CharacterState& s, Host& host) {
         // With no sorcery held, MagieBlood staying at -1 shows that neither purchase below took
         // hold.
         DropSorcery(s, host);
         EXPECT_FALSE(BuySorcery(s, 3, host));
         EXPECT_FALSE(BuySorcery(s, -1, host));
         EXPECT_EQ(s.MagieBlood, -1);
         EXPECT_EQ(SorceryPrice(7), 0);
         // Pays again what the drop returned; without it the caller's comparison with its copy
         // would fail.
         BuySorcery(s, 1, host);  // back to the mixed blood held before
     }},
    {"ArcaneRow",
     [](CharacterState& s, Host& host) {
         TakeArcane(s, ArcaneList::Travers, kArcanaCount, host);
         TakeArcane(s, ArcaneList::Vertus, INT_MIN, host);
     }},
    {"LanguageEntry",
     [](CharacterState& s, Host& host) {
         // Languages count from 1, so 0 and 12 lie just outside the entries in use at either end.
         ClickLanguage(s, 0, true, host);
         ClickLanguage(s, 12, false, host);
         ClickReadWrite(s, -3, true, host);
         ClickReadWrite(s, kLanguageCapacity, true, host);
         EXPECT_FALSE(LanguageBoxTicked(s, 0));
         EXPECT_FALSE(ReadWriteBoxTicked(s, 12));
     }},
    {"Rows",
     [](CharacterState& s, Host&) {
         // Functions that build a row answer a bad index with empty text, and FreeRanks answers
         // with 0.
         EXPECT_EQ(SkillRow(s, -1), "");
         EXPECT_EQ(KnackRow(s, 0, 3), "");
         EXPECT_EQ(AdvantageOptionRow(s, 0, 1), "");
         EXPECT_EQ(SchoolRow(s, s.SchoolUpper + 1), "");
         EXPECT_EQ(SchoolKnackRow(s, 0, 4), "");
         EXPECT_EQ(FreeRanks(s, 1, 99), 0);
     }},
};

// The names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Indexes, OutOfRange, ::testing::ValuesIn(kOutOfRangeCalls),
                         [](const auto& info) { return std::string(info.param.name); });

// Uppers and references past the capacities, as a corrupted state would hold them: the rules
// stay inside the tables.
TEST(OutOfRange, UppersAndReferencesPastTheCapacitiesStayInsideTheTables) {
    CharacterState state = BusyCharacter();
    // With a limit of 200, index kSkillCapacity passes a check against SkillUpper, and only one
    // against the capacity stops it. The other limits set here work the same way.
    state.SkillUpper = 200;
    state.KnackCount = 1000;
    state.SchoolUpper = 40;
    state.AdvantageUpper = 90;
    state.AdvantageTab[0].OptUpper = 30;
    state.SkillTab[0].KnackUpper = 300;
    state.SkillTab[0].KnackIdx[0] = 5000;
    state.SkillTab[0].KnackIdx[1] = -7;
    state.SchoolTab[0].KnackIdx[0] = 999;
    state.SchoolTab[0].SkillIdx[0] = 77;
    state.NationIndex = 40;
    ScriptedHost host({"Tapers", "Oils"});
    // Taken after the damage, so the broken values themselves count as unchanged.
    const CharacterState before = state;
    BuySkill(state, kSkillCapacity, host);
    RaiseKnack(state, 0, kSkillSlotCapacity, host);
    BuyAdvantage(state, 0, kOptionCapacity, host);
    BuySchool(state, kSchoolCapacity, host);
    EXPECT_TRUE(testing::Same(before, state));

    // With in-range indexes the operations still meet the broken references and must skip them
    // (the sanitizer build checks that nothing outside a table is touched).
    KnackPicker picker(state, 0, 5);
    // The picker was built while KnackUpper was still 300, before the next assignment lowers it.
    EXPECT_EQ(picker.Count(), 3);
    EXPECT_EQ(picker.KnackPickCount(), 3);
    state.SkillTab[0].KnackUpper = 2;  // slot 0 names no knack, slot 1 a negative one, slot 2 Signal Fires
    // Gives the purchase a reference it can follow: Oils gets rank 1, and the drop takes it away
    // again.
    state.SkillTab[0].KnackIdx[2] = KnackNamed(state, "Oils");
    BuySkill(state, 0, host);
    EXPECT_TRUE(IsSet(state.SkillTab[0].Bought));
    EXPECT_EQ(Rank(state, "Oils"), 1);
    DropSkill(state, 0, host);
    EXPECT_EQ(Rank(state, "Oils"), 0);
    // Only the points are compared, because KnackUpper and slot 2 now differ from the copy.
    EXPECT_EQ(state.Points, before.Points);
    EXPECT_FALSE(BuySorcery(state, 0, host));  // no such nation: no message either
    EXPECT_TRUE(host.Messages().empty());
    // This school still refers to knack 999 and skill 77, and both calls must pass over them.
    BuySchool(state, 0, host);
    DropSchool(state, 0, host);
    ApplyNationPrice(state);
    // Nation 40 does not exist, so applying its prices must leave the advantages as they were
    // copied.
    EXPECT_TRUE(testing::Same(before.AdvantageTab, state.AdvantageTab));
}

}  // namespace
}  // namespace corsavia
