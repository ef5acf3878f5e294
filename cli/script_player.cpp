#include "cli/script_player.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <functional>

#include "cli/terminal.h"
#include "files/export_sheet.h"
#include "files/save_file.h"
#include "model/text.h"
#include "rules/breakdown.h"
#include "rules/rules.h"
#include "rules/scripted_host.h"
#include "rules/steps.h"

namespace corsavia::cli {

namespace {

using Sheet = ScriptPlayer::Sheet;

struct Failure {
    std::string What;
};
using Outcome = std::optional<Failure>;

// One line being played: the copy of the sheet it works on, the words after the action's name
// (as typed, UTF-8, for the error lines; and in Windows-1252, the core's own text, unless the
// action's words are paths), and what it shows. An action that is a step of the history names
// it, before playing it; the history itself is changed only by undo and redo.
struct Step {
    Sheet& sheet;
    const std::vector<std::string>& args;
    const std::vector<std::string>& texts;
    std::vector<std::string>& output;
    History& history;
    std::string name;

    void Names(StepKind kind, int index = -1, int sub = -1) { name = StepName(sheet.Char.State, kind, index, sub); }
};

constexpr int kLastNation = 6;
constexpr int kLastTrait = kTraitCount - 1;
constexpr int kLastBlood = 2;
constexpr std::array<int, 4> kBudgets = {50, 100, 200, 400};

std::string Quoted(std::string_view utf8) { return "\"" + std::string(utf8) + "\""; }

// A Windows-1252 name of the tables, trimmed and quoted for an error line.
std::string QuotedName(std::string_view cp1252) { return Quoted(Cp1252ToUtf8(TrimBlanks(cp1252))); }

void ShowMessage(Step& step, std::string_view cp1252, std::string_view path = {}) {
    step.output.push_back("message: " + ToTerminal(cp1252, path));
}

void ShowMessages(Step& step, const ScriptedHost& host) {
    for (const std::string& text : host.Messages()) ShowMessage(step, text);
}

// A click that asks the user nothing; what it shows (a refusal for the points range) is printed.
void Click(Step& step, const std::function<void(Host&)>& click) {
    ScriptedHost host;
    click(host);
    ShowMessages(step, host);
}

// A whole number lo..hi written with digits only; anything else is no number of the range.
std::optional<int> ParseIndex(std::string_view word, int lo, int hi) {
    if (word.empty() || word.size() > 6) return std::nullopt;
    for (char c : word) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    int value = 0;
    std::from_chars(word.data(), word.data() + word.size(), value);
    if (value < lo || value > hi) return std::nullopt;
    return value;
}

Failure BadNumber(const std::string& what, const std::string& word, const std::string& range) {
    return Failure{"bad " + what + " " + Quoted(word) + ": must be " + range};
}

std::string Range(int lo, int hi) { return std::to_string(lo) + ".." + std::to_string(hi); }

// ---- Finding what a line names ------------------------------------------------------------

int FindSkill(const CharacterState& state, const std::string& name) {
    for (int s = 0; s <= state.SkillUpper && s < kSkillCapacity; ++s) {
        if (state.SkillTab[s].Name.Matches(name)) return s;
    }
    return -1;
}

int FindSchool(const CharacterState& state, const std::string& name) {
    for (int s = 0; s <= state.SchoolUpper && s < kSchoolCapacity; ++s) {
        if (state.SchoolTab[s].Name.Matches(name)) return s;
    }
    return -1;
}

int FindAdvantage(const CharacterState& state, const std::string& name) {
    for (int a = 0; a <= state.AdvantageUpper && a < kAdvantageCapacity; ++a) {
        if (state.AdvantageTab[a].Name.Matches(name)) return a;
    }
    return -1;
}

int FindArcane(const std::array<FixedText<20>, kArcanaCount>& list, const std::string& name) {
    for (int i = 0; i < kArcanaCount; ++i) {
        if (list[i].Matches(name)) return i;
    }
    return -1;
}

Failure NoneNamed(const std::string& what, const std::string& utf8) {
    return Failure{"no " + what + " named " + Quoted(utf8)};
}

// ---- The knack picker ---------------------------------------------------------------------

bool Offered(const ScriptedHost::PickerOpening& opening, const std::string& name) {
    for (const std::string& line : opening.Lines) {
        if (TrimBlanks(line) == TrimBlanks(name)) return true;
    }
    return false;
}

std::string OfferedList(const ScriptedHost::PickerOpening& opening) {
    if (opening.Lines.empty()) return "it offers no knack";
    std::string list = "it offers";
    for (std::size_t i = 0; i < opening.Lines.size(); ++i) {
        list += (i == 0 ? " " : ", ") + QuotedName(opening.Lines[i]);
    }
    return list;
}

// Plays a purchase whose knack pickers are answered by `picks`, as double-clicks in order; "/"
// closes a picker early, and so does running out of picks. Fails when a pick names a line the
// picker does not show, or when picks are left once the purchase is over.
Outcome WithPicks(Step& step, std::size_t firstPick, const std::function<void(Host&)>& purchase) {
    const std::vector<std::string> picks(step.args.begin() + static_cast<std::ptrdiff_t>(firstPick), step.args.end());
    const std::vector<std::string> answers(step.texts.begin() + static_cast<std::ptrdiff_t>(firstPick),
                                           step.texts.end());
    ScriptedHost host(answers);
    purchase(host);

    for (const ScriptedHost::PickerOpening& opening : host.Openings()) {
        for (const std::string& refused : opening.Refused) {
            // A knack already picked in this opening: the picker ignores the double-click.
            if (Offered(opening, refused)) continue;
            std::string word = Cp1252ToUtf8(refused);
            for (std::size_t i = 0; i < answers.size(); ++i) {
                if (answers[i] == refused) {
                    word = picks[i];
                    break;
                }
            }
            return Failure{"the knack picker does not offer " + Quoted(word) + "; " +
                           OfferedList(opening)};
        }
    }
    if (host.PendingPicks() > 0) {
        std::string left;
        for (std::size_t i = picks.size() - host.PendingPicks(); i < picks.size(); ++i) {
            left += (left.empty() ? "" : " ") + Quoted(picks[i]);
        }
        if (host.Openings().empty()) return Failure{"picks left over: " + left + " (no knack picker opened)"};
        return Failure{"picks left over once every knack picker had closed: " + left};
    }
    ShowMessages(step, host);
    return std::nullopt;
}

// ---- Actions before any sheet -------------------------------------------------------------

Outcome PlayRules(Step& step) {
    step.sheet.RulesPath = step.args[0];
    return std::nullopt;
}

void OpenSheet(Sheet& sheet, std::string name, std::string player, std::string arcane) {
    sheet.Char.Name = std::move(name);
    sheet.Char.Player = std::move(player);
    sheet.Char.Arcane = std::move(arcane);
    sheet.Nationality = NationalityText(sheet.Char.State);
    sheet.Open = true;
}

Outcome PlayNew(Step& step) {
    NewChoices choices;
    const auto nation = ParseIndex(step.args[0], 0, kLastNation);
    if (!nation) return BadNumber("nation", step.args[0], Range(0, kLastNation));
    choices.Nation = *nation;
    const std::string& type = step.args[1];
    if (type != "pc" && type != "npc") return Failure{"bad type " + Quoted(type) + ": must be pc or npc"};
    choices.IsPC = type == "pc";
    choices.BudgetOption = 1;
    if (step.args.size() > 2) {
        // The start-up window keeps a budget selected for a player character too; it is ignored.
        int option = -1;
        for (std::size_t i = 0; i < kBudgets.size(); ++i) {
            if (step.args[2] == std::to_string(kBudgets[i])) option = static_cast<int>(i);
        }
        if (option < 0) return Failure{"bad budget " + Quoted(step.args[2]) + ": must be 50, 100, 200 or 400"};
        choices.BudgetOption = option;
    }

    const std::string& path = step.sheet.RulesPath;
    const RulesReport report = NewCharacter(step.sheet.Char.State, choices, path);
    if (report.Result == RulesReport::Outcome::Missing) {
        ShowMessage(step, report.MessageText(), path);
        return Failure{"the rules data file " + path + " is missing"};
    }
    if (!report.Ok()) return Failure{ToTerminal(report.MessageText(), path)};
    for (const RulesNotice& notice : report.Notices) ShowMessage(step, notice.Text);
    step.sheet.Budget = step.sheet.Char.State.Points;
    OpenSheet(step.sheet, {}, {}, {});
    return std::nullopt;
}

Outcome PlayLoad(Step& step) {
    const std::string& path = step.args[0];
    FileError error;
    HandOver loaded;
    if (!LoadCharacter(step.sheet.Char.State, path, error, loaded)) return Failure{ToTerminal(error.MessageText(), path)};
    step.sheet.Budget.reset();
    OpenSheet(step.sheet, loaded.LoadedName, loaded.LoadedPlayer, loaded.LoadedArcane);
    return std::nullopt;
}

// ---- The sheet's own boxes and buttons ----------------------------------------------------

Outcome PlaySave(Step& step) {
    if (auto refusal = BalanceRefusal(step.sheet.Char.State)) {
        ShowMessage(step, *refusal);
        return std::nullopt;
    }
    const std::string& path = step.args[0];
    FileError error;
    if (!SaveCharacter(step.sheet.Char.State, step.sheet.Texts(), path, error)) {
        return Failure{ToTerminal(error.MessageText(), path)};
    }
    // Written, but the replaced file could not be kept as the backup: the user should know.
    if (!error.What.empty()) ShowMessage(step, error.MessageText(), path);
    return std::nullopt;
}

Outcome PlayExport(Step& step) {
    if (auto refusal = BalanceRefusal(step.sheet.Char.State)) {
        ShowMessage(step, *refusal);
        return std::nullopt;
    }
    const std::string& path = step.args[0];
    FileError error;
    if (!ExportSheet(step.sheet.Char.State, step.sheet.Texts(), path, error)) {
        return Failure{ToTerminal(error.MessageText(), path)};
    }
    return std::nullopt;
}

// The save file cannot carry a double quote inside a text, so the sheet's boxes refuse one.
Outcome SheetText(Step& step, std::string& box, const char* what) {
    const std::string& text = step.args[0];
    if (text.find('"') != std::string::npos) {
        return Failure{"the sheet's " + std::string(what) + " box takes no double quote: " + text};
    }
    // One character is one byte of Windows-1252, which the word already is.
    if (step.texts[0].size() > kMaxSheetTextLength) {
        return Failure{"the sheet's " + std::string(what) + " box takes at most " + std::to_string(kMaxSheetTextLength) +
                       " characters; this text has " + std::to_string(step.texts[0].size())};
    }
    box = step.texts[0];
    return std::nullopt;
}

Outcome PlayName(Step& step) { return SheetText(step, step.sheet.Char.Name, "name"); }
Outcome PlayPlayer(Step& step) { return SheetText(step, step.sheet.Char.Player, "player"); }

Outcome PlayPoints(Step& step) {
    step.output.push_back("points: " + std::to_string(step.sheet.Char.State.Points));
    return std::nullopt;
}

// One line per category in the breakdown's order, "other" only when the rules made one, and the
// total that, with the points left, makes the budget.
Outcome PlayBreakdown(Step& step) {
    for (const AccountLine& line : AccountLines(AccountFor(step.sheet.Char.State, step.sheet.Budget))) {
        step.output.push_back("spent " + std::string(line.Name) + ": " + std::to_string(line.Points));
    }
    return std::nullopt;
}

// ---- Traits -------------------------------------------------------------------------------

Outcome PlayTrait(Step& step, StepKind kind, void (*button)(CharacterState&, int, Host&)) {
    const auto trait = ParseIndex(step.args[0], 0, kLastTrait);
    if (!trait) return BadNumber("trait", step.args[0], Range(0, kLastTrait));
    step.Names(kind, *trait);
    Click(step, [&](Host& host) { button(step.sheet.Char.State, *trait, host); });
    return std::nullopt;
}

Outcome PlayTraitRaise(Step& step) { return PlayTrait(step, StepKind::RaiseTrait, RaiseTrait); }
Outcome PlayTraitLower(Step& step) { return PlayTrait(step, StepKind::LowerTrait, LowerTrait); }

// ---- Skills and knacks --------------------------------------------------------------------

Outcome TakeSkill(Step& step, int& skill) {
    skill = FindSkill(step.sheet.Char.State, step.texts[0]);
    if (skill < 0) return NoneNamed("skill", step.args[0]);
    return std::nullopt;
}

Outcome PlaySkillBuy(Step& step) {
    int s = -1;
    if (auto failure = TakeSkill(step, s)) return failure;
    CharacterState& state = step.sheet.Char.State;
    if (!CanBuySkill(state, s)) {
        return Failure{"skill " + Quoted(step.args[0]) + " is already bought (Buy is disabled)"};
    }
    step.Names(StepKind::BuySkill, s);
    return WithPicks(step, 1, [&](Host& host) { BuySkill(state, s, host); });
}

Outcome PlaySkillDrop(Step& step) {
    int s = -1;
    if (auto failure = TakeSkill(step, s)) return failure;
    CharacterState& state = step.sheet.Char.State;
    if (!CanDropSkill(state, s)) {
        return Failure{"skill " + Quoted(step.args[0]) + " is not bought (Drop is disabled)"};
    }
    step.Names(StepKind::DropSkill, s);
    Click(step, [&](Host& host) { DropSkill(state, s, host); });
    return std::nullopt;
}

Outcome PlayKnack(Step& step, StepKind kind, void (*button)(CharacterState&, int, int, Host&)) {
    int s = -1;
    if (auto failure = TakeSkill(step, s)) return failure;
    CharacterState& state = step.sheet.Char.State;
    const int last = UsedUpper(state.SkillTab[s].KnackUpper, kSkillSlotCapacity);
    if (last < 0) return Failure{"skill " + Quoted(step.args[0]) + " has no knack"};
    const auto slot = ParseIndex(step.args[1], 0, last);
    if (!slot) return BadNumber("knack slot", step.args[1], Range(0, last) + " for " + Quoted(step.args[0]));
    step.Names(kind, s, *slot);
    Click(step, [&](Host& host) { button(state, s, *slot, host); });
    return std::nullopt;
}

Outcome PlayKnackRaise(Step& step) { return PlayKnack(step, StepKind::RaiseKnack, RaiseKnack); }
Outcome PlayKnackLower(Step& step) { return PlayKnack(step, StepKind::LowerKnack, LowerKnack); }

// ---- Advantages ---------------------------------------------------------------------------

Outcome TakeOption(Step& step, int& advantage, int& option) {
    const CharacterState& state = step.sheet.Char.State;
    advantage = FindAdvantage(state, step.texts[0]);
    if (advantage < 0) return NoneNamed("advantage", step.args[0]);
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
    CharacterState& state = step.sheet.Char.State;
    if (!CanBuyAdvantage(state, a, o)) {
        return Failure{"option " + std::to_string(o) + " of advantage " + Quoted(step.args[0]) +
                       " is already bought (Buy is disabled)"};
    }
    ScriptedHost host;
    step.Names(StepKind::BuyAdvantage, a, o);
    BuyAdvantageChecked(state, a, o, host);
    ShowMessages(step, host);
    return std::nullopt;
}

Outcome PlayAdvantageDrop(Step& step) {
    int a = -1;
    int o = -1;
    if (auto failure = TakeOption(step, a, o)) return failure;
    CharacterState& state = step.sheet.Char.State;
    if (!CanDropAdvantage(state, a, o)) {
        return Failure{"option " + std::to_string(o) + " of advantage " + Quoted(step.args[0]) +
                       " is not bought (Drop is disabled)"};
    }
    step.Names(StepKind::DropAdvantage, a, o);
    Click(step, [&](Host& host) { DropAdvantage(state, a, o, host); });
    return std::nullopt;
}

// ---- Schools ------------------------------------------------------------------------------

Outcome TakeSchool(Step& step, int& school) {
    school = FindSchool(step.sheet.Char.State, step.texts[0]);
    if (school < 0) return NoneNamed("school", step.args[0]);
    return std::nullopt;
}

Outcome PlaySchoolBuy(Step& step) {
    int s = -1;
    if (auto failure = TakeSchool(step, s)) return failure;
    CharacterState& state = step.sheet.Char.State;
    if (!CanBuySchool(state, s)) {
        return Failure{"school " + Quoted(step.args[0]) + " is already bought (Buy is disabled)"};
    }
    step.Names(StepKind::BuySchool, s);
    return WithPicks(step, 1, [&](Host& host) { BuySchool(state, s, host); });
}

Outcome PlaySchoolDrop(Step& step) {
    int s = -1;
    if (auto failure = TakeSchool(step, s)) return failure;
    CharacterState& state = step.sheet.Char.State;
    if (!CanDropSchool(state, s)) {
        return Failure{"school " + Quoted(step.args[0]) + " is not bought (Drop is disabled)"};
    }
    step.Names(StepKind::DropSchool, s);
    Click(step, [&](Host& host) { DropSchool(state, s, host); });
    return std::nullopt;
}

Outcome PlaySchoolRaise(Step& step) {
    int s = -1;
    if (auto failure = TakeSchool(step, s)) return failure;
    const int last = kSchoolKnackSlots - 1;
    const auto slot = ParseIndex(step.args[1], 0, last);
    if (!slot) return BadNumber("school knack slot", step.args[1], Range(0, last));
    step.Names(StepKind::RaiseSchoolKnack, s, *slot);
    Click(step, [&](Host& host) { RaiseSchoolKnack(step.sheet.Char.State, s, *slot, host); });
    return std::nullopt;
}

// ---- Sorcery ------------------------------------------------------------------------------

Outcome PlayMagicBuy(Step& step) {
    const auto blood = ParseIndex(step.args[0], 0, kLastBlood);
    if (!blood) return BadNumber("blood option", step.args[0], Range(0, kLastBlood));
    CharacterState& state = step.sheet.Char.State;
    // While sorcery is held a click on another option selects the bought one again, and Buy
    // stays disabled.
    if (!CanBuySorcery(state)) {
        return Failure{"sorcery is already bought, blood option " + std::to_string(state.MagieBlood) +
                       " (Buy is disabled)"};
    }
    ScriptedHost host;
    step.Names(StepKind::BuySorcery, *blood);
    BuySorcery(state, *blood, host);
    ShowMessages(step, host);
    return std::nullopt;
}

Outcome PlayMagicDrop(Step& step) {
    CharacterState& state = step.sheet.Char.State;
    if (!CanDropSorcery(state)) return Failure{"no sorcery is bought (Drop is disabled)"};
    step.Names(StepKind::DropSorcery);
    Click(step, [&](Host& host) { DropSorcery(state, host); });
    return std::nullopt;
}

// ---- Arcana -------------------------------------------------------------------------------

Outcome PlayArcane(Step& step, ArcaneList list) {
    CharacterState& state = step.sheet.Char.State;
    const bool virtue = list == ArcaneList::Vertus;
    const int row = FindArcane(virtue ? state.VertusTab : state.TraversTab, step.texts[0]);
    if (row < 0) return NoneNamed(virtue ? "virtue" : "hubris", step.args[0]);
    step.Names(ArcaneStep(list), row);
    Click(step, [&](Host& host) { step.sheet.Char.Arcane = TakeArcane(state, list, row, host); });
    return std::nullopt;
}

Outcome PlayArcaneVirtue(Step& step) { return PlayArcane(step, ArcaneList::Vertus); }
Outcome PlayArcaneHubris(Step& step) { return PlayArcane(step, ArcaneList::Travers); }

Outcome PlayArcaneNone(Step& step) {
    step.Names(StepKind::TakeNoArcane);
    Click(step, [&](Host& host) {
        if (TakeNoArcane(step.sheet.Char.State, host)) step.sheet.Char.Arcane.clear();
    });
    return std::nullopt;
}

// ---- Languages ----------------------------------------------------------------------------

Outcome PlayLanguage(Step& step, bool readWrite) {
    const auto entry = ParseIndex(step.args[0], kFirstLanguage, kLastLanguage);
    if (!entry) return BadNumber("language", step.args[0], Range(kFirstLanguage, kLastLanguage));
    const std::string& how = step.args[1];
    if (how != "on" && how != "off") return Failure{"bad box state " + Quoted(how) + ": must be on or off"};
    const bool ticked = how == "on";
    CharacterState& state = step.sheet.Char.State;
    if (!(readWrite ? CanTickReadWrite(state, *entry, ticked) : CanTickLanguage(state, *entry, ticked))) {
        return Failure{std::string(readWrite ? "the R/W box of " : "the box of ") + "language " +
                       std::to_string(*entry) + " (" + Cp1252ToUtf8(state.LanguageTab[*entry].Name) +
                       ") is already " + (ticked ? "ticked" : "unticked")};
    }
    if (readWrite) {
        step.Names(ticked ? StepKind::ReadWriteLanguage : StepKind::NoReadWriteLanguage, *entry);
        Click(step, [&](Host& host) { ClickReadWrite(state, *entry, ticked, host); });
    } else {
        step.Names(ticked ? StepKind::LearnLanguage : StepKind::ForgetLanguage, *entry);
        Click(step, [&](Host& host) { ClickLanguage(state, *entry, ticked, host); });
    }
    return std::nullopt;
}

Outcome PlayLanguageKnown(Step& step) { return PlayLanguage(step, false); }
Outcome PlayLanguageReadWrite(Step& step) { return PlayLanguage(step, true); }

// ---- Undo and redo ------------------------------------------------------------------------

// As the sheet's buttons: nothing to undo or redo does nothing.
Outcome PlayUndo(Step& step) {
    step.history.Undo(step.sheet.Char);
    return std::nullopt;
}

Outcome PlayRedo(Step& step) {
    step.history.Redo(step.sheet.Char);
    return std::nullopt;
}

// ---- Words the core cannot keep -----------------------------------------------------------

std::string HexBytes(std::string_view bytes) {
    std::string hex;
    for (const char c : bytes) {
        char escape[5];
        std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
        hex += escape;
    }
    return hex;
}

// Why a script word cannot become the core's Windows-1252 text. The bytes that are no UTF-8 are
// shown as escapes: printed raw they would only show as replacement characters.
std::string Unconvertible(const std::string& word, const Cp1252Refusal& refusal) {
    const std::string_view bad = std::string_view(word).substr(refusal.Offset, refusal.Length);
    if (refusal.InvalidUtf8) {
        const std::string shown = word.substr(0, refusal.Offset) + HexBytes(bad) +
                                  word.substr(refusal.Offset + refusal.Length);
        return "the word " + Quoted(shown) + " is not UTF-8 text: the bytes " + HexBytes(bad) + " are no character";
    }
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(refusal.CodePoint));
    return "the word " + Quoted(word) + " holds " + Quoted(bad) + " (" + code +
           "), which Windows-1252 lacks: the sheet and its files cannot keep it";
}

// ---- The table of actions -----------------------------------------------------------------

struct Action {
    const char* name;  // one word, or a group word and a verb
    const char* usage;
    std::size_t minArgs;
    std::size_t maxArgs;
    bool needsSheet;
    // Its words name files: handed to the system as they are, whatever their characters, and
    // never part of the character.
    bool pathWords;
    Outcome (*play)(Step&);
};

constexpr std::size_t kAny = 1000;

const std::array kActions = {
    Action{"rules", "rules PATH", 1, 1, false, true, PlayRules},
    Action{"new", "new NATION pc|npc [BUDGET]", 2, 3, false, false, PlayNew},
    Action{"load", "load PATH", 1, 1, false, true, PlayLoad},
    Action{"save", "save PATH", 1, 1, true, true, PlaySave},
    Action{"export", "export PATH", 1, 1, true, true, PlayExport},
    Action{"name", "name TEXT", 1, 1, true, false, PlayName},
    Action{"player", "player TEXT", 1, 1, true, false, PlayPlayer},
    Action{"points", "points", 0, 0, true, false, PlayPoints},
    Action{"breakdown", "breakdown", 0, 0, true, false, PlayBreakdown},
    Action{"trait raise", "trait raise I", 1, 1, true, false, PlayTraitRaise},
    Action{"trait lower", "trait lower I", 1, 1, true, false, PlayTraitLower},
    Action{"skill buy", "skill buy NAME [PICK...]", 1, kAny, true, false, PlaySkillBuy},
    Action{"skill drop", "skill drop NAME", 1, 1, true, false, PlaySkillDrop},
    Action{"knack raise", "knack raise SKILL SLOT", 2, 2, true, false, PlayKnackRaise},
    Action{"knack lower", "knack lower SKILL SLOT", 2, 2, true, false, PlayKnackLower},
    Action{"advantage buy", "advantage buy NAME OPTION", 2, 2, true, false, PlayAdvantageBuy},
    Action{"advantage drop", "advantage drop NAME OPTION", 2, 2, true, false, PlayAdvantageDrop},
    Action{"school buy", "school buy NAME [PICK...]", 1, kAny, true, false, PlaySchoolBuy},
    Action{"school drop", "school drop NAME", 1, 1, true, false, PlaySchoolDrop},
    Action{"school raise", "school raise NAME SLOT", 2, 2, true, false, PlaySchoolRaise},
    Action{"magic buy", "magic buy K", 1, 1, true, false, PlayMagicBuy},
    Action{"magic drop", "magic drop", 0, 0, true, false, PlayMagicDrop},
    Action{"arcane virtue", "arcane virtue NAME", 1, 1, true, false, PlayArcaneVirtue},
    Action{"arcane hubris", "arcane hubris NAME", 1, 1, true, false, PlayArcaneHubris},
    Action{"arcane none", "arcane none", 0, 0, true, false, PlayArcaneNone},
    Action{"language known", "language known I on|off", 2, 2, true, false, PlayLanguageKnown},
    Action{"language rw", "language rw I on|off", 2, 2, true, false, PlayLanguageReadWrite},
    Action{"undo", "undo", 0, 0, true, false, PlayUndo},
    Action{"redo", "redo", 0, 0, true, false, PlayRedo},
};

// The verbs of a group word, for the error line of a group word alone or with a wrong verb.
std::string VerbsOf(const std::string& group) {
    std::string verbs;
    const std::string prefix = group + " ";
    for (const Action& action : kActions) {
        const std::string name = action.name;
        if (name.rfind(prefix, 0) != 0) continue;
        verbs += (verbs.empty() ? "" : ", ") + name.substr(prefix.size());
    }
    return verbs;
}

std::string GroupOf(const Action& action) {
    const std::string name = action.name;
    return name.substr(0, name.find(' '));
}

}  // namespace

std::string ScriptActionsHelp() {
    // The actions of one group word share a line; the others are set three to a line.
    constexpr std::size_t kColumn = 30;
    constexpr std::size_t kPerLine = 3;
    std::string help;
    std::string line;
    std::size_t inLine = 0;
    std::string lineGroup;
    auto endLine = [&] {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (!line.empty()) help += "  " + line + "\n";
        line.clear();
        inLine = 0;
    };
    for (const Action& action : kActions) {
        const std::string group = GroupOf(action);
        const bool grouped = !VerbsOf(group).empty();
        if (inLine == kPerLine || (inLine > 0 && (grouped || !lineGroup.empty()) && group != lineGroup)) endLine();
        lineGroup = grouped ? group : std::string();
        std::string usage = action.usage;
        usage.resize(std::max(usage.size() + 2, kColumn), ' ');
        line += usage;
        ++inLine;
    }
    endLine();
    return help;
}

std::string NationalityText(const CharacterState& state) {
    if (state.NationIndex < 0 || state.NationIndex >= kNationCapacity) return {};
    return state.NationTab[state.NationIndex].Name.Raw();
}

ScriptPlayer::ScriptPlayer(const CliOptions& options) { sheet_.RulesPath = options.RulesPath; }

PlayResult ScriptPlayer::Play(const std::vector<std::string>& words) {
    PlayResult result;
    if (words.empty()) return result;

    const Action* action = nullptr;
    std::size_t nameWords = 1;
    for (const Action& candidate : kActions) {
        const std::string name = candidate.name;
        if (name == words[0]) {
            action = &candidate;
            nameWords = 1;
            break;
        }
        if (words.size() > 1 && name == words[0] + " " + words[1]) {
            action = &candidate;
            nameWords = 2;
            break;
        }
    }
    if (action == nullptr) {
        const std::string verbs = VerbsOf(words[0]);
        if (verbs.empty()) {
            result.Error = ForTerminal("unknown action " + Quoted(words[0]));
        } else if (words.size() == 1) {
            result.Error = Quoted(words[0]) + " needs one of: " + verbs;
        } else {
            result.Error = ForTerminal("unknown action " + Quoted(words[0] + " " + words[1]) + "; " + words[0] +
                                       " takes one of: " + verbs);
        }
        return result;
    }

    const std::vector<std::string> args(words.begin() + static_cast<std::ptrdiff_t>(nameWords), words.end());
    const std::string name = action->name;
    if (args.size() < action->minArgs || args.size() > action->maxArgs) {
        result.Error = "wrong number of words for " + name + "; usage: " + action->usage;
        return result;
    }
    if (action->needsSheet && !sheet_.Open) {
        result.Error = name + " needs a character: play new or load first";
        return result;
    }

    std::vector<std::string> texts;
    if (!action->pathWords) {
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

    Sheet next = sheet_;
    Step step{next, args, texts, result.Output, history_, {}};
    if (const Outcome failure = action->play(step)) {
        // The words in the error line are the script's: what a terminal must not obey.
        result.Error = ForTerminal(failure->What);
        return result;
    }
    // A new character starts a fresh history; a step that changed the character is recorded.
    if (name == "new" || name == "load") {
        history_.Clear();
    } else if (!step.name.empty()) {
        history_.Record(sheet_.Char, next.Char, std::move(step.name));
    }
    sheet_ = std::move(next);
    return result;
}

}  // namespace corsavia::cli
