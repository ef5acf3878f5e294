/*
 * Plays script lines one at a time on a session that lasts from line to line. The words pick a row
 * of the action table, are checked for number, for an open sheet and for characters Windows-1252
 * can hold, and then go to the row's handler in a Step. Handlers turn names and numbers into table
 * indexes, and those that buy, drop or change something on the sheet end in Click, which sends one
 * action to the session and words its refusal. Failures become the result's Error, while shown
 * lines and notes go straight into the result. The rules path persists too, so a `rules` line
 * affects later `new` and `npc` lines.
 */
#include "cli/script_player.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <string_view>

#include "cli/npc.h"
#include "cli/terminal.h"
#include "files/export_sheet.h"
#include "files/save_file.h"
#include "model/catalogues.h"
#include "model/text.h"
#include "rules/breakdown.h"
#include "rules/rules.h"
#include "rules/scripted_host.h"
#include "rules/steps.h"

namespace corsavia::cli {

namespace {

// What is a whole sentence for the error line. Play passes it through ForTerminal, so a handler
// may quote the script's words as typed. An empty Outcome means the line succeeded, even where the
// rules turned the request down with a message.
struct Failure {
    std::string What;
};
using Outcome = std::optional<Failure>;

// One line being played: the session it plays on, the words after the action's name (as typed,
// UTF-8, for the error lines; and in Windows-1252, the core's own text, unless the action's
// words are paths), and what it shows.
struct Step {
    // The members are references into the ScriptPlayer and the running Play call, so a Step must
    // not outlive that call.
    Session& session;
    // Assigning here changes the player's own path, which is how `rules` reaches later lines.
    std::string& rulesPath;
    const std::vector<std::string>& args;
    // Same order and length as args, so one index serves both. It is empty for an action whose
    // words are paths; such a handler must read args.
    const std::vector<std::string>& texts;
    std::vector<std::string>& output;
    std::vector<std::string>& notes;
};

// These upper ends are inclusive and go alike to ParseIndex and Range, so the test and the error
// line agree.
constexpr int kLastNation = 6;
constexpr int kLastTrait = kTraitCount - 1;
constexpr int kLastBlood = 2;
// The position in this list is the BudgetOption: the word 200 gives option 2. A new order would
// change what each option number means.
constexpr std::array<int, 4> kBudgets = {50, 100, 200, 400};

std::string Quoted(std::string_view utf8) { return "\"" + std::string(utf8) + "\""; }

// A Windows-1252 name of the tables, trimmed and quoted for an error line.
std::string QuotedName(std::string_view cp1252) { return Quoted(Cp1252ToUtf8(TrimBlanks(cp1252))); }

// A message is an output line and no error: the script line still succeeds unless the handler also
// returns a Failure. The text is Windows-1252 while the path is as typed, so the two reach
// ToTerminal apart.
void ShowMessage(Step& step, std::string_view cp1252, std::string_view path = {}) {
    step.output.push_back("message: " + ToTerminal(cp1252, path));
}

// A whole number lo..hi written with digits only; anything else is no number of the range.
std::optional<int> ParseIndex(std::string_view word, int lo, int hi) {
    // Six digits fit an int, so from_chars cannot overflow and its result needs no test. Leading
    // zeros count towards the limit: 000003 reads as 3, but 0000003 is refused.
    if (word.empty() || word.size() > 6) return std::nullopt;
    // from_chars alone would accept a minus sign, and would read 3x as 3 by stopping at the x.
    for (char c : word) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    int value = 0;
    std::from_chars(word.data(), word.data() + word.size(), value);
    if (value < lo || value > hi) return std::nullopt;
    return value;
}

// `range` is text and not two bounds, so a caller can add whose range it is, as in: bad knack slot
// "5": must be 0..2 for "Riding".
Failure BadNumber(const std::string& what, const std::string& word, const std::string& range) {
    return Failure{"bad " + what + " " + Quoted(word) + ": must be " + range};
}

std::string Range(int lo, int hi) { return std::to_string(lo) + ".." + std::to_string(hi); }

// ---- Finding what a line names ------------------------------------------------------------

int FindSkill(const CharacterState& state, const std::string& name) {
    // SkillUpper is an inclusive last index, so -1 makes no pass, and the capacity stops a larger
    // value. The first match wins: a later row of the same name cannot be reached by name.
    for (int s = 0; s <= state.SkillUpper && s < kSkillCapacity; ++s) {
        if (state.SkillTab[s].Name.Matches(name)) return s;
    }
    return -1;
}

// Here, as in the other searches, `name` is the word in Windows-1252, taken from texts and not
// from args, because the tables hold that encoding. -1 means no such row.
int FindSchool(const CharacterState& state, const std::string& name) {
    for (int s = 0; s <= state.SchoolUpper && s < kSchoolCapacity; ++s) {
        if (state.SchoolTab[s].Name.Matches(name)) return s;
    }
    return -1;
}

// Finds the advantage alone; which of its options is meant is a separate number that TakeOption
// reads.
int FindAdvantage(const CharacterState& state, const std::string& name) {
    for (int a = 0; a <= state.AdvantageUpper && a < kAdvantageCapacity; ++a) {
        if (state.AdvantageTab[a].Name.Matches(name)) return a;
    }
    return -1;
}

// Serves both the virtues and the hubrises, whose lists have the same type; the caller chooses
// one. The count is fixed, so no upper index from the state is needed.
int FindArcane(const std::array<FixedText<20>, kArcanaCount>& list, const std::string& name) {
    for (int i = 0; i < kArcanaCount; ++i) {
        if (list[i].Matches(name)) return i;
    }
    return -1;
}

// Wants the word from args, in UTF-8, not the Windows-1252 form the search used.
Failure NoneNamed(const std::string& what, const std::string& utf8) {
    return Failure{"no " + what + " named " + Quoted(utf8)};
}

// ---- Playing a click ----------------------------------------------------------------------

std::string OfferedList(const PickerShown& picker) {
    // Without this the sentence would break off after "it offers".
    if (picker.Lines.empty()) return "it offers no knack";
    std::string list = "it offers";
    for (std::size_t i = 0; i < picker.Lines.size(); ++i) {
        // The lines are Windows-1252 table names, hence QuotedName. Two lines A and B give: it
        // offers "A", "B".
        list += (i == 0 ? " " : ", ") + QuotedName(picker.Lines[i]);
    }
    return list;
}

// Plays one click of the sheet. Its knack pickers are answered by the words from `firstPick` on,
// as double-clicks in order; "/" closes a picker early, and so does running out of picks. A
// click the sheet would not allow fails with `disabled`; so does one whose picks name a line the
// picker does not show, or leave picks once the click is over. Otherwise its messages are shown.
Outcome Click(Step& step, Action action, const Failure& disabled, std::size_t firstPick = 0) {
    // The picks are kept twice under the same indexes: action.Picks in Windows-1252 goes to the
    // session, `picks` as typed serves the error lines.
    std::vector<std::string> picks;
    // 0 means the action takes no picks. It can serve as that mark because word 0 is the name of
    // the thing bought, so picks begin at 1 or later. The offset stays within the lists, since the
    // table demands that name for both actions that pass 1.
    if (firstPick > 0) {
        action.Picks.assign(step.texts.begin() + static_cast<std::ptrdiff_t>(firstPick), step.texts.end());
        picks.assign(step.args.begin() + static_cast<std::ptrdiff_t>(firstPick), step.args.end());
    }
    // No picks: every picker the click opens is closed at once, as a user closing its window.
    ScriptedHost host;
    // The qualified name matters: plain PlayResult is this namespace's type, the result of a
    // script line, while this one is the result of a single click.
    const corsavia::PlayResult played = step.session.Play(action, host);
    switch (played.Why) {
        case PlayRefusal::Disabled:
            return disabled;
        case PlayRefusal::PickNotOffered: {
            // Pick is an index into the picks; when it is negative there is no word to quote and a
            // question mark stands in.
            const std::string word = played.Pick >= 0 ? picks[static_cast<std::size_t>(played.Pick)] : "?";
            return Failure{"the knack picker does not offer " + Quoted(word) + "; " +
                           OfferedList(played.Pickers.back())};
        }
        case PlayRefusal::PicksLeftOver: {
            std::string left;
            // Here Pick is the first word left unused, so the rest of the list is quoted from
            // there: picks A B C with Pick 1 give "B" "C".
            for (std::size_t i = static_cast<std::size_t>(played.Pick); i < picks.size(); ++i) {
                left += (left.empty() ? "" : " ") + Quoted(picks[i]);
            }
            if (played.Pickers.empty()) return Failure{"picks left over: " + left + " (no knack picker opened)"};
            return Failure{"picks left over once every knack picker had closed: " + left};
        }
        case PlayRefusal::None:
        // A refusal by the rules is not an error of the script. Whatever messages came with it are
        // shown below and the line succeeds.
        case PlayRefusal::Rules:
            break;
    }
    for (const std::string& text : played.Messages) ShowMessage(step, text);
    // The click was allowed and a picker opened, yet nothing was bought. The line succeeds without
    // an error, so the note is what tells the user that the skill is still missing.
    if (action.Kind == StepKind::BuySkill && played.Status == PlayStatus::Nothing && !played.Pickers.empty()) {
        step.notes.push_back("no knack was picked, so skill " +
                             QuotedName(step.session.State().SkillTab[action.Index].Name.View()) + " was not bought");
    }
    return std::nullopt;
}

// -1 stands for an index the kind of click does not use. The picks start empty, and Click is the
// place that fills them.
Action Of(StepKind kind, int index = -1, int sub = -1) { return Action{kind, index, sub, {}}; }

// ---- Actions before any sheet -------------------------------------------------------------

Outcome PlayRules(Step& step) {
    // The path is only remembered; no file is opened, so a wrong one is not reported on this line.
    step.rulesPath = step.args[0];
    return std::nullopt;
}

// The words are all checked before the session is asked for a new character, so a bad one leaves
// the open sheet as it was.
Outcome PlayNew(Step& step) {
    NewChoices choices;
    const auto nation = ParseIndex(step.args[0], 0, kLastNation);
    if (!nation) return BadNumber("nation", step.args[0], Range(0, kLastNation));
    choices.Nation = *nation;
    const std::string& type = step.args[1];
    if (type != "pc" && type != "npc") return Failure{"bad type " + Quoted(type) + ": must be pc or npc"};
    choices.IsPC = type == "pc";
    // Option 1 is the second entry of kBudgets, 100 points, and holds when no budget word is
    // given.
    choices.BudgetOption = 1;
    if (step.args.size() > 2) {
        // The start-up window keeps a budget selected for a player character too; it is ignored.
        int option = -1;
        // The word must be spelled exactly like a number of the list: 0100 is refused. The test is
        // made for pc as well, so a wrong budget fails there too.
        for (std::size_t i = 0; i < kBudgets.size(); ++i) {
            if (step.args[2] == std::to_string(kBudgets[i])) option = static_cast<int>(i);
        }
        if (option < 0) return Failure{"bad budget " + Quoted(step.args[2]) + ": must be 50, 100, 200 or 400"};
        choices.BudgetOption = option;
    }

    const std::string& path = step.rulesPath;
    const RulesReport report = step.session.New(choices, path);
    // A missing file gives two lines, the report's message in the output and an error naming the
    // path. Other failures use the report's own text as the error.
    if (report.Result == RulesReport::Outcome::Missing) {
        ShowMessage(step, report.MessageText(), path);
        return Failure{"the rules data file " + path + " is missing"};
    }
    if (!report.Ok()) return Failure{ToTerminal(report.MessageText(), path)};
    // Notices accompany a report that is Ok, so they are shown and the line still succeeds.
    for (const RulesNotice& notice : report.Notices) ShowMessage(step, notice.Text);
    return std::nullopt;
}

// A random character in place of the one on the sheet, opened as New opens one: a fresh history.
Outcome PlayNpc(Step& step) {
    NpcOptions options;
    std::string error;
    // With `batch` false, `--out` and `--count` are refused: the one character goes onto the sheet
    // and not into a file. The options are read from args, as typed.
    if (!ParseNpcOptions(step.args, false, options, error)) return Failure{error};
    CliOptions where;
    where.RulesPath = step.rulesPath;
    NpcResult made;
    // The character is made apart from the session, so a failure returns before Open and the
    // current sheet stays.
    if (!MakeOneNpc(options, where, made, error)) return Failure{ToTerminal(error, ProfilePathFor(where))};
    step.session.Open(made.Made, made.Budget);
    // Nation, profile and seed are taken from the result and not from the options, where each may
    // have been left open.
    step.output.push_back("npc: " + ToTerminal(made.Made.Name) + ", " + NationName(made.Nation) + ", " +
                          ToTerminal(made.ProfileName) + ", seed " + std::to_string(made.Seed));
    return std::nullopt;
}

Outcome PlayLoad(Step& step) {
    // The word of a path action is found in args alone; texts is empty here.
    const std::string& path = step.args[0];
    FileError error;
    if (!step.session.Load(path, error)) return Failure{ToTerminal(error.MessageText(), path)};
    return std::nullopt;
}

// ---- The sheet's own boxes and buttons ----------------------------------------------------

Outcome PlaySave(Step& step) {
    // An unbalanced character is not written, yet the script line succeeds: the refusal is found
    // in the output, not in the error. The test comes before the path is looked at.
    if (auto refusal = BalanceRefusal(step.session.State())) {
        ShowMessage(step, *refusal);
        return std::nullopt;
    }
    const std::string& path = step.args[0];
    FileError error;
    if (!SaveCharacter(step.session.Current(), path, error)) {
        return Failure{ToTerminal(error.MessageText(), path)};
    }
    // Must follow a successful write, or the session would count an unwritten character as saved.
    step.session.MarkSaved(path);
    // Written, but the replaced file could not be kept as the backup: the user should know.
    if (!error.What.empty()) ShowMessage(step, error.MessageText(), path);
    return std::nullopt;
}

Outcome PlayExport(Step& step) {
    // The same test as for a save, and made first: an unbalanced sheet shows this message even if
    // the path would be refused as well.
    if (auto refusal = BalanceRefusal(step.session.State())) {
        ShowMessage(step, *refusal);
        return std::nullopt;
    }
    const std::string& path = step.args[0];
    // The export keeps no backup: over a save file it would lose a character. The sentence is
    // made of the paths as given and plain words.
    if (auto refusal = step.session.OutputRefusal(path)) return Failure{*refusal};
    FileError error;
    // No MarkSaved follows on success, because an export does not count as saving the character.
    if (!ExportSheet(step.session.Current(), step.session.Nationality(), path, error)) {
        return Failure{ToTerminal(error.MessageText(), path)};
    }
    return std::nullopt;
}

// `what` is the box's name in the error lines. Windows-1252 has one byte to a character, so the
// size of texts[0] reported below is a count of characters; in args an accented letter would count
// as two or more.
Outcome SheetText(Step& step, TextField field, const char* what) {
    switch (step.session.SetText(field, step.texts[0])) {
        case TextRefusal::None:
            return std::nullopt;
        case TextRefusal::DoubleQuote:
            return Failure{"the sheet's " + std::string(what) + " box takes no double quote: " + step.args[0]};
        case TextRefusal::TooLong:
            return Failure{"the sheet's " + std::string(what) + " box takes at most " +
                           std::to_string(kMaxSheetTextLength) + " characters; this text has " +
                           std::to_string(step.texts[0].size())};
    }
    return std::nullopt;
}

Outcome PlayName(Step& step) { return SheetText(step, TextField::Name, "name"); }
Outcome PlayPlayer(Step& step) { return SheetText(step, TextField::Player, "player"); }

Outcome PlayPoints(Step& step) {
    // With 30 points spent out of a budget of 100 this prints 70.
    step.output.push_back("points: " + std::to_string(step.session.State().Points));
    return std::nullopt;
}

// One line per category in the breakdown's order, "other" only when the rules made one, and the
// total that, with the points left, makes the budget.
Outcome PlayBreakdown(Step& step) {
    for (const AccountLine& line : step.session.Breakdown()) {
        step.output.push_back("spent " + std::string(line.Name) + ": " + std::to_string(line.Points));
    }
    return std::nullopt;
}

// ---- Traits -------------------------------------------------------------------------------

Outcome PlayTrait(Step& step, StepKind kind) {
    // Traits are counted from 0, so the last one allowed is one less than kTraitCount.
    const auto trait = ParseIndex(step.args[0], 0, kLastTrait);
    if (!trait) return BadNumber("trait", step.args[0], Range(0, kLastTrait));
    // The Failure is built before the click, as by the other callers of Click, and is used only if
    // the session answers Disabled.
    return Click(step, Of(kind, *trait), Failure{"trait " + step.args[0] + " has no button"});
}

Outcome PlayTraitRaise(Step& step) { return PlayTrait(step, StepKind::RaiseTrait); }
Outcome PlayTraitLower(Step& step) { return PlayTrait(step, StepKind::LowerTrait); }

// ---- Skills and knacks --------------------------------------------------------------------

Outcome TakeSkill(Step& step, int& skill) {
    // The search result is stored before it is tested, so `skill` is -1 whenever a Failure comes
    // back. Callers must return that Failure before using the index.
    skill = FindSkill(step.session.State(), step.texts[0]);
    if (skill < 0) return NoneNamed("skill", step.args[0]);
    return std::nullopt;
}

Outcome PlaySkillBuy(Step& step) {
    int s = -1;
    if (auto failure = TakeSkill(step, s)) return failure;
    // The closing 1 makes each word after the name a pick, in the order typed. With the name alone
    // the list of picks is empty.
    return Click(step, Of(StepKind::BuySkill, s),
                 Failure{"skill " + Quoted(step.args[0]) + " is already bought (Buy is disabled)"}, 1);
}

Outcome PlaySkillDrop(Step& step) {
    int s = -1;
    if (auto failure = TakeSkill(step, s)) return failure;
    return Click(step, Of(StepKind::DropSkill, s),
                 Failure{"skill " + Quoted(step.args[0]) + " is not bought (Drop is disabled)"});
}

Outcome PlayKnack(Step& step, StepKind kind) {
    int s = -1;
    if (auto failure = TakeSkill(step, s)) return failure;
    const CharacterState& state = step.session.State();
    // The last slot belongs to the skill, not to the table, so the skill has to be found before
    // the slot number can be judged.
    const int last = UsedUpper(state.SkillTab[s].KnackUpper, kSkillSlotCapacity);
    // Tested before the slot is read: with a last index of -1 the error line would ask for a
    // number in 0..-1.
    if (last < 0) return Failure{"skill " + Quoted(step.args[0]) + " has no knack"};
    const auto slot = ParseIndex(step.args[1], 0, last);
    if (!slot) return BadNumber("knack slot", step.args[1], Range(0, last) + " for " + Quoted(step.args[0]));
    // A slot within the range only gets as far as the session, which still decides whether its
    // button can be pressed.
    return Click(step, Of(kind, s, *slot), Failure{"skill " + Quoted(step.args[0]) + " has no such knack"});
}

Outcome PlayKnackRaise(Step& step) { return PlayKnack(step, StepKind::RaiseKnack); }
Outcome PlayKnackLower(Step& step) { return PlayKnack(step, StepKind::LowerKnack); }

// ---- Advantages ---------------------------------------------------------------------------

Outcome TakeOption(Step& step, int& advantage, int& option) {
    const CharacterState& state = step.session.State();
    advantage = FindAdvantage(state, step.texts[0]);
    if (advantage < 0) return NoneNamed("advantage", step.args[0]);
    // The range of options differs from one advantage to the next, which is why the name is
    // resolved first and then quoted beside the range.
    const int last = UsedUpper(state.AdvantageTab[advantage].OptUpper, kOptionCapacity);
    const auto parsed = ParseIndex(step.args[1], 0, last);
    if (!parsed) return BadNumber("option", step.args[1], Range(0, last) + " for " + Quoted(step.args[0]));
    option = *parsed;
    return std::nullopt;
}

Outcome PlayAdvantageBuy(Step& step) {
    int a = -1;
    int o = -1;
    if (auto failure = TakeOption(step, a, o)) return failure;
    // An option is bought and dropped on its own: its number travels as the second index of the
    // action, and the refusal names that option, not the advantage as a whole.
    return Click(step, Of(StepKind::BuyAdvantage, a, o),
                 Failure{"option " + std::to_string(o) + " of advantage " + Quoted(step.args[0]) +
                         " is already bought (Buy is disabled)"});
}

Outcome PlayAdvantageDrop(Step& step) {
    int a = -1;
    int o = -1;
    if (auto failure = TakeOption(step, a, o)) return failure;
    // The option number must be given for a drop as well, since the session is told which option
    // to release.
    return Click(step, Of(StepKind::DropAdvantage, a, o),
                 Failure{"option " + std::to_string(o) + " of advantage " + Quoted(step.args[0]) +
                         " is not bought (Drop is disabled)"});
}

// ---- Schools ------------------------------------------------------------------------------

Outcome TakeSchool(Step& step, int& school) {
    // As in TakeSkill, -1 is stored together with a Failure, so the index may be used only when
    // none is returned.
    school = FindSchool(step.session.State(), step.texts[0]);
    if (school < 0) return NoneNamed("school", step.args[0]);
    return std::nullopt;
}

Outcome PlaySchoolBuy(Step& step) {
    int s = -1;
    if (auto failure = TakeSchool(step, s)) return failure;
    // The words after the name answer the pickers as they do for a skill, but a purchase that
    // comes to nothing leaves no note here: Click writes one for BuySkill alone.
    return Click(step, Of(StepKind::BuySchool, s),
                 Failure{"school " + Quoted(step.args[0]) + " is already bought (Buy is disabled)"}, 1);
}

Outcome PlaySchoolDrop(Step& step) {
    int s = -1;
    if (auto failure = TakeSchool(step, s)) return failure;
    return Click(step, Of(StepKind::DropSchool, s),
                 Failure{"school " + Quoted(step.args[0]) + " is not bought (Drop is disabled)"});
}

Outcome PlaySchoolRaise(Step& step) {
    int s = -1;
    if (auto failure = TakeSchool(step, s)) return failure;
    // The number of slots is the same for each school, so the error line names no school. A slot
    // the school does not use passes this test, and it is the session's Disabled answer that turns
    // it into the last error below.
    const int last = kSchoolKnackSlots - 1;
    const auto slot = ParseIndex(step.args[1], 0, last);
    if (!slot) return BadNumber("school knack slot", step.args[1], Range(0, last));
    return Click(step, Of(StepKind::RaiseSchoolKnack, s, *slot),
                 Failure{"school " + Quoted(step.args[0]) + " has no such knack"});
}

// ---- Sorcery ------------------------------------------------------------------------------

Outcome PlayMagicBuy(Step& step) {
    // Takes 0, 1 or 2. The refusal further down names the option already held, read from the
    // state, and not the one asked for.
    const auto blood = ParseIndex(step.args[0], 0, kLastBlood);
    if (!blood) return BadNumber("blood option", step.args[0], Range(0, kLastBlood));
    // While sorcery is held a click on another option selects the bought one again, and Buy
    // stays disabled.
    return Click(step, Of(StepKind::BuySorcery, *blood),
                 Failure{"sorcery is already bought, blood option " + std::to_string(step.session.State().MagieBlood) +
                         " (Buy is disabled)"});
}

Outcome PlayMagicDrop(Step& step) {
    // Needs no word: the click concerns whatever sorcery is held, so both indexes stay -1.
    return Click(step, Of(StepKind::DropSorcery), Failure{"no sorcery is bought (Drop is disabled)"});
}

// ---- Arcana -------------------------------------------------------------------------------

Outcome PlayArcane(Step& step, bool virtue) {
    const CharacterState& state = step.session.State();
    // A name is looked up in the chosen list alone, so `arcane virtue` does not search the
    // hubrises. The row number means nothing without the kind of click sent with it.
    const int row = FindArcane(virtue ? state.VertusTab : state.TraversTab, step.texts[0]);
    if (row < 0) return NoneNamed(virtue ? "virtue" : "hubris", step.args[0]);
    // A row the session disables is answered in the same words as a name that is not in the list.
    return Click(step, Of(virtue ? StepKind::TakeVirtue : StepKind::TakeHubris, row),
                 NoneNamed(virtue ? "virtue" : "hubris", step.args[0]));
}

Outcome PlayArcaneVirtue(Step& step) { return PlayArcane(step, true); }
Outcome PlayArcaneHubris(Step& step) { return PlayArcane(step, false); }

Outcome PlayArcaneNone(Step& step) {
    return Click(step, Of(StepKind::TakeNoArcane), Failure{"arcane none is disabled"});
}

// ---- Languages ----------------------------------------------------------------------------

Outcome PlayLanguage(Step& step, bool readWrite) {
    // The lower end is a constant of its own and not a plain 0, so both ends go into the test and
    // into the error line.
    const auto entry = ParseIndex(step.args[0], kFirstLanguage, kLastLanguage);
    if (!entry) return BadNumber("language", step.args[0], Range(kFirstLanguage, kLastLanguage));
    // The words are compared exactly: ON or yes is refused.
    const std::string& how = step.args[1];
    if (how != "on" && how != "off") return Failure{"bad box state " + Quoted(how) + ": must be on or off"};
    const bool ticked = how == "on";
    // The word asks for a state and is no toggle. `language rw` with off becomes
    // NoReadWriteLanguage, and asking for a state the box already has comes back as Disabled,
    // which the text below words as already ticked or unticked.
    const StepKind kind = readWrite ? (ticked ? StepKind::ReadWriteLanguage : StepKind::NoReadWriteLanguage)
                                    : (ticked ? StepKind::LearnLanguage : StepKind::ForgetLanguage);
    return Click(step, Of(kind, *entry),
                 Failure{std::string(readWrite ? "the R/W box of " : "the box of ") + "language " +
                         std::to_string(*entry) + " (" + Cp1252ToUtf8(step.session.State().LanguageTab[*entry].Name) +
                         ") is already " + (ticked ? "ticked" : "unticked")});
}

Outcome PlayLanguageKnown(Step& step) { return PlayLanguage(step, false); }
Outcome PlayLanguageReadWrite(Step& step) { return PlayLanguage(step, true); }

// ---- Undo and redo ------------------------------------------------------------------------

// As the sheet's buttons: nothing to undo or redo does nothing.
Outcome PlayUndo(Step& step) {
    step.session.Undo();
    return std::nullopt;
}

Outcome PlayRedo(Step& step) {
    step.session.Redo();
    return std::nullopt;
}

// ---- Words the core cannot keep -----------------------------------------------------------

std::string HexBytes(std::string_view bytes) {
    std::string hex;
    for (const char c : bytes) {
        char escape[5];
        // Without the cast to unsigned char, a byte such as E9 would widen to FFFFFFE9 where char
        // is signed, and the array would keep only \xFF of it. Two digits give \xE9, four
        // characters that with the ending zero fill the array exactly.
        std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
        hex += escape;
    }
    return hex;
}

// Why a script word cannot become the core's Windows-1252 text. The bytes that are no UTF-8 are
// shown as escapes: printed raw they would only show as replacement characters.
std::string Unconvertible(const std::string& word, const Cp1252Refusal& refusal) {
    // Offset and Length count bytes of the UTF-8 word, not characters. `bad` is a view into `word`
    // and makes no copy.
    const std::string_view bad = std::string_view(word).substr(refusal.Offset, refusal.Length);
    if (refusal.InvalidUtf8) {
        // Only the refused bytes are replaced, so the word stays recognisable: caf followed by the
        // byte E9, with Offset 3 and Length 1, shows as caf\xE9.
        const std::string shown =
            word.substr(0, refusal.Offset) + HexBytes(bad) + word.substr(refusal.Offset + refusal.Length);
        return "the word " + Quoted(shown) + " is not UTF-8 text: the bytes " + HexBytes(bad) + " are no character";
    }
    char code[16];
    // Four digits at least, and more when the code point needs them: U+0416, but U+1F600. Even
    // eight digits would fit the array.
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(refusal.CodePoint));
    return "the word " + Quoted(word) + " holds " + Quoted(bad) + " (" + code +
           "), which Windows-1252 lacks: the sheet and its files cannot keep it";
}

// ---- The table of actions -----------------------------------------------------------------

struct ScriptAction {
    // A two-word name holds exactly one blank; GroupOf, VerbsOf and the matching in Play all split
    // or compare at it.
    const char* name;  // one word, or a group word and a verb
    const char* usage;
    // Both limits are inclusive and count the words after the name. Handlers index args up to
    // minArgs without a test of their own, so a lower minimum here needs a change in the handler
    // as well.
    std::size_t minArgs;
    std::size_t maxArgs;
    // Handlers with this set may read the session's state at once, because Play has already turned
    // the line away if no character is open.
    bool needsSheet;
    // Its words name files: handed to the system as they are, whatever their characters, and
    // never part of the character.
    bool pathWords;
    Outcome (*play)(Step&);
};

// In practice no limit, but it is compared like any other maximum: 1001 words are refused.
constexpr std::size_t kAny = 1000;

// The order of the rows is also the order of the help text and of the verbs in error lines. Rows
// of one group word must stay together, or the help would spread the group over separate lines.
const std::array kActions = {
    ScriptAction{"rules", "rules PATH", 1, 1, false, true, PlayRules},
    ScriptAction{"new", "new NATION pc|npc [BUDGET]", 2, 3, false, false, PlayNew},
    ScriptAction{"npc", "npc [OPTION...]", 0, kAny, false, false, PlayNpc},
    ScriptAction{"load", "load PATH", 1, 1, false, true, PlayLoad},
    ScriptAction{"save", "save PATH", 1, 1, true, true, PlaySave},
    ScriptAction{"export", "export PATH", 1, 1, true, true, PlayExport},
    ScriptAction{"name", "name TEXT", 1, 1, true, false, PlayName},
    ScriptAction{"player", "player TEXT", 1, 1, true, false, PlayPlayer},
    ScriptAction{"points", "points", 0, 0, true, false, PlayPoints},
    ScriptAction{"breakdown", "breakdown", 0, 0, true, false, PlayBreakdown},
    ScriptAction{"trait raise", "trait raise I", 1, 1, true, false, PlayTraitRaise},
    ScriptAction{"trait lower", "trait lower I", 1, 1, true, false, PlayTraitLower},
    ScriptAction{"skill buy", "skill buy NAME [PICK...]", 1, kAny, true, false, PlaySkillBuy},
    ScriptAction{"skill drop", "skill drop NAME", 1, 1, true, false, PlaySkillDrop},
    ScriptAction{"knack raise", "knack raise SKILL SLOT", 2, 2, true, false, PlayKnackRaise},
    ScriptAction{"knack lower", "knack lower SKILL SLOT", 2, 2, true, false, PlayKnackLower},
    ScriptAction{"advantage buy", "advantage buy NAME OPTION", 2, 2, true, false, PlayAdvantageBuy},
    ScriptAction{"advantage drop", "advantage drop NAME OPTION", 2, 2, true, false, PlayAdvantageDrop},
    ScriptAction{"school buy", "school buy NAME [PICK...]", 1, kAny, true, false, PlaySchoolBuy},
    ScriptAction{"school drop", "school drop NAME", 1, 1, true, false, PlaySchoolDrop},
    ScriptAction{"school raise", "school raise NAME SLOT", 2, 2, true, false, PlaySchoolRaise},
    ScriptAction{"magic buy", "magic buy K", 1, 1, true, false, PlayMagicBuy},
    ScriptAction{"magic drop", "magic drop", 0, 0, true, false, PlayMagicDrop},
    ScriptAction{"arcane virtue", "arcane virtue NAME", 1, 1, true, false, PlayArcaneVirtue},
    ScriptAction{"arcane hubris", "arcane hubris NAME", 1, 1, true, false, PlayArcaneHubris},
    ScriptAction{"arcane none", "arcane none", 0, 0, true, false, PlayArcaneNone},
    ScriptAction{"language known", "language known I on|off", 2, 2, true, false, PlayLanguageKnown},
    ScriptAction{"language rw", "language rw I on|off", 2, 2, true, false, PlayLanguageReadWrite},
    ScriptAction{"undo", "undo", 0, 0, true, false, PlayUndo},
    ScriptAction{"redo", "redo", 0, 0, true, false, PlayRedo},
};

// The verbs of a group word, for the error line of a group word alone or with a wrong verb.
std::string VerbsOf(const std::string& group) {
    std::string verbs;
    // The blank keeps one-word actions out: no name begins with "undo ", so the result is empty,
    // which the callers read as not being a group word.
    const std::string prefix = group + " ";
    for (const ScriptAction& action : kActions) {
        const std::string name = action.name;
        // Searching backwards from position 0 can match only at the start of the name.
        if (name.rfind(prefix, 0) != 0) continue;
        verbs += (verbs.empty() ? "" : ", ") + name.substr(prefix.size());
    }
    return verbs;
}

std::string GroupOf(const ScriptAction& action) {
    const std::string name = action.name;
    // For a one-word name find returns npos, and substr then gives the whole name.
    return name.substr(0, name.find(' '));
}

}  // namespace

// Builds the help from the table, so a new row appears without a change here. Entries gather in
// `line` until endLine moves them to `help`.
std::string ScriptActionsHelp() {
    // The actions of one group word share a line; the others are set three to a line.
    constexpr std::size_t kColumn = 30;
    constexpr std::size_t kPerLine = 3;
    std::string help;
    std::string line;
    std::size_t inLine = 0;
    std::string lineGroup;
    // Drops the padding of the last column. With nothing gathered it adds no empty line.
    auto endLine = [&] {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (!line.empty()) help += "  " + line + "\n";
        line.clear();
        inLine = 0;
    };
    for (const ScriptAction& action : kActions) {
        const std::string group = GroupOf(action);
        const bool grouped = !VerbsOf(group).empty();
        // A line ends at three entries, or when the group changes and either side has one. After
        // `breakdown`, `trait raise` starts a new line, `trait lower` joins it, and `skill buy`
        // starts the next; `undo` and `redo`, both without a group, share a line.
        if (inLine == kPerLine || (inLine > 0 && (grouped || !lineGroup.empty()) && group != lineGroup)) endLine();
        lineGroup = grouped ? group : std::string();
        std::string usage = action.usage;
        // Leaves at least two blanks between columns: a usage of 20 characters is padded to 30,
        // one of 40 becomes 42 and pushes the next entry to the right.
        usage.resize(std::max(usage.size() + 2, kColumn), ' ');
        line += usage;
        ++inLine;
    }
    // The last entries are still waiting in `line` when the loop ends.
    endLine();
    return help;
}

// Keeps its own copy of the path, so a `rules` line replaces it without touching the options.
ScriptPlayer::ScriptPlayer(const CliOptions& options) : rulesPath_(options.RulesPath) {}

// The checks run in a fixed order: known action, number of words, open character, encoding, and
// then the handler. A failed line does not end the session, and its Error may come with Output
// lines, as when `new` finds no rules file.
PlayResult ScriptPlayer::Play(const std::vector<std::string>& words) {
    PlayResult result;
    // A line without words gives an empty result and no error. What follows reads words[0], so
    // this must come first.
    if (words.empty()) return result;

    const ScriptAction* action = nullptr;
    std::size_t nameWords = 1;
    // A name of one word, or of two with one blank between them, compared in place.
    const auto namesTwo = [&](std::string_view name) {
        if (words.size() < 2) return false;
        const std::string& first = words[0];
        const std::string& second = words[1];
        // The length is compared first, which keeps the index of the blank within the name and the
        // two words from overlapping. For trait and raise the name must have 11 characters, with
        // the blank at position 5.
        return name.size() == first.size() + 1 + second.size() && name.starts_with(first) &&
               name[first.size()] == ' ' && name.ends_with(second);
    };
    for (const ScriptAction& candidate : kActions) {
        const std::string_view name = candidate.name;
        // The first match in table order wins, so a group word should not also be an action by
        // itself: placed earlier, it would take the lines meant for the verbs after it.
        if (name == words[0]) {
            action = &candidate;
            nameWords = 1;
            break;
        }
        if (namesTwo(name)) {
            action = &candidate;
            nameWords = 2;
            break;
        }
    }
    if (action == nullptr) {
        // An empty list separates a wholly unknown word from a group word that stands alone or has
        // a wrong verb.
        const std::string verbs = VerbsOf(words[0]);
        if (verbs.empty()) {
            result.Error = ForTerminal("unknown action " + Quoted(words[0]));
        } else if (words.size() == 1) {
            // The word equals a group word of the table here, so unlike the other two errors this
            // one goes out without ForTerminal.
            result.Error = Quoted(words[0]) + " needs one of: " + verbs;
        } else {
            result.Error = ForTerminal("unknown action " + Quoted(words[0] + " " + words[1]) + "; " + words[0] +
                                       " takes one of: " + verbs);
        }
        return result;
    }

    // nameWords is 2 only after a second word was matched, so the start never lies beyond the end.
    const std::vector<std::string> args(words.begin() + static_cast<std::ptrdiff_t>(nameWords), words.end());
    const std::string name = action->name;
    if (args.size() < action->minArgs || args.size() > action->maxArgs) {
        result.Error = "wrong number of words for " + name + "; usage: " + action->usage;
        return result;
    }
    if (action->needsSheet && !session_.IsOpen()) {
        result.Error = name + " needs a character: play new or load first";
        return result;
    }

    std::vector<std::string> texts;
    if (!action->pathWords) {
        // The words are all converted before the handler runs, so one that cannot be kept, even in
        // last place, leaves the character unchanged.
        for (const std::string& word : args) {
            Cp1252Refusal refusal;
            std::optional<std::string> text = Utf8ToCp1252(word, &refusal);
            if (!text) {
                result.Error = ForTerminal(Unconvertible(word, refusal));
                return result;
            }
            texts.push_back(std::move(*text));
        }
    }

    // The Step writes into the result's own lists, so lines shown before a handler fails stay in
    // the result beside the error.
    Step step{session_, rulesPath_, args, texts, result.Output, result.Notes};
    if (const Outcome failure = action->play(step)) {
        // The words in the error line are the script's: what a terminal must not obey.
        result.Error = ForTerminal(failure->What);
    }
    // Click builds its note from a table name turned into UTF-8 and no more, so the notes go
    // through ForTerminal here, where output lines had ToTerminal in the handlers that show names
    // or messages.
    for (std::string& note : result.Notes) note = ForTerminal(note);
    return result;
}

}  // namespace corsavia::cli
