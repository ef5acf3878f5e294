// The editing session: every kind of step played as the sheet would play it (what is enabled,
// what happens, what the step is called, what stays selected), what counts as modified, and the
// history it keeps.

#include "session/session.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "files/output_guard.h"
#include "files/save_file.h"
#include "rules/knack_picker.h"
#include "rules/rules_test_support.h"
#include "rules/scripted_host.h"
#include "rules/table_access.h"
#include "support/full_character.h"

namespace corsavia {
namespace {

using testing::AdvantageNamed;
using testing::SchoolNamed;
using testing::SkillNamed;
using testing::SlotOf;

// The names, prices and slots expected below come from this fixture, so a change to it can change
// many expected values at once. The folder is a macro that must expand to a string literal.
const std::string kRules = std::string(CORSAVIA_FIXTURES_DIR) + "/cli-rules.ini";
// Nations and languages are numbered separately: Solmera is nation 1, while its language is entry
// 2 in the language table. The two kinds of index must not be mixed.
constexpr int kNorrvik = 4;
constexpr int kSolmera = 1;
constexpr int kLunarel = 3;  // a language entry a Norrvik character does not speak

// Looks an arcane up by name, so the cases don't depend on its position in the rules file. A
// missing name fails the test but still returns -1, because a function that returns a value cannot
// use the fatal ASSERT macros.
int Row(const std::array<FixedText<20>, kArcanaCount>& list, std::string_view name) {
    for (int i = 0; i < kArcanaCount; ++i) {
        if (list[i].Matches(name)) return i;
    }
    ADD_FAILURE() << "no arcane " << name;
    return -1;
}

// Starts a character for a player of the given nation with a budget of 200, which later tests
// count on. The check is an EXPECT since the function returns a value, so a test goes on with an
// unopened session when the rules cannot be read.
Session Opened(int nation = kNorrvik) {
    Session session;
    const RulesReport report = session.New(NewChoices{nation, false, 2}, kRules);
    EXPECT_TRUE(report.Ok()) << report.MessageText();
    return session;
}

// Plays a click that must change the character.
void Must(Session& session, const Action& action) {
    // The ASSERT returns from this helper, not from the test that called it, so the steps after a
    // failed click are still played and may add failures of their own. Read the first failure
    // first.
    ScriptedHost host;
    ASSERT_EQ(session.Play(action, host).Status, PlayStatus::Changed)
        << StepName(session.State(), action.Kind, action.Index, action.Sub);
}

using ActionOf = std::function<Action(const CharacterState&)>;

// One row of the step table. The action and the expected selection are functions of the state
// because skills, schools and advantages are looked up by name once the session exists, whereas
// the table itself is built before any test runs.
struct StepCase {
    const char* name;
    // Runs on a freshly opened Norrvik session and may replace it altogether, as the sorcery case
    // for Solmera does.
    std::function<void(Session&)> before;
    ActionOf action;
    // False goes together with a Disabled refusal throughout the table. True promises no change:
    // such a click can still do nothing or be refused by the rules or for its picks.
    bool canPlay;
    PlayStatus status;
    PlayRefusal why;
    std::string stepName;  // when changed
    // The selection left, in the terms of the case's own character.
    std::function<Selection(const CharacterState&)> selected;
};

// Means that a case needs no preparation. It is unrelated to PlayStatus::Nothing, which is the
// outcome of a click without effect.
void Nothing(Session&) {}

// An index or sub of -1 means that the step has none, as with TakeNoArcane. Empty picks leave any
// picker to the host, while given picks are used in its place.
Action A(StepKind kind, int index = -1, int sub = -1, std::vector<std::string> picks = {}) {
    return Action{kind, index, sub, std::move(picks)};
}

// The lambda copies the picks but only the pointer to the name, so the name must outlive it.
// String literals do.
ActionOf BuySkillNamed(const char* skill, std::vector<std::string> picks = {}) {
    return [=](const CharacterState& s) { return A(StepKind::BuySkill, SkillNamed(s, skill), -1, picks); };
}
ActionOf DropSkillNamed(const char* skill) {
    return [=](const CharacterState& s) { return A(StepKind::DropSkill, SkillNamed(s, skill)); };
}
// For a purchase or drop the slot stays at -1; it is given for steps on one of the school's
// knacks.
ActionOf OnSchool(StepKind kind, const char* school, int slot = -1, std::vector<std::string> picks = {}) {
    return [=](const CharacterState& s) { return A(kind, SchoolNamed(s, school), slot, picks); };
}
ActionOf OnAdvantage(StepKind kind, const char* advantage, int option) {
    return [=](const CharacterState& s) { return A(kind, AdvantageNamed(s, advantage), option); };
}
// The slot is the knack's position within this skill, not its row in the table of all knacks, so
// both names are needed to find it.
ActionOf OnKnack(StepKind kind, const char* skill, const char* knack) {
    return [=](const CharacterState& s) { return A(kind, SkillNamed(s, skill), SlotOf(s, skill, knack)); };
}
// For actions whose index is known in advance, such as a trait or a blood, and needs no lookup in
// the state.
ActionOf Fixed(Action action) {
    return [=](const CharacterState&) { return action; };
}

// Each step is worked out against the state its predecessors left, just before it is played, so a
// later step can rest on an earlier one. The lambda holds its own copy of the list, which
// therefore outlives the braces it was written in.
std::function<void(Session&)> Then(std::vector<ActionOf> steps) {
    return [=](Session& session) {
        for (const ActionOf& step : steps) Must(session, step(session.State()));
    };
}

// The order is the frame, its row, the slot or option within the row, the skill left selected
// beside a school, and where the focus goes. -1 stands for nothing selected.
Selection Sel(SheetFrame frame, int row, int sub, int skill, FocusOn focus) {
    return Selection{frame, row, sub, skill, focus};
}

// The counterpart of Fixed for an expected selection that doesn't depend on the tables.
std::function<Selection(const CharacterState&)> Left(Selection selection) {
    return [=](const CharacterState&) { return selection; };
}

// Most kinds come in groups: a click that changes something, one that does nothing or is turned
// down, and one whose index lies just past the table. Names become part of the test names, so they
// must be unique and hold just letters, digits and underscores. A new row is picked up by the
// suite below without further wiring.
const StepCase kStepCases[] = {
    {"raise_trait", Nothing, Fixed(A(StepKind::RaiseTrait, 0)), true, PlayStatus::Changed, PlayRefusal::None,
     "raise Brawn", Left(Sel(SheetFrame::Traits, 0, -1, -1, FocusOn::Stay))},
    {"lower_trait_at_its_lowest_does_nothing", Nothing, Fixed(A(StepKind::LowerTrait, 0)), true, PlayStatus::Nothing,
     PlayRefusal::None, "", Left(Sel(SheetFrame::Traits, 0, -1, -1, FocusOn::Stay))},
    {"trait_outside_the_table_has_no_button", Nothing, Fixed(A(StepKind::RaiseTrait, kTraitCount)), false,
     PlayStatus::Refused, PlayRefusal::Disabled, "", Left(Sel(SheetFrame::Traits, kTraitCount, -1, -1, FocusOn::Stay))},

    {"buy_skill_moves_the_focus_to_drop", Nothing, BuySkillNamed("Lamplighting"), true, PlayStatus::Changed,
     PlayRefusal::None, "buy skill Lamplighting",
     [](const CharacterState& s) { return Sel(SheetFrame::Skills, SkillNamed(s, "Lamplighting"), -1, -1, FocusOn::Drop); }},
    {"buy_skill_with_its_pick", Nothing, BuySkillNamed("Pike Drill", {"Thrust"}), true, PlayStatus::Changed,
     PlayRefusal::None, "buy skill Pike Drill",
     [](const CharacterState& s) { return Sel(SheetFrame::Skills, SkillNamed(s, "Pike Drill"), -1, -1, FocusOn::Drop); }},
    {"buy_skill_whose_picker_got_no_pick_does_nothing", Nothing, BuySkillNamed("Pike Drill"), true,
     PlayStatus::Nothing, PlayRefusal::None, "",
     [](const CharacterState& s) { return Sel(SheetFrame::Skills, SkillNamed(s, "Pike Drill"), -1, -1, FocusOn::Buy); }},
    {"buy_skill_with_a_pick_the_picker_does_not_offer", Nothing, BuySkillNamed("Pike Drill", {"Oils"}), true,
     PlayStatus::Refused, PlayRefusal::PickNotOffered, "",
     [](const CharacterState& s) { return Sel(SheetFrame::Skills, SkillNamed(s, "Pike Drill"), -1, -1, FocusOn::Stay); }},
    {"buy_skill_with_picks_but_no_picker", Nothing, BuySkillNamed("Lamplighting", {"Tapers"}), true,
     PlayStatus::Refused, PlayRefusal::PicksLeftOver, "",
     [](const CharacterState& s) { return Sel(SheetFrame::Skills, SkillNamed(s, "Lamplighting"), -1, -1, FocusOn::Stay); }},
    {"buy_skill_held_is_disabled", Then({BuySkillNamed("Lamplighting")}), BuySkillNamed("Lamplighting"), false,
     PlayStatus::Refused, PlayRefusal::Disabled, "",
     [](const CharacterState& s) { return Sel(SheetFrame::Skills, SkillNamed(s, "Lamplighting"), -1, -1, FocusOn::Stay); }},
    {"buy_skill_over_a_knack_at_its_limit_is_refused",
     Then({BuySkillNamed("Lamplighting"), OnKnack(StepKind::RaiseKnack, "Lamplighting", "Tapers"),
           OnKnack(StepKind::RaiseKnack, "Lamplighting", "Tapers"), OnKnack(StepKind::RaiseKnack, "Lamplighting", "Tapers"),
           OnKnack(StepKind::RaiseKnack, "Lamplighting", "Tapers")}),
     BuySkillNamed("Pike Drill", {"Tapers"}), true, PlayStatus::Refused, PlayRefusal::Rules, "",
     [](const CharacterState& s) { return Sel(SheetFrame::Skills, SkillNamed(s, "Pike Drill"), -1, -1, FocusOn::Stay); }},
    {"drop_skill_moves_the_focus_to_buy", Then({BuySkillNamed("Lamplighting")}), DropSkillNamed("Lamplighting"), true,
     PlayStatus::Changed, PlayRefusal::None, "drop skill Lamplighting",
     [](const CharacterState& s) { return Sel(SheetFrame::Skills, SkillNamed(s, "Lamplighting"), -1, -1, FocusOn::Buy); }},
    {"drop_skill_not_held_is_disabled", Nothing, DropSkillNamed("Lamplighting"), false, PlayStatus::Refused,
     PlayRefusal::Disabled, "",
     [](const CharacterState& s) { return Sel(SheetFrame::Skills, SkillNamed(s, "Lamplighting"), -1, -1, FocusOn::Stay); }},

    {"raise_knack", Then({BuySkillNamed("Lamplighting")}), OnKnack(StepKind::RaiseKnack, "Lamplighting", "Oils"), true,
     PlayStatus::Changed, PlayRefusal::None, "raise knack Oils",
     [](const CharacterState& s) {
         // A knack step keeps its slot selected in the sub field, where buying or dropping the
         // whole skill leaves -1.
         return Sel(SheetFrame::Skills, SkillNamed(s, "Lamplighting"), SlotOf(s, "Lamplighting", "Oils"), -1, FocusOn::Stay);
     }},
    {"raise_knack_of_a_skill_not_held_does_nothing", Nothing, OnKnack(StepKind::RaiseKnack, "Lamplighting", "Oils"), true,
     PlayStatus::Nothing, PlayRefusal::None, "",
     [](const CharacterState& s) {
         // The button is enabled even though the skill isn't held, so the outcome is Nothing and
         // not Refused, and the selection is the same as after a successful raise.
         return Sel(SheetFrame::Skills, SkillNamed(s, "Lamplighting"), SlotOf(s, "Lamplighting", "Oils"), -1, FocusOn::Stay);
     }},
    {"lower_knack_keeps_the_free_rank", Then({BuySkillNamed("Lamplighting")}),
     OnKnack(StepKind::LowerKnack, "Lamplighting", "Tapers"), true, PlayStatus::Nothing, PlayRefusal::None, "",
     [](const CharacterState& s) {
         // Buying the skill gives Tapers its first rank as part of the price. Lowering stops
         // there, or the purchase could be undone piece by piece.
         return Sel(SheetFrame::Skills, SkillNamed(s, "Lamplighting"), SlotOf(s, "Lamplighting", "Tapers"), -1, FocusOn::Stay);
     }},
    {"lower_knack_raised", Then({BuySkillNamed("Lamplighting"), OnKnack(StepKind::RaiseKnack, "Lamplighting", "Tapers")}),
     OnKnack(StepKind::LowerKnack, "Lamplighting", "Tapers"), true, PlayStatus::Changed, PlayRefusal::None,
     "lower knack Tapers",
     [](const CharacterState& s) {
         // Here one rank was raised above the free one, so there is something to give back and the
         // click becomes a step.
         return Sel(SheetFrame::Skills, SkillNamed(s, "Lamplighting"), SlotOf(s, "Lamplighting", "Tapers"), -1, FocusOn::Stay);
     }},
    // Lamplighting has three slots: Tapers, Oils and its advanced knack.
    {"knack_slot_outside_the_skill_has_no_button", Nothing,
     [](const CharacterState& s) { return A(StepKind::RaiseKnack, SkillNamed(s, "Lamplighting"), 3); }, false,
     PlayStatus::Refused, PlayRefusal::Disabled, "",
     [](const CharacterState& s) { return Sel(SheetFrame::Skills, SkillNamed(s, "Lamplighting"), 3, -1, FocusOn::Stay); }},

    {"buy_advantage_keeps_its_option_selected", Nothing, OnAdvantage(StepKind::BuyAdvantage, "Linguist", 0), true,
     PlayStatus::Changed, PlayRefusal::None, "buy advantage Linguist",
     [](const CharacterState& s) { return Sel(SheetFrame::Advantages, AdvantageNamed(s, "Linguist"), 0, -1, FocusOn::Drop); }},
    {"buy_advantage_with_options_is_named_with_the_option", Nothing, OnAdvantage(StepKind::BuyAdvantage, "Connections", 1),
     true, PlayStatus::Changed, PlayRefusal::None, "buy advantage Connections: A Friend",
     [](const CharacterState& s) { return Sel(SheetFrame::Advantages, AdvantageNamed(s, "Connections"), 1, -1, FocusOn::Drop); }},
    {"buy_advantage_of_another_nation_is_refused", Nothing, OnAdvantage(StepKind::BuyAdvantage, "Skarnel", 1), true,
     PlayStatus::Refused, PlayRefusal::Rules, "",
     // Warned off, the purchase leaves no option selected, as the sheet always showed it.
     [](const CharacterState& s) { return Sel(SheetFrame::Advantages, AdvantageNamed(s, "Skarnel"), -1, -1, FocusOn::Stay); }},
    {"drop_advantage_leaves_no_option_selected", Then({OnAdvantage(StepKind::BuyAdvantage, "Linguist", 0)}),
     OnAdvantage(StepKind::DropAdvantage, "Linguist", 0), true, PlayStatus::Changed, PlayRefusal::None,
     "drop advantage Linguist",
     [](const CharacterState& s) { return Sel(SheetFrame::Advantages, AdvantageNamed(s, "Linguist"), -1, -1, FocusOn::List); }},
    {"drop_advantage_not_held_is_disabled", Nothing, OnAdvantage(StepKind::DropAdvantage, "Linguist", 0), false,
     PlayStatus::Refused, PlayRefusal::Disabled, "",
     [](const CharacterState& s) { return Sel(SheetFrame::Advantages, AdvantageNamed(s, "Linguist"), 0, -1, FocusOn::Stay); }},

    {"buy_school_leaves_its_last_skill_selected", Nothing, OnSchool(StepKind::BuySchool, "Tollbridge", -1, {"Brace"}),
     true, PlayStatus::Changed, PlayRefusal::None, "buy school Tollbridge",
     [](const CharacterState& s) {
         // A school brings skills with it. The skill field names the last of these, Lamplighting,
         // and the focus goes to the button that would drop the school again.
         return Sel(SheetFrame::Schools, SchoolNamed(s, "Tollbridge"), -1, SkillNamed(s, "Lamplighting"), FocusOn::Drop);
     }},
    {"buy_school_held_is_disabled", Then({OnSchool(StepKind::BuySchool, "Tollbridge", -1, {"Brace"})}),
     OnSchool(StepKind::BuySchool, "Tollbridge"), false, PlayStatus::Refused, PlayRefusal::Disabled, "",
     [](const CharacterState& s) { return Sel(SheetFrame::Schools, SchoolNamed(s, "Tollbridge"), -1, -1, FocusOn::Stay); }},
    {"drop_school", Then({OnSchool(StepKind::BuySchool, "Tollbridge", -1, {"Brace"})}),
     OnSchool(StepKind::DropSchool, "Tollbridge"), true, PlayStatus::Changed, PlayRefusal::None, "drop school Tollbridge",
     [](const CharacterState& s) {
         // Dropping leaves the same skill selected as buying did; what differs is the focus, now
         // on Buy.
         return Sel(SheetFrame::Schools, SchoolNamed(s, "Tollbridge"), -1, SkillNamed(s, "Lamplighting"), FocusOn::Buy);
     }},
    {"raise_school_knack", Then({OnSchool(StepKind::BuySchool, "Tollbridge", -1, {"Brace"})}),
     OnSchool(StepKind::RaiseSchoolKnack, "Tollbridge", 1), true, PlayStatus::Changed, PlayRefusal::None,
     "raise school knack Wheel",
     [](const CharacterState& s) { return Sel(SheetFrame::Schools, SchoolNamed(s, "Tollbridge"), 1, -1, FocusOn::Stay); }},
    {"school_knack_slot_outside_the_school_has_no_button", Nothing,
     OnSchool(StepKind::RaiseSchoolKnack, "Tollbridge", kSchoolKnackSlots), false, PlayStatus::Refused,
     PlayRefusal::Disabled, "",
     [](const CharacterState& s) {
         // The slot equals the number of slots, so it is the first one past the end; the last
         // valid slot is one less.
         return Sel(SheetFrame::Schools, SchoolNamed(s, "Tollbridge"), kSchoolKnackSlots, -1, FocusOn::Stay);
     }},

    {"buy_sorcery", Nothing, Fixed(A(StepKind::BuySorcery, 2)), true, PlayStatus::Changed, PlayRefusal::None,
     "buy sorcery Half Blood", Left(Sel(SheetFrame::Sorcery, 2, -1, -1, FocusOn::Drop))},
    {"buy_sorcery_where_there_is_none_is_refused", [](Session& s) { s = Opened(kSolmera); },
     Fixed(A(StepKind::BuySorcery, 0)), true, PlayStatus::Refused, PlayRefusal::Rules, "",
     Left(Sel(SheetFrame::Sorcery, 0, -1, -1, FocusOn::Stay))},
    {"buy_sorcery_while_held_is_disabled", Then({Fixed(A(StepKind::BuySorcery, 2))}), Fixed(A(StepKind::BuySorcery, 1)),
     false, PlayStatus::Refused, PlayRefusal::Disabled, "", Left(Sel(SheetFrame::Sorcery, 1, -1, -1, FocusOn::Stay))},
    {"buy_sorcery_without_a_blood_option_is_disabled", Nothing, Fixed(A(StepKind::BuySorcery, 3)), false,
     PlayStatus::Refused, PlayRefusal::Disabled, "", Left(Sel(SheetFrame::Sorcery, 3, -1, -1, FocusOn::Stay))},
    {"drop_sorcery_leaves_no_blood_chosen", Then({Fixed(A(StepKind::BuySorcery, 2))}), Fixed(A(StepKind::DropSorcery)),
     true, PlayStatus::Changed, PlayRefusal::None, "drop sorcery", Left(Sel(SheetFrame::Sorcery, -1, -1, -1, FocusOn::List))},
    {"drop_sorcery_not_held_is_disabled", Nothing, Fixed(A(StepKind::DropSorcery)), false, PlayStatus::Refused,
     PlayRefusal::Disabled, "", Left(Sel(SheetFrame::Sorcery, -1, -1, -1, FocusOn::Stay))},

    {"take_virtue", Nothing,
     [](const CharacterState& s) { return A(StepKind::TakeVirtue, Row(s.VertusTab, "Fortunate")); }, true,
     PlayStatus::Changed, PlayRefusal::None, "take virtue Fortunate",
     [](const CharacterState& s) { return Sel(SheetFrame::Arcana, Row(s.VertusTab, "Fortunate"), -1, -1, FocusOn::Stay); }},
    {"take_hubris_over_a_virtue",
     Then({[](const CharacterState& s) { return A(StepKind::TakeVirtue, Row(s.VertusTab, "Fortunate")); }}),
     [](const CharacterState& s) { return A(StepKind::TakeHubris, Row(s.TraversTab, "Greedy")); }, true,
     PlayStatus::Changed, PlayRefusal::None, "take hubris Greedy",
     [](const CharacterState& s) { return Sel(SheetFrame::Arcana, Row(s.TraversTab, "Greedy"), -1, -1, FocusOn::Stay); }},
    {"arcana_row_outside_the_list_has_no_button", Nothing, Fixed(A(StepKind::TakeVirtue, kArcanaCount)), false,
     PlayStatus::Refused, PlayRefusal::Disabled, "", Left(Sel(SheetFrame::Arcana, kArcanaCount, -1, -1, FocusOn::Stay))},
    {"take_no_arcane_with_none_taken_does_nothing", Nothing, Fixed(A(StepKind::TakeNoArcane)), true,
     PlayStatus::Nothing, PlayRefusal::None, "", Left(Sel(SheetFrame::Arcana, -1, -1, -1, FocusOn::Stay))},
    {"take_no_arcane",
     Then({[](const CharacterState& s) { return A(StepKind::TakeHubris, Row(s.TraversTab, "Greedy")); }}),
     Fixed(A(StepKind::TakeNoArcane)), true, PlayStatus::Changed, PlayRefusal::None, "take no arcane",
     Left(Sel(SheetFrame::Arcana, -1, -1, -1, FocusOn::Stay))},

    {"learn_language", Nothing, Fixed(A(StepKind::LearnLanguage, kLunarel)), true, PlayStatus::Changed,
     PlayRefusal::None, "learn language Lunarel", Left(Sel(SheetFrame::Languages, kLunarel, -1, -1, FocusOn::Stay))},
    {"learn_language_known_is_disabled", Then({Fixed(A(StepKind::LearnLanguage, kLunarel))}),
     Fixed(A(StepKind::LearnLanguage, kLunarel)), false, PlayStatus::Refused, PlayRefusal::Disabled, "",
     Left(Sel(SheetFrame::Languages, kLunarel, -1, -1, FocusOn::Stay))},
    {"forget_language", Then({Fixed(A(StepKind::LearnLanguage, kLunarel))}), Fixed(A(StepKind::ForgetLanguage, kLunarel)),
     true, PlayStatus::Changed, PlayRefusal::None, "forget language Lunarel",
     Left(Sel(SheetFrame::Languages, kLunarel, -1, -1, FocusOn::Stay))},
    {"read_and_write", Then({Fixed(A(StepKind::LearnLanguage, kLunarel))}), Fixed(A(StepKind::ReadWriteLanguage, kLunarel)),
     true, PlayStatus::Changed, PlayRefusal::None, "read and write Lunarel",
     Left(Sel(SheetFrame::Languages, kLunarel, -1, -1, FocusOn::Stay))},
    {"stop_reading_and_writing",
     Then({Fixed(A(StepKind::LearnLanguage, kLunarel)), Fixed(A(StepKind::ReadWriteLanguage, kLunarel))}),
     Fixed(A(StepKind::NoReadWriteLanguage, kLunarel)), true, PlayStatus::Changed, PlayRefusal::None,
     "stop reading and writing Lunarel", Left(Sel(SheetFrame::Languages, kLunarel, -1, -1, FocusOn::Stay))},
    {"stop_reading_what_is_not_read_is_disabled", Then({Fixed(A(StepKind::LearnLanguage, kLunarel))}),
     Fixed(A(StepKind::NoReadWriteLanguage, kLunarel)), false, PlayStatus::Refused, PlayRefusal::Disabled, "",
     Left(Sel(SheetFrame::Languages, kLunarel, -1, -1, FocusOn::Stay))},
    {"language_entry_outside_the_table_has_no_box", Nothing, Fixed(A(StepKind::LearnLanguage, 0)), false,
     PlayStatus::Refused, PlayRefusal::Disabled, "", Left(Sel(SheetFrame::Languages, 0, -1, -1, FocusOn::Stay))},

    {"a_refund_past_the_top_of_the_points_range_is_refused",
     [](Session& s) {
         // The character is edited as a copy and opened again, since Current() is not a way to
         // write into the session. Because this happens in the preparation, the test takes its
         // picture of the character before the click from the edited one.
         Character top = s.Current();
         // A new character's traits start at 1, and lowering from there does nothing. At 3 the
         // click has a rank to refund.
         top.State.CaracValue[0] = 3;
         // The largest value a signed 16-bit number holds. A refund of even one point would wrap
         // round to a negative total, so the rules must refuse the click and say why.
         top.State.Points = 32767;
         s.Open(top, std::nullopt);
     },
     Fixed(A(StepKind::LowerTrait, 0)), true, PlayStatus::Refused, PlayRefusal::Rules, "",
     Left(Sel(SheetFrame::Traits, 0, -1, -1, FocusOn::Stay))},
};

// GoogleTest finds this by the argument's namespace and uses it to describe the parameter. Without
// it the case would be printed as raw bytes.
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class StepRows : public ::testing::TestWithParam<StepCase> {};

// Holds every row to the same contract. A changing click must be recorded under its name and be
// undone exactly; one that changes nothing must leave the character and the history alone, and a
// refusal must give a reason.
TEST_P(StepRows, PlayDoesWhatCanPlaySaysAndNamesTheStep) {
    const StepCase& c = GetParam();
    Session session = Opened();
    c.before(session);
    // Worked out after the preparation and before the click, like the copy and the step count
    // below, so that what is compared is the effect of this one action.
    const Action action = c.action(session.State());
    const Character before = session.Current();
    const std::size_t steps = session.Steps().Size();

    EXPECT_EQ(session.CanPlay(action), c.canPlay);
    ScriptedHost host;
    const PlayResult played = session.Play(action, host);
    EXPECT_EQ(played.Status, c.status);
    EXPECT_EQ(played.Why, c.why);
    // The expected selection is looked up in the state after the click. Steps don't reorder the
    // tables, so a name gives the same row before and after.
    EXPECT_EQ(played.Selected, c.selected(session.State()));

    if (played.Status == PlayStatus::Changed) {
        // Guards against a click reported as changed that altered nothing, which would put an
        // empty step on the Undo button.
        EXPECT_NE(session.Current(), before);
        EXPECT_EQ(played.StepName, c.stepName);
        EXPECT_EQ(session.UndoName(), c.stepName);
        EXPECT_TRUE(played.Messages.empty());
        // Fatal, because after a failed undo the comparison and the redo name below would say
        // nothing of use.
        ASSERT_TRUE(session.Undo());
        EXPECT_EQ(session.Current(), before);
        EXPECT_EQ(session.RedoName(), c.stepName);
    } else {
        EXPECT_EQ(session.Current(), before);
        // Steps are counted as well as characters compared: a recorded step without a change would
        // leave the character equal and still be wrong.
        EXPECT_EQ(session.Steps().Size(), steps);
        EXPECT_TRUE(played.StepName.empty());
        if (played.Status == PlayStatus::Refused) {
            EXPECT_FALSE(played.Reason.empty());
        }
        // Only the rules' own refusals say something through the host.
        EXPECT_EQ(!played.Messages.empty(), c.why == PlayRefusal::Rules);
        // The result repeats what the host was told, so a caller can use either one.
        EXPECT_EQ(played.Messages, host.Messages());
        if (c.why == PlayRefusal::Rules) {
            // When the rules give several messages, the last one is taken as the reason.
            EXPECT_EQ(played.Reason, played.Messages.back());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Session, StepRows, ::testing::ValuesIn(kStepCases),
                         [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

// With no character there are no tables to check an index against, so even an action that is valid
// otherwise has no button and no price. Asking must be harmless, since the sheet can do so before
// anything is opened.
TEST(Session, NothingCanBePlayedBeforeACharacterIsOpen) {
    Session session;
    EXPECT_FALSE(session.IsOpen());
    const Action raise = A(StepKind::RaiseTrait, 0);
    EXPECT_FALSE(session.CanPlay(raise));
    ScriptedHost host;
    const PlayResult played = session.Play(raise, host);
    EXPECT_EQ(played.Status, PlayStatus::Refused);
    EXPECT_EQ(played.Why, PlayRefusal::Disabled);
    EXPECT_FALSE(session.Price(raise).has_value());
}

// A host that answers the picker as a person would, and keeps what it was shown.
class PickingHost final : public Host {
public:
    // The knack is given without padding, as the lines are trimmed before they are compared.
    explicit PickingHost(std::string knack) : knack_(std::move(knack)) {}
    void ShowMessage(const std::string& text) override { shown.push_back(text); }
    // Called by the rules in the middle of a purchase. It picks each line that matches and
    // returns; if none does, the picker closes without a pick.
    void PickKnacks(KnackPicker& picker) override {
        ++openings;
        for (std::size_t i = 0; i < picker.Lines().size(); ++i) {
            if (TrimBlanks(picker.Lines()[i]) == knack_) picker.Pick(static_cast<int>(i));
        }
    }
    std::vector<std::string> shown;
    // Counted so that a test can tell a picker opened once from one opened again for the same
    // purchase.
    int openings = 0;

private:
    std::string knack_;
};

TEST(Session, WithoutPicksTheHostAnswersThePickerAndHearsTheMessagesAtOnce) {
    Session session = Opened();
    PickingHost host("Thrust");
    const int pike = SkillNamed(session.State(), "Pike Drill");
    const PlayResult played = session.Play(A(StepKind::BuySkill, pike), host);
    EXPECT_EQ(played.Status, PlayStatus::Changed);
    EXPECT_EQ(host.openings, 1);
    // The result keeps a record of each picker shown, even though the host and not the action
    // answered it. The size is checked fatally because the next line reads the first entry.
    ASSERT_EQ(played.Pickers.size(), 1u);
    EXPECT_EQ(played.Pickers[0].Picked, 1);
    // Read from the knack table to show that the host's answer reached the character and not just
    // the picker's record.
    EXPECT_EQ(session.State().KnackTab[testing::KnackNamed(session.State(), "Thrust")].Rank, 2);

    Session solmera = Opened(kSolmera);
    PickingHost told("");
    solmera.Play(A(StepKind::BuySorcery, 0), told);
    ASSERT_EQ(told.shown.size(), 1u);
    // rfind with position 0 can match at the start alone, so this tests for a beginning. The rest
    // of the message is the blanks that pad the nation's name.
    EXPECT_EQ(told.shown[0].rfind("No magic in Solmera", 0), 0u);
}

TEST(Session, PicksThatFailTakeTheClickBackBeforeAnythingIsSaid) {
    // Tapers at its limit makes the purchase warn; the second pick is not offered at all.
    Session session = Opened();
    const int lamp = SkillNamed(session.State(), "Lamplighting");
    const int tapers = SlotOf(session.State(), "Lamplighting", "Tapers");
    Must(session, A(StepKind::BuySkill, lamp));
    // The free rank from the purchase and these four raises bring Tapers to its limit. Each goes
    // through Must, so a limit lower than this would fail here and not further down.
    for (int i = 0; i < 4; ++i) Must(session, A(StepKind::RaiseKnack, lamp, tapers));
    const Character before = session.Current();

    ScriptedHost host;
    const PlayResult played =
        session.Play(A(StepKind::BuySchool, SchoolNamed(session.State(), "Tollbridge"), -1, {"Tapers", "Nope"}), host);
    // The school's picker uses up Tapers and then no picker is left to take the second name, so it
    // is left over, not turned down.
    EXPECT_EQ(played.Why, PlayRefusal::PicksLeftOver);
    // Picks are counted from 0, so 1 points at the second name.
    EXPECT_EQ(played.Pick, 1);
    EXPECT_TRUE(played.Messages.empty());
    // The purchase had already made the rules warn about Tapers. Messages have to be held back
    // until the picks are known to fit, or the user would read a warning about a click that never
    // happened.
    EXPECT_TRUE(host.Messages().empty());
    EXPECT_EQ(session.Current(), before);

    const PlayResult offered = session.Play(
        A(StepKind::BuySkill, SkillNamed(session.State(), "Salon Manners"), -1, {"Bowing", "Wheel"}), host);
    // Here a picker is still open when the second name comes, and Wheel is not among its lines, so
    // the reason differs from the school's.
    EXPECT_EQ(offered.Why, PlayRefusal::PickNotOffered);
    EXPECT_EQ(offered.Pick, 1);
    // One picker was shown and it is reported with its four lines, so the caller can say what
    // could have been chosen instead.
    ASSERT_EQ(offered.Pickers.size(), 1u);
    EXPECT_EQ(offered.Pickers.back().Lines.size(), 4u);
    EXPECT_TRUE(host.Messages().empty());
    EXPECT_EQ(session.Current(), before);
}

TEST(Session, UndoAndRedoSayWhereTheirStepWasPlayed) {
    Session session = Opened();
    // Without a step there is no place to go back to, so the result is empty and not a default
    // selection.
    EXPECT_FALSE(session.UndoSelection().has_value());
    const int lamp = SkillNamed(session.State(), "Lamplighting");
    const int linguist = AdvantageNamed(session.State(), "Linguist");
    Must(session, A(StepKind::BuySkill, lamp));
    Must(session, A(StepKind::RaiseTrait, 2));
    Must(session, A(StepKind::BuyAdvantage, linguist, 0));

    // This is not the selection Play returned, which had its focus on Drop. After an undo or redo
    // the purchase may or may not be held, so the focus goes to the list.
    EXPECT_EQ(session.UndoSelection(), Sel(SheetFrame::Advantages, linguist, 0, -1, FocusOn::List));
    ASSERT_TRUE(session.Undo());
    // Undoing hands the step's place over to redo unchanged and uncovers the place of the step
    // before it.
    EXPECT_EQ(session.RedoSelection(), Sel(SheetFrame::Advantages, linguist, 0, -1, FocusOn::List));
    EXPECT_EQ(session.UndoSelection(), Sel(SheetFrame::Traits, 2, -1, -1, FocusOn::Stay));
    ASSERT_TRUE(session.Undo());
    EXPECT_EQ(session.UndoSelection(), Sel(SheetFrame::Skills, lamp, -1, -1, FocusOn::List));
    ASSERT_TRUE(session.Redo());
    EXPECT_EQ(session.UndoSelection(), Sel(SheetFrame::Traits, 2, -1, -1, FocusOn::Stay));

    // A new step forgets what could have been redone, its place with it.
    Must(session, A(StepKind::LearnLanguage, kLunarel));
    // If the redo place outlived the step it belongs to, the sheet would jump to an advantage that
    // can no longer be redone.
    EXPECT_FALSE(session.RedoSelection().has_value());
    EXPECT_EQ(session.UndoSelection(), Sel(SheetFrame::Languages, kLunarel, -1, -1, FocusOn::Stay));
    // A new character starts a fresh history, and the places must be cleared along with the steps.
    ASSERT_TRUE(session.New(NewChoices{kNorrvik, true, 1}, kRules).Ok());
    EXPECT_FALSE(session.UndoSelection().has_value());
}

TEST(Session, TheStepsPlacesFollowTheHistoryPastItsBound) {
    // A bound of 128 KiB, small enough that the 4000 steps below can't all be kept. The places are
    // kept beside the history, so they have to lose their oldest entries together with it.
    Session session(128 * 1024);
    ASSERT_TRUE(session.New(NewChoices{kNorrvik, false, 3}, kRules).Ok());
    // Raise and lower each trait in turn: the step's name says its trait, its place must too.
    for (int i = 0; i < 4000; ++i)
        Must(session, A(i % 2 == 0 ? StepKind::RaiseTrait : StepKind::LowerTrait, i % 10 / 2));
    // Shows that the bound was really reached; otherwise the rest of the test would pass without
    // trying anything.
    ASSERT_LT(session.Steps().Size(), 4000u);
    int undone = 0;
    while (session.CanUndo()) {
        const std::optional<Selection> where = session.UndoSelection();
        ASSERT_TRUE(where.has_value());
        // The text after the first blank is the trait, as in "raise Brawn". Steps come in pairs on
        // one trait (i % 10 / 2 gives 0, 0, 1, 1 up to 4, 4), so places that are off by one step
        // disagree with the name at every second step.
        ASSERT_EQ(session.UndoName().substr(session.UndoName().find(' ') + 1), kTraitNames[where->Row]);
        ASSERT_TRUE(session.Undo());
        ++undone;
    }
    // Size still counts the steps that were undone, since they can be redone.
    EXPECT_EQ(undone, static_cast<int>(session.Steps().Size()));
    EXPECT_FALSE(session.UndoSelection().has_value());
    // The oldest kept step must have its place as well, at the end where the trimming took place.
    ASSERT_TRUE(session.Redo());
    EXPECT_EQ(session.UndoSelection()->Frame, SheetFrame::Traits);
}

// Typed text changes the character without being recorded. Undo and redo must therefore leave it
// alone, except for the arcane text, which taking a virtue overwrites as part of its step.
TEST(Session, WhatIsTypedBetweenClicksIsInNoStep) {
    Session session = Opened();
    ASSERT_EQ(session.SetText(TextField::Name, "Ines"), TextRefusal::None);
    ASSERT_EQ(session.SetText(TextField::Arcane, "my own words"), TextRefusal::None);
    Must(session, A(StepKind::RaiseTrait, 1));
    Must(session, A(StepKind::TakeVirtue, Row(session.State().VertusTab, "Fortunate")));
    // The name arrives with the padding of the table it comes from, hence the trimming.
    EXPECT_EQ(TrimBlanks(session.Current().Arcane), "Fortunate");
    ASSERT_TRUE(session.Undo());
    // The arcane box goes back to what was typed before the virtue was taken.
    EXPECT_EQ(session.Current().Arcane, "my own words");
    ASSERT_TRUE(session.Undo());
    EXPECT_EQ(session.Current().Name, "Ines");
    // Typing after an undo doesn't discard the steps that can be redone, unlike playing a new
    // step, and the redo must not bring back the older name.
    ASSERT_EQ(session.SetText(TextField::Name, "Ines Vardo"), TextRefusal::None);
    ASSERT_TRUE(session.Redo());
    ASSERT_TRUE(session.Redo());
    EXPECT_EQ(session.Current().Name, "Ines Vardo");
    EXPECT_EQ(TrimBlanks(session.Current().Arcane), "Fortunate");
}

// ---- Every click undone and redone exactly ----------------------------------------------------

// Every click of every kind on every row of the tables, in an order that gives each something to
// do: drops first (the largest character holds everything), then purchases, raises and lowers,
// then drops again with what was bought in between.
std::vector<Action> EveryClick(const CharacterState& s) {
    // The whole list is made before anything is played, from the tables of the character as
    // opened. Clicks that turn out to have no effect are expected, as the test skips them.
    std::vector<Action> clicks;
    // The stride decides how many skills are dropped: 1 takes them all, 2 takes rows 0, 2, 4 and
    // so on. The lambda appends to the list by reference, so it is of use only within this
    // function.
    auto drops = [&](int skillStride) {
        for (int c = 0; detail::ValidSchool(s, c); ++c) clicks.push_back(A(StepKind::DropSchool, c));
        for (int a = 0; detail::ValidAdvantage(s, a); ++a) {
            // Queued for every option, because the list is made without looking at which one is
            // held.
            for (int o = 0; detail::ValidOption(s, a, o); ++o) clicks.push_back(A(StepKind::DropAdvantage, a, o));
        }
        for (int i = 0; detail::ValidSkill(s, i); i += skillStride) clicks.push_back(A(StepKind::DropSkill, i));
        clicks.push_back(A(StepKind::DropSorcery));
        clicks.push_back(A(StepKind::TakeNoArcane));
        for (int i = kFirstLanguage; i <= kLastLanguage; ++i) clicks.push_back(A(StepKind::ForgetLanguage, i));
    };
    drops(1);
    // Raise, lower, raise gives both kinds something to do wherever the trait stands. At its top
    // the first raise has no effect, but the lower and the second raise do; at its lowest all
    // three count.
    for (int t = 0; t < kTraitCount; ++t) {
        clicks.push_back(A(StepKind::RaiseTrait, t));
        clicks.push_back(A(StepKind::LowerTrait, t));
        clicks.push_back(A(StepKind::RaiseTrait, t));
    }
    for (int c = 0; detail::ValidSchool(s, c); ++c) {
        clicks.push_back(A(StepKind::BuySchool, c));
        // Raised straight after the purchase, because a school that isn't held has no knacks to
        // raise.
        for (int j = 0; j < kSchoolKnackSlots; ++j) clicks.push_back(A(StepKind::RaiseSchoolKnack, c, j));
    }
    for (int i = 0; detail::ValidSkill(s, i); ++i) {
        clicks.push_back(A(StepKind::BuySkill, i));
        for (int j = 0; j < detail::SlotCount(s.SkillTab[i]); ++j) {
            clicks.push_back(A(StepKind::RaiseKnack, i, j));
            // Lowers slots 0, 3, 6 and so on just after raising them; the other slots keep the
            // raise for the drops at the end to refund.
            if (j % 3 == 0) clicks.push_back(A(StepKind::LowerKnack, i, j));
        }
    }
    for (int a = 0; detail::ValidAdvantage(s, a); ++a) {
        for (int o = 0; detail::ValidOption(s, a, o); ++o) clicks.push_back(A(StepKind::BuyAdvantage, a, o));
    }
    clicks.push_back(A(StepKind::BuySorcery, 0));
    // Needed between the two purchases, since buying another blood while one is held is refused.
    clicks.push_back(A(StepKind::DropSorcery));
    clicks.push_back(A(StepKind::BuySorcery, 2));
    clicks.push_back(A(StepKind::TakeVirtue, 3));
    // Taken while the virtue is held, so that the step covers the refund of one arcane and the
    // credit of the other.
    clicks.push_back(A(StepKind::TakeHubris, 5));
    for (int i = kFirstLanguage; i <= kLastLanguage; ++i) {
        clicks.push_back(A(StepKind::LearnLanguage, i));
        clicks.push_back(A(StepKind::ReadWriteLanguage, i));
        // Even entries give up reading and writing here. Odd ones keep it, so that forgetting them
        // at the end has to give back both the language and that point.
        if (i % 2 == 0) clicks.push_back(A(StepKind::NoReadWriteLanguage, i));
    }
    // Every second skill this time, so skills dropped by a click of their own and skills that stay
    // are both met when everything is undone.
    drops(2);
    return clicks;
}

struct EveryClickCase {
    const char* name;
    // A function and not a ready character, for two reasons: it is called while the test runs
    // instead of when the table is built, and again at the end for a character to compare with. It
    // has to give the same character each time.
    std::function<Character()> character;
    // Kinds the rules refuse on this character, every time.
    std::vector<StepKind> refused;
};

// The builder fills the state in place and returns the texts separately, so they are copied over
// by hand.
Character FullCharacter() {
    Character full;
    const SheetTexts texts = bench::BuildFullCharacter(full.State);
    full.Name = texts.Name;
    full.Player = texts.Player;
    full.Arcane = texts.Arcane;
    return full;
}

// Uses the shipped rules instead of the small fixture, so that the clicks run over the real
// tables. The session is temporary; the character is returned by value and outlives it.
Character NewWithShippedRules(int nation) {
    Session fresh;
    EXPECT_TRUE(fresh.New(NewChoices{nation, false, 3}, bench::ShippedRulesPath()).Ok());
    return fresh.Current();
}

void PrintTo(const EveryClickCase& c, std::ostream* os) { *os << c.name; }

// Answers the pickers with the knacks that stand lowest, and asks the session for prices while
// they or a message are open, as a sheet behind them could.
class PricingHost final : public Host {
public:
    // Reads the session's state at once, so the session has to be opened before the host is made,
    // and it must outlive the host because a reference to it is kept.
    explicit PricingHost(const Session& session) : session_(session), picker_(session.State()) {}
    // Runs while Play is still under way. Prices are asked before the message is passed on, when
    // the character may be halfway through a purchase.
    void ShowMessage(const std::string& text) override {
        AskPrices();
        picker_.ShowMessage(text);
    }
    // The same interruption at the other point where the rules call out, before the knacks are
    // picked.
    void PickKnacks(KnackPicker& picker) override {
        AskPrices();
        picker_.PickKnacks(picker);
    }

private:
    // The prices themselves don't matter and are thrown away. What counts is that working them out
    // must not disturb the click in progress; if it did, the test's undo or comparison would fail.
    void AskPrices() {
        const CharacterState& s = session_.State();
        // Every seventh advantage, 0, 7, 14 and so on, as this runs for each message and each
        // picker.
        for (int a = 0; detail::ValidAdvantage(s, a); a += 7) (void)session_.Price(A(StepKind::BuyAdvantage, a, 0));
        (void)session_.Price(A(StepKind::RaiseKnack, 0, 0));
        (void)session_.Price(A(StepKind::RaiseTrait, 0));
    }

    const Session& session_;
    bench::PickLowestHost picker_;
};

class EveryClickOfEveryKind : public ::testing::TestWithParam<EveryClickCase> {};

// A click changes only what its kind's rules write; the step recorded must hold all of it, and the
// session's own copy of the character must follow every step, undone and redone, or a later step
// would be found against the wrong bytes.
TEST_P(EveryClickOfEveryKind, UndoGivesBackTheCharacterBeforeAndRedoTheOneAfter) {
    Session session;
    // Opened without a budget, since the character doesn't come from New. The host below needs the
    // session already open.
    session.Open(GetParam().character(), std::nullopt);
    PricingHost host(session);
    // One counter for each kind of step. The size relies on NoReadWriteLanguage being the last
    // kind; a kind added after it would be counted outside the array.
    std::array<int, static_cast<int>(StepKind::NoReadWriteLanguage) + 1> changed{};
    int clicks = 0;
    for (const Action& click : EveryClick(session.State())) {
        const Character before = session.Current();
        // Asked before the click, while the character is the one the price applies to. Empty when
        // the click can't be played.
        const std::optional<int> price = session.Price(click);
        ASSERT_EQ(session.Current(), before) << "a price changed the character";
        const PlayResult played = session.Play(click, host);
        // Named from the state before the click and used to label failures, since the list has far
        // too many clicks to find one by its number.
        const std::string step = StepName(before.State, click.Kind, click.Index, click.Sub);
        if (played.Status != PlayStatus::Changed) {
            // Covers refused clicks and those without effect alike: neither may leave a partial
            // change behind.
            ASSERT_EQ(session.Current(), before) << step;
            continue;
        }
        ++changed[static_cast<int>(click.Kind)];
        const Character after = session.Current();
        // When a picker was shown, the host's choice can alter the cost, which a price asked
        // beforehand could not know. The comparison is therefore made just for clicks without one.
        if (played.Pickers.empty() && price) {
            EXPECT_EQ(before.State.Points - after.State.Points, *price) << step;
        }
        // Undo and redo are checked right after each click, so a field missing from a step is
        // blamed on the click that wrote it.
        ASSERT_TRUE(session.Undo());
        ASSERT_EQ(session.Current(), before) << "undo of " << step;
        ASSERT_TRUE(session.Redo());
        ASSERT_EQ(session.Current(), after) << "redo of " << step;
        // Now and then the click stays undone, and the next one is played from there.
        if (++clicks % 5 == 0) {
            // Clicks without effect were skipped above, so this is every fifth change. The next
            // change is then recorded over a step waiting to be redone, which must be discarded.
            ASSERT_TRUE(session.Undo());
            ASSERT_EQ(session.Current(), before) << "undo of " << step;
        }
    }
    for (std::size_t kind = 0; kind < changed.size(); ++kind) {
        const auto& refused = GetParam().refused;
        // The check works both ways: a kind not listed as refused must have changed the character
        // at least once, and a listed one must not have. This also notices when the list of clicks
        // no longer reaches a kind.
        const bool never = std::find(refused.begin(), refused.end(), static_cast<StepKind>(kind)) != refused.end();
        EXPECT_EQ(changed[kind] > 0, !never)
            << "kind " << kind << " changed the character " << changed[kind] << " times";
    }
    // Taken back all the way, step by step, to the character opened.
    while (session.Undo()) {
    }
    // Reaching the start again also shows that no step was dropped on the way, because the loop
    // stops at the oldest one kept.
    EXPECT_EQ(session.Current(), GetParam().character());
}

// The full character mostly exercises the drops and refunds, the new ones the purchases. Solmera
// lists both sorcery kinds because with nothing bought there is nothing to drop either.
const EveryClickCase kEveryClickCases[] = {
    {"the_largest_character", FullCharacter, {}},
    // Solmera has no sorcery, and the only nation whose Solmeran Education reprices its knacks.
    {"a_new_character_of_solmera",
     [] { return NewWithShippedRules(kSolmera); },
     {StepKind::BuySorcery, StepKind::DropSorcery}},
    {"a_new_character_of_norrvik", [] { return NewWithShippedRules(kNorrvik); }, {}},
};

INSTANTIATE_TEST_SUITE_P(Session, EveryClickOfEveryKind, ::testing::ValuesIn(kEveryClickCases),
                         [](const ::testing::TestParamInfo<EveryClickCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- Modified, saved, undone ------------------------------------------------------------------

class SessionFiles : public ::testing::Test {
protected:
    // The folder carries the test's name, so tests of this fixture don't meet in it. It is emptied
    // first because a run that was stopped early would have left its files behind.
    void SetUp() override {
        folder_ = ::testing::TempDir() + "session-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string Path(const std::string& name) const { return folder_ + "/" + name; }

    // Writing the file and telling the session about it are separate acts. If the write fails, the
    // ASSERT returns before MarkSaved, and the session goes on counting as modified.
    void Save(Session& session, const std::string& path) {
        FileError error;
        ASSERT_TRUE(SaveCharacter(session.Current(), path, error)) << error.MessageText();
        session.MarkSaved(path);
    }

    // Binary mode keeps line ends as given. The stream is a temporary, so the file is closed and
    // complete when the statement ends.
    static void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    std::string folder_;
};

TEST_F(SessionFiles, ModifiedIsTheDifferenceFromTheCopyLastSavedOrLoaded) {
    Session session = Opened();
    EXPECT_FALSE(session.IsModified());
    EXPECT_TRUE(session.File().empty());
    EXPECT_EQ(session.Budget(), 200);

    Must(session, A(StepKind::RaiseTrait, 1));
    EXPECT_TRUE(session.IsModified());
    ASSERT_TRUE(session.Undo());
    // The character is compared with the saved copy, not flagged as touched, so undoing the single
    // change makes it unmodified again.
    EXPECT_FALSE(session.IsModified());
    ASSERT_TRUE(session.Redo());
    EXPECT_TRUE(session.IsModified());

    const std::string path = Path("Ines.sav");
    Save(session, path);
    EXPECT_FALSE(session.IsModified());
    EXPECT_EQ(session.File(), path);
    // Undone past the save, the character is no longer the saved one; redone, it is again.
    ASSERT_TRUE(session.Undo());
    EXPECT_TRUE(session.IsModified());
    ASSERT_TRUE(session.Redo());
    EXPECT_FALSE(session.IsModified());

    // Typing is no step, but it is a change.
    EXPECT_EQ(session.SetText(TextField::Name, "In\xE8s"), TextRefusal::None);
    EXPECT_TRUE(session.IsModified());
    EXPECT_FALSE(session.Steps().UndoName().empty());
    // The typed name came later but is not a step, so undo still offers the trait, and taking that
    // back leaves the name as typed.
    EXPECT_EQ(session.UndoName(), "raise Finesse");
    ASSERT_TRUE(session.Undo());
    EXPECT_EQ(session.Current().Name, "In\xE8s");

    Session loaded;
    FileError error;
    ASSERT_TRUE(loaded.Load(path, error)) << error.MessageText();
    EXPECT_FALSE(loaded.IsModified());
    EXPECT_FALSE(loaded.CanUndo());
    EXPECT_EQ(loaded.File(), path);
    // The budget belongs to the choices made for a new character; a loaded one has none.
    EXPECT_FALSE(loaded.Budget().has_value());
    // The starting 1 plus the one raise that was in place when the file was written. The undo
    // after the save doesn't reach the file.
    EXPECT_EQ(loaded.State().CaracValue[1], 2);
    // The nationality keeps the blanks that pad it, unlike the typed texts.
    EXPECT_EQ(loaded.Nationality(), "Norrvik             ");
}

TEST_F(SessionFiles, ACharacterOpenedFromNoFileIsModifiedWithAFreshHistory) {
    Session session = Opened();
    Must(session, A(StepKind::RaiseTrait, 1));
    Character found = session.Current();
    found.Name = "Found";
    session.Open(found, 120);
    // With no file behind it there is no saved copy to equal, so even an untouched character
    // counts as modified until MarkSaved.
    EXPECT_TRUE(session.IsModified());
    EXPECT_FALSE(session.CanUndo());
    EXPECT_TRUE(session.File().empty());
    EXPECT_EQ(session.Budget(), 120);
    // The budget handed to Open also has to reach the account, or the breakdown would be drawn
    // against the old 200.
    EXPECT_EQ(session.Account().Budget, 120);
    EXPECT_EQ(session.Content().Name, "Found");
    session.MarkSaved(Path("Found.sav"));
    EXPECT_FALSE(session.IsModified());
}

TEST_F(SessionFiles, AFailedLoadOrNewChangesNothing) {
    Session session = Opened();
    const std::string path = Path("Ines.sav");
    Must(session, A(StepKind::RaiseTrait, 1));
    Save(session, path);
    // Played after the save, so the session has a file, an undo step and an unsaved change at
    // once. All of these would be lost if a failed load cleared the session before reading.
    Must(session, A(StepKind::RaiseTrait, 2));
    const Character before = session.Current();

    std::string bytes;
    FileError error;
    ASSERT_TRUE(WriteSaveBytes(session.Current(), bytes, error));
    // The first half of a valid file: it begins correctly and fails partway through, when some of
    // the character may already have been read.
    Write(Path("cut.sav"), bytes.substr(0, bytes.size() / 2));
    EXPECT_FALSE(session.Load(Path("cut.sav"), error));
    EXPECT_FALSE(error.What.empty());
    EXPECT_FALSE(session.Load(Path("none.sav"), error));
    // The rules file is missing, so New has to find that out before it gives up the open
    // character.
    EXPECT_FALSE(session.New(NewChoices{kNorrvik, true, 1}, Path("none.ini")).Ok());

    EXPECT_EQ(session.Current(), before);
    EXPECT_EQ(session.File(), path);
    EXPECT_EQ(session.Budget(), 200);
    // The step on top is still the unsaved one, which shows that the history was kept as well as
    // the character.
    EXPECT_EQ(session.UndoName(), "raise Wits");
    EXPECT_TRUE(session.IsModified());
}

TEST(Session, TextsTheFilesCannotKeepAreRefused) {
    struct TextCase {
        const char* name;
        std::string text;
        TextRefusal refusal;
    };
    // The two long texts lie on either side of the limit: exactly kMaxSheetTextLength characters
    // are accepted, one more is refused. A refused text is neither shortened nor partly stored.
    const TextCase cases[] = {
        {"plain", "Ines Varga", TextRefusal::None},
        {"accented", "In\xE8s", TextRefusal::None},
        {"longest", std::string(kMaxSheetTextLength, 'x'), TextRefusal::None},
        {"one_too_long", std::string(kMaxSheetTextLength + 1, 'x'), TextRefusal::TooLong},
        {"double_quote", "Ines \"the Blade\"", TextRefusal::DoubleQuote},
    };
    for (const TextField field : {TextField::Name, TextField::Player, TextField::Arcane, TextField::Nationality}) {
        for (const TextCase& c : cases) {
            // A new session for each pair of field and text, so that a text accepted earlier can't
            // hide a later failure.
            Session session = Opened();
            const SheetTexts before = session.Texts();
            EXPECT_EQ(session.SetText(field, c.text), c.refusal) << c.name;
            const SheetTexts after = session.Texts();
            const std::string& kept = field == TextField::Name     ? after.Name
                                      : field == TextField::Player ? after.Player
                                      : field == TextField::Arcane ? after.Arcane
                                                                   : after.Nationality;
            if (c.refusal == TextRefusal::None) {
                EXPECT_EQ(kept, c.text) << c.name;
            } else {
                // All the texts are compared, not just the one aimed at, to show that the refusal
                // didn't spill into another field.
                EXPECT_EQ(after, before) << c.name;
            }
        }
    }
}

TEST(Session, PriceIsWhatTheClickCostsNowAndChangesNothing) {
    Session session = Opened();
    // A reference into the session and not a copy, so it follows the steps played further down.
    const CharacterState& s = session.State();
    const int lamp = SkillNamed(s, "Lamplighting");
    struct PriceCase {
        const char* name;
        Action action;
        // Empty means that the click can't be played or the rules refuse it. That differs from 0,
        // a click that is allowed but has no effect. Credits are negative, as with the hubris.
        std::optional<int> price;
    };
    const std::vector<PriceCase> before = {
        {"trait", A(StepKind::RaiseTrait, 0), 8},
        {"trait_at_its_lowest", A(StepKind::LowerTrait, 0), 0},
        {"skill", A(StepKind::BuySkill, lamp), 2},
        {"skill_with_a_picker", A(StepKind::BuySkill, SkillNamed(s, "Pike Drill")), 2},
        {"skill_not_held", A(StepKind::DropSkill, lamp), std::nullopt},
        // 25 and 35, the skills included; each school knack's first rank is charged at its price
        // and credited 3: Tollbridge has one basic knack (1 point), Lantern Guard two.
        {"school_of_its_nation", A(StepKind::BuySchool, SchoolNamed(s, "Tollbridge")), 25 - 2},
        {"school_of_another_nation", A(StepKind::BuySchool, SchoolNamed(s, "Lantern Guard")), 35 - 2 - 2},
        {"sorcery", A(StepKind::BuySorcery, 2), 20},
        {"virtue", A(StepKind::TakeVirtue, 0), 10},
        {"hubris", A(StepKind::TakeHubris, 0), -10},
        {"advantage_of_another_nation", A(StepKind::BuyAdvantage, AdvantageNamed(s, "Skarnel"), 1), std::nullopt},
    };
    const Character unchanged = session.Current();
    for (const PriceCase& c : before) EXPECT_EQ(session.Price(c.action), c.price) << c.name;
    EXPECT_EQ(session.Current(), unchanged);
    // A price may be found by trying the click out, so besides the character the history must show
    // no trace of it.
    EXPECT_FALSE(session.CanUndo());

    Must(session, A(StepKind::BuySkill, lamp));
    // The same 2 points the skill cost, now negative because dropping pays them back.
    EXPECT_EQ(session.Price(A(StepKind::DropSkill, lamp)), -2);
    Must(session, A(StepKind::RaiseKnack, lamp, 0));
    EXPECT_EQ(session.Price(A(StepKind::LowerKnack, lamp, 0)), -1);
    // 2 for the skill and 1 for the rank just raised: dropping refunds both, and the price follows
    // what is held at the moment.
    EXPECT_EQ(session.Price(A(StepKind::DropSkill, lamp)), -3);
}

TEST(Session, TheBreakdownAddsUpToTheBudget) {
    Session session = Opened();
    Must(session, A(StepKind::RaiseTrait, 0));
    Must(session, A(StepKind::BuySkill, SkillNamed(session.State(), "Lamplighting")));
    const PointsAccount account = session.Account();
    EXPECT_EQ(account.Budget, 200);
    // 200 less 8 for the trait and 2 for the skill. The total in the breakdown is the 10 spent,
    // not the 190 left.
    EXPECT_EQ(account.Left, 190);
    EXPECT_EQ(account.Categories[SpendCategory::Traits], 8);
    EXPECT_EQ(account.Categories[SpendCategory::Skills], 2);
    const std::vector<AccountLine> lines = session.Breakdown();
    // Fatal, because calling back() on an empty list is undefined.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().Name, "total");
    EXPECT_EQ(lines.back().Points, 10);
    EXPECT_EQ(session.Content().Points, account);
}

// ---- The output guard -------------------------------------------------------------------------

TEST_F(SessionFiles, OutputsAreRefusedOverTheCharactersFileAndOverAnySaveFile) {
    Session session = Opened();
    const std::string ines = Path("Ines.sav");
    Save(session, ines);
    const std::string other = Path("Other.sav");
    Save(session, other);  // now the file last saved to
    FileError error;
    // Makes Ines the character's own file again. Other is then refused for what it contains and
    // not for being in use, which is why its message differs.
    ASSERT_TRUE(session.Load(ines, error)) << error.MessageText();

    // Both links reach the same file under another name, so comparing paths as text would let the
    // export replace the save.
    std::filesystem::create_hard_link(ines, Path("hard.txt"));
    std::filesystem::create_symlink(ines, Path("link.txt"));
    Write(Path("notes.txt"), "Nom : Ines\r\n");
    // Named like a save but empty: the contents decide and not the ending, so it may be
    // overwritten.
    Write(Path("empty.sav"), "");
    // Opening a pipe to read it normally waits until someone writes. The check must recognise it
    // without doing so, or the test would hang here instead of failing.
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);

    struct GuardCase {
        const char* name;
        std::string target;
        // Empty when the export may go ahead; otherwise the full message, compared word for word.
        std::optional<std::string> refusal;
    };
    const GuardCase cases[] = {
        {"the_loaded_file", ines, ines + " is the save file " + ines + " itself; the export would replace it"},
        {"a_hard_link_to_it", Path("hard.txt"),
         Path("hard.txt") + " is the save file " + ines + " itself; the export would replace it"},
        {"a_symbolic_link_to_it", Path("link.txt"),
         Path("link.txt") + " is the save file " + ines + " itself; the export would replace it"},
        {"another_save_file", other, other + " holds a saved character; the export would replace it"},
        {"a_text_file", Path("notes.txt"), std::nullopt},
        {"an_empty_file", Path("empty.sav"), std::nullopt},
        {"a_new_file", Path("new.txt"), std::nullopt},
        {"a_named_pipe_is_not_waited_for", Path("pipe"), std::nullopt},
        {"the_terminal", "-", std::nullopt},
    };
    for (const GuardCase& c : cases) EXPECT_EQ(session.OutputRefusal(c.target), c.refusal) << c.name;

    // The file last saved to counts as the character's own, whatever name reaches it.
    Save(session, Path("Third.sav"));
    // The link is made after the save, so the session can't have known this name beforehand and
    // has to find the file behind it.
    std::filesystem::create_symlink(Path("Third.sav"), Path("third-link"));
    EXPECT_EQ(session.OutputRefusal(Path("third-link")),
              Path("third-link") + " is the save file " + Path("Third.sav") + " itself; the export would replace it");
    // The free function is given the files to protect. The notes hold no saved character, so it is
    // the match with that list that refuses them.
    EXPECT_EQ(OutputRefusal(Path("notes.txt"), {Path("notes.txt")}),
              Path("notes.txt") + " is the save file " + Path("notes.txt") + " itself; the export would replace it");
    // A file that doesn't exist is not the same as itself. There is nothing there to be replaced,
    // so a new target isn't refused.
    EXPECT_FALSE(SameFile(Path("new.txt"), Path("new.txt")));
}

// ---- The history's bound ----------------------------------------------------------------------

TEST(History, PastItsBoundTheOldestStepsGoAndTheRestStillUndo) {
    Session session = Opened();
    Character c = session.Current();
    // 256 KiB, far too little for the 6000 steps recorded below.
    constexpr std::size_t kLimit = 256 * 1024;
    History history(kLimit);
    // Holds the start and the character after each step, so states[i] is the one that step i was
    // played from.
    std::vector<Character> states{c};
    constexpr int kSteps = 6000;
    for (int i = 0; i < kSteps; ++i) {
        Character next = c;
        // Down 1, then up 3, so two steps add 2 and all 6000 add 6000, well within 16 bits. Points
        // differ in each step, so there is a change to record even when the rank written is the
        // same as before.
        next.State.Points = static_cast<std::int16_t>(i % 2 == 0 ? c.State.Points - 1 : c.State.Points + 3);
        // 4 rows and 7 knacks share no factor, so the writes go round 28 different places instead
        // of repeating a few.
        next.State.SkillTab[i % 4].KnackRank[i % 7] = static_cast<std::int16_t>(i);
        ASSERT_TRUE(history.Record(c, next, "step " + std::to_string(i)));
        c = next;
        states.push_back(c);
        // Checked after each step, since the bound must hold all the time and not just at the end.
        ASSERT_LE(history.MemoryBytes(), kLimit);
    }
    ASSERT_LT(history.Size(), static_cast<std::size_t>(kSteps));
    // Together with the check above: some steps were dropped, yet a useful number was kept, so a
    // history that empties itself at the bound would fail.
    ASSERT_GT(history.Size(), 100u);
    // Every step kept undoes to the character it came from, the newest first.
    const std::size_t kept = history.Size();
    // The newest step is number 5999, so back = 1 expects "step 5999" and states[5999], the
    // character it was played from. Dropping from the wrong end would show at once.
    for (std::size_t back = 1; back <= kept; ++back) {
        ASSERT_EQ(history.UndoName(), "step " + std::to_string(kSteps - back));
        ASSERT_TRUE(history.Undo(c));
        ASSERT_EQ(c, states[states.size() - 1 - back]);
    }
    EXPECT_FALSE(history.CanUndo());
    // All the kept steps can be redone in a row, which leads back to the last character recorded.
    for (std::size_t i = 0; i < kept; ++i) ASSERT_TRUE(history.Redo(c));
    EXPECT_EQ(c, states.back());
}

TEST(History, AStepLargerThanTheBoundIsKeptAlone) {
    Session session = Opened();
    const Character start = session.Current();
    // The bound is 1024 bytes, while the name set below takes 4096 on its own, so the second step
    // can't fit whatever is dropped.
    History history(1024);
    Character small = start;
    small.State.Points = 1;
    ASSERT_TRUE(history.Record(start, small, "small"));
    Character large = small;
    large.Name = std::string(4096, 'x');
    ASSERT_TRUE(history.Record(small, large, "large"));
    // The small step is dropped to make room, but the large one stays although it is over the
    // bound. The latest click can therefore still be undone.
    EXPECT_EQ(history.Size(), 1u);
    EXPECT_EQ(history.UndoName(), "large");
    Character c = large;
    ASSERT_TRUE(history.Undo(c));
    EXPECT_EQ(c, small);
}

TEST(History, AdvanceFindsWhatChangedOutsideTheUntouchedRowsAndBringsTheCopyAlong) {
    const Character start = Opened().Current();
    struct AdvanceCase {
        const char* name;
        std::size_t first, last;  // the skills that may change; the others are untouched
        // In the first four cases this row lies within the range that may change. In the last two
        // the range is invalid, and the change at row 10 or 40 is found only if the table is
        // compared whole.
        int row;                  // the skill changed
    };
    const AdvanceCase cases[] = {
        {"the_row_said", 3, 4, 3},
        {"a_stretch_of_rows", 2, 9, 8},
        {"the_first_row", 0, 1, 0},
        {"the_last_row", kSkillCapacity - 1, kSkillCapacity, kSkillCapacity - 1},
        {"rows_past_the_table_compare_it_whole", kSkillCapacity, kSkillCapacity + 1, 10},
        {"rows_backwards_compare_it_whole", 9, 2, 40},
    };
    for (const AdvanceCase& c : cases) {
        Character after = start;
        // Changes one skill, a plain field of the state and a text outside it, so Advance has to
        // look in all three places.
        after.State.SkillTab[c.row].KnackRank[5] = 4;
        after.State.Points = 77;
        after.Player = "someone";
        Untouched untouched;
        // Names the rows that hold still, so that comparing can pass over them. The end is
        // exclusive: 3 and 4 leave just row 3 to be compared.
        untouched.AddAllBut(start, start.State.SkillTab, c.first, c.last);
        // An empty range leaves nothing out, which marks the entire advantage table as untouched.
        untouched.AddAllBut(start, start.State.AdvantageTab, 0, 0);
        History history;
        Character copy = start;
        // The copy comes in as the character before the step and goes out equal to the one after
        // it. The next step can then be compared with it without copying the whole character.
        ASSERT_TRUE(history.Advance(copy, after, "step", untouched)) << c.name;
        EXPECT_EQ(copy, after) << c.name;
        Character current = after;
        // Undo and redo are given the copy too. If it were left behind, the next step would be
        // measured from the wrong character.
        ASSERT_TRUE(history.Undo(current, copy));
        EXPECT_EQ(current, start) << c.name;
        EXPECT_EQ(copy, start) << c.name;
        ASSERT_TRUE(history.Redo(current, copy));
        EXPECT_EQ(current, after) << c.name;
        EXPECT_EQ(copy, after) << c.name;

        // A trial on the copy, put back from the character outside the untouched rows.
        copy.State.SkillTab[c.row].Cost = 9;
        copy.State.Points = 1;
        copy.Name = "trial";
        // The trial kept to the skill row that may change, Points and the name, all of them
        // outside the untouched rows, so Restore finds each one and need not look at the rest.
        History::Restore(copy, after, untouched);
        EXPECT_EQ(copy, after) << c.name;
    }
}

TEST(History, APersonsClicksAreNeverLost) {
    // Ten thousand clicks of the sheet on the session's own history: all of them kept.
    Session session = Opened();
    // Each raise is followed by a lower of the same trait, so no trait reaches a limit and every
    // click is a real step.
    for (int i = 0; i < 10000; ++i)
        Must(session, A(i % 2 == 0 ? StepKind::RaiseTrait : StepKind::LowerTrait, i % 10 / 2));
    // An exact count: a single dropped step would show. The session is made with its default
    // bound, unlike the small one given in the test of the places above.
    EXPECT_EQ(session.Steps().Size(), 10000u);
    EXPECT_EQ(session.Steps().ByteLimit(), kHistoryByteLimit);
}

}  // namespace
}  // namespace corsavia
