#include "session/session.h"

#include <algorithm>
#include <array>
#include <utility>

#include "files/output_guard.h"
#include "model/text.h"
#include "rules/knack_picker.h"
#include "rules/points_guard.h"
#include "rules/scripted_host.h"
#include "rules/table_access.h"

namespace corsavia {

namespace {

// ---- The host a click plays with ----------------------------------------------------------

// Hands the click's messages and pickers to the driver's host, and keeps what was shown. With
// picks, the pickers are answered from them and the messages wait until the picks are known to
// be good: a click refused for its picks must have said nothing.
class PlayHost final : public Host {
public:
    PlayHost(Host& outer, const std::vector<std::string>& picks)
        : outer_(outer), scripted_(picks), scripted_picks_(!picks.empty()) {}

    void ShowMessage(const std::string& text) override {
        messages_.push_back(text);
        if (!scripted_picks_) outer_.ShowMessage(text);
    }

    void PickKnacks(KnackPicker& picker) override {
        if (scripted_picks_) {
            scripted_.PickKnacks(picker);
        } else {
            outer_.PickKnacks(picker);
        }
        pickers_.push_back(PickerShown{picker.Lines(), picker.NbKnackSelected()});
    }

    // Shows the messages held back while the picks were played.
    void Release() {
        if (!scripted_picks_) return;
        for (const std::string& text : messages_) outer_.ShowMessage(text);
    }

    bool ScriptedPicks() const { return scripted_picks_; }
    const ScriptedHost& Scripted() const { return scripted_; }
    const std::vector<std::string>& Messages() const { return messages_; }
    std::vector<PickerShown>& Pickers() { return pickers_; }

private:
    Host& outer_;
    ScriptedHost scripted_;
    bool scripted_picks_;
    std::vector<std::string> messages_;
    std::vector<PickerShown> pickers_;
};

// Answers every picker with its first lines and says nothing: what a click would do, unseen.
class TryHost final : public Host {
public:
    void ShowMessage(const std::string&) override { spoke = true; }
    void PickKnacks(KnackPicker& picker) override {
        for (int line = 0; !picker.Done() && line < static_cast<int>(picker.Lines().size()); ++line) picker.Pick(line);
    }
    bool spoke = false;
};

// ---- The table of steps -------------------------------------------------------------------

// The buttons of a frame that a keyboard user's next key goes to after the click: the other
// button of the pair when it is enabled, else the one pressed, else the list.
enum class Pressed { None, Buy, Drop };

struct StepRow {
    StepKind kind;
    SheetFrame frame;
    Pressed pressed;
    // What enables the button, from the state and the action's index and sub.
    bool (*can)(const CharacterState&, const Action&);
    // The click, on the character; it may set what it leaves selected.
    void (*play)(Character&, const Action&, Host&, Selection&);
};

using detail::ValidLanguage;
using detail::ValidSchool;
using detail::ValidSlot;
using detail::ValidTrait;

bool AnyTrait(const CharacterState&, const Action& a) { return ValidTrait(a.Index); }
bool AnySlot(const CharacterState& s, const Action& a) { return ValidSlot(s, a.Index, a.Sub); }
bool AnySchoolSlot(const CharacterState& s, const Action& a) {
    return ValidSchool(s, a.Index) && a.Sub >= 0 && a.Sub < kSchoolKnackSlots;
}
bool AnyArcanaRow(const CharacterState&, const Action& a) { return a.Index >= 0 && a.Index < kArcanaCount; }
bool Always(const CharacterState&, const Action&) { return true; }
bool ValidBlood(int blood) { return blood >= 0 && blood < 3; }

const std::array<StepRow, 20> kSteps = {{
    {StepKind::RaiseTrait, SheetFrame::Traits, Pressed::None, AnyTrait,
     [](Character& c, const Action& a, Host& h, Selection&) { RaiseTrait(c.State, a.Index, h); }},
    {StepKind::LowerTrait, SheetFrame::Traits, Pressed::None, AnyTrait,
     [](Character& c, const Action& a, Host& h, Selection&) { LowerTrait(c.State, a.Index, h); }},
    {StepKind::BuySkill, SheetFrame::Skills, Pressed::Buy,
     [](const CharacterState& s, const Action& a) { return CanBuySkill(s, a.Index); },
     [](Character& c, const Action& a, Host& h, Selection&) { BuySkill(c.State, a.Index, h); }},
    {StepKind::DropSkill, SheetFrame::Skills, Pressed::Drop,
     [](const CharacterState& s, const Action& a) { return CanDropSkill(s, a.Index); },
     [](Character& c, const Action& a, Host& h, Selection&) { DropSkill(c.State, a.Index, h); }},
    {StepKind::RaiseKnack, SheetFrame::Skills, Pressed::None, AnySlot,
     [](Character& c, const Action& a, Host& h, Selection&) { RaiseKnack(c.State, a.Index, a.Sub, h); }},
    {StepKind::LowerKnack, SheetFrame::Skills, Pressed::None, AnySlot,
     [](Character& c, const Action& a, Host& h, Selection&) { LowerKnack(c.State, a.Index, a.Sub, h); }},
    {StepKind::BuyAdvantage, SheetFrame::Advantages, Pressed::Buy,
     [](const CharacterState& s, const Action& a) { return CanBuyAdvantage(s, a.Index, a.Sub); },
     [](Character& c, const Action& a, Host& h, Selection& left) {
         // A purchase taken back (an advantage of another nation) leaves no option selected.
         if (!BuyAdvantageChecked(c.State, a.Index, a.Sub, h)) left.Sub = -1;
     }},
    {StepKind::DropAdvantage, SheetFrame::Advantages, Pressed::Drop,
     [](const CharacterState& s, const Action& a) { return CanDropAdvantage(s, a.Index, a.Sub); },
     [](Character& c, const Action& a, Host& h, Selection& left) {
         DropAdvantage(c.State, a.Index, a.Sub, h);
         left.Sub = -1;
     }},
    {StepKind::BuySchool, SheetFrame::Schools, Pressed::Buy,
     [](const CharacterState& s, const Action& a) { return CanBuySchool(s, a.Index); },
     [](Character& c, const Action& a, Host& h, Selection& left) {
         // The school buys its skills by selecting each in the skill list, which stays on the last.
         left.Skill = BuySchool(c.State, a.Index, h).SelectedSkill;
     }},
    {StepKind::DropSchool, SheetFrame::Schools, Pressed::Drop,
     [](const CharacterState& s, const Action& a) { return CanDropSchool(s, a.Index); },
     [](Character& c, const Action& a, Host& h, Selection& left) {
         left.Skill = DropSchool(c.State, a.Index, h).SelectedSkill;
     }},
    {StepKind::RaiseSchoolKnack, SheetFrame::Schools, Pressed::None, AnySchoolSlot,
     [](Character& c, const Action& a, Host& h, Selection&) { RaiseSchoolKnack(c.State, a.Index, a.Sub, h); }},
    {StepKind::BuySorcery, SheetFrame::Sorcery, Pressed::Buy,
     [](const CharacterState& s, const Action& a) { return ValidBlood(a.Index) && CanBuySorcery(s); },
     [](Character& c, const Action& a, Host& h, Selection&) { BuySorcery(c.State, a.Index, h); }},
    {StepKind::DropSorcery, SheetFrame::Sorcery, Pressed::Drop,
     [](const CharacterState& s, const Action&) { return CanDropSorcery(s); },
     [](Character& c, const Action&, Host& h, Selection& left) {
         DropSorcery(c.State, h);
         // Dropped, no blood option stays chosen; refused, the one held stays.
         left.Row = CanDropSorcery(c.State) ? c.State.MagieBlood : -1;
     }},
    {StepKind::TakeVirtue, SheetFrame::Arcana, Pressed::None, AnyArcanaRow,
     [](Character& c, const Action& a, Host& h, Selection&) {
         c.Arcane = TakeArcane(c.State, ArcaneList::Vertus, a.Index, h);
     }},
    {StepKind::TakeHubris, SheetFrame::Arcana, Pressed::None, AnyArcanaRow,
     [](Character& c, const Action& a, Host& h, Selection&) {
         c.Arcane = TakeArcane(c.State, ArcaneList::Travers, a.Index, h);
     }},
    {StepKind::TakeNoArcane, SheetFrame::Arcana, Pressed::None, Always,
     [](Character& c, const Action&, Host& h, Selection&) {
         // The arcane box empties with the arcane, unless that was refused.
         if (TakeNoArcane(c.State, h)) c.Arcane.clear();
     }},
    {StepKind::LearnLanguage, SheetFrame::Languages, Pressed::None,
     [](const CharacterState& s, const Action& a) { return CanTickLanguage(s, a.Index, true); },
     [](Character& c, const Action& a, Host& h, Selection&) { ClickLanguage(c.State, a.Index, true, h); }},
    {StepKind::ForgetLanguage, SheetFrame::Languages, Pressed::None,
     [](const CharacterState& s, const Action& a) { return CanTickLanguage(s, a.Index, false); },
     [](Character& c, const Action& a, Host& h, Selection&) { ClickLanguage(c.State, a.Index, false, h); }},
    {StepKind::ReadWriteLanguage, SheetFrame::Languages, Pressed::None,
     [](const CharacterState& s, const Action& a) { return CanTickReadWrite(s, a.Index, true); },
     [](Character& c, const Action& a, Host& h, Selection&) { ClickReadWrite(c.State, a.Index, true, h); }},
    {StepKind::NoReadWriteLanguage, SheetFrame::Languages, Pressed::None,
     [](const CharacterState& s, const Action& a) { return CanTickReadWrite(s, a.Index, false); },
     [](Character& c, const Action& a, Host& h, Selection&) { ClickReadWrite(c.State, a.Index, false, h); }},
}};

const StepRow* RowOf(StepKind kind) {
    for (const StepRow& row : kSteps) {
        if (row.kind == kind) return &row;
    }
    return nullptr;
}

// ---- What a click may write -----------------------------------------------------------------

// The rows of the three large tables (skills, knacks, advantages) a click of this kind leaves as
// they are, from the character it starts from: the history then compares only the rest. Each
// case follows its operation in rules/; a kind not listed compares everything.
Untouched UntouchedBy(const Character& c, const Action& a) {
    const CharacterState& s = c.State;
    Untouched u;
    // A table's rows first..last-1 may change; the rest of it does not (first == last: none may).
    auto rows = [&](const auto& table, int first, int last) {
        u.AddAllBut(c, table, static_cast<std::size_t>(first), static_cast<std::size_t>(last));
    };
    auto oneKnack = [&](int k) {
        if (detail::ValidKnack(s, k)) {
            rows(s.KnackTab, k, k + 1);
        } else {
            rows(s.KnackTab, 0, 0);
        }
    };
    // The knacks of a skill's slots, which its purchase and drop rank.
    auto skillKnacks = [&](int skill) {
        int low = kKnackCapacity;
        int high = -1;
        if (detail::ValidSkill(s, skill)) {
            const SkillRec& rec = s.SkillTab[skill];
            for (int j = 0; j < detail::SlotCount(rec); ++j) {
                if (!detail::ValidKnack(s, rec.KnackIdx[j])) continue;
                low = std::min<int>(low, rec.KnackIdx[j]);
                high = std::max<int>(high, rec.KnackIdx[j]);
            }
        }
        if (high < 0) {
            rows(s.KnackTab, 0, 0);
        } else {
            rows(s.KnackTab, low, high + 1);
        }
    };
    switch (a.Kind) {
        case StepKind::RaiseTrait:
        case StepKind::LowerTrait:
        case StepKind::BuySorcery:
        case StepKind::DropSorcery:
        case StepKind::TakeVirtue:
        case StepKind::TakeHubris:
        case StepKind::TakeNoArcane:
        case StepKind::LearnLanguage:
        case StepKind::ForgetLanguage:
        case StepKind::ReadWriteLanguage:
        case StepKind::NoReadWriteLanguage:
            rows(s.SkillTab, 0, 0);
            rows(s.KnackTab, 0, 0);
            rows(s.AdvantageTab, 0, 0);
            break;
        case StepKind::BuySkill:
        case StepKind::DropSkill:
            rows(s.SkillTab, a.Index, a.Index + 1);
            skillKnacks(a.Index);
            rows(s.AdvantageTab, 0, 0);
            break;
        case StepKind::RaiseKnack:
        case StepKind::LowerKnack:
            rows(s.SkillTab, a.Index, a.Index + 1);
            oneKnack(detail::ValidSlot(s, a.Index, a.Sub) ? s.SkillTab[a.Index].KnackIdx[a.Sub] : -1);
            rows(s.AdvantageTab, 0, 0);
            break;
        case StepKind::BuySchool:
        case StepKind::DropSchool: {
            // The school buys or drops its two skills, which rank their knacks and its own.
            int low = kSkillCapacity;
            int high = -1;
            if (ValidSchool(s, a.Index)) {
                for (int i = 0; i < kSchoolSkillSlots; ++i) {
                    const int n = s.SchoolTab[a.Index].SkillIdx[i];
                    if (!detail::ValidSkill(s, n)) continue;
                    low = std::min(low, n);
                    high = std::max(high, n);
                }
            }
            if (high < 0) {
                rows(s.SkillTab, 0, 0);
            } else {
                rows(s.SkillTab, low, high + 1);
            }
            rows(s.AdvantageTab, 0, 0);
            break;
        }
        case StepKind::BuyAdvantage:
        case StepKind::DropAdvantage:
            // An advantage's rule may reprice skills, knacks, languages and traits anywhere; of
            // the advantages, only the option bought or dropped changes.
            rows(s.AdvantageTab, a.Index, a.Index + 1);
            break;
        case StepKind::RaiseSchoolKnack:
            rows(s.SkillTab, 0, 0);
            oneKnack(ValidSchool(s, a.Index) && a.Sub >= 0 && a.Sub < kSchoolKnackSlots
                         ? s.SchoolTab[a.Index].KnackIdx[a.Sub]
                         : -1);
            rows(s.AdvantageTab, 0, 0);
            break;
        default:
            break;
    }
    return u;
}

// The frame's Buy and Drop as the refresh will enable them for what the click left selected.
bool BuyEnabled(const CharacterState& s, SheetFrame frame, const Selection& left) {
    switch (frame) {
        case SheetFrame::Skills:
            return CanBuySkill(s, left.Row);
        case SheetFrame::Advantages:
            return CanBuyAdvantage(s, left.Row, left.Sub);
        case SheetFrame::Schools:
            return CanBuySchool(s, left.Row);
        case SheetFrame::Sorcery:
            return ValidBlood(left.Row) && CanBuySorcery(s);
        default:
            return false;
    }
}

bool DropEnabled(const CharacterState& s, SheetFrame frame, const Selection& left) {
    switch (frame) {
        case SheetFrame::Skills:
            return CanDropSkill(s, left.Row);
        case SheetFrame::Advantages:
            return CanDropAdvantage(s, left.Row, left.Sub);
        case SheetFrame::Schools:
            return CanDropSchool(s, left.Row);
        case SheetFrame::Sorcery:
            return CanDropSorcery(s);
        default:
            return false;
    }
}

FocusOn FocusAfter(const CharacterState& s, const StepRow& row, const Selection& left) {
    if (row.pressed == Pressed::None) return FocusOn::Stay;
    const bool buy = BuyEnabled(s, row.frame, left);
    const bool drop = DropEnabled(s, row.frame, left);
    const bool pressedBuy = row.pressed == Pressed::Buy;
    if (pressedBuy ? drop : buy) return pressedBuy ? FocusOn::Drop : FocusOn::Buy;
    if (pressedBuy ? buy : drop) return pressedBuy ? FocusOn::Buy : FocusOn::Drop;
    return FocusOn::List;
}

bool Offered(const PickerShown& picker, const std::string& name) {
    for (const std::string& line : picker.Lines) {
        if (TrimBlanks(line) == TrimBlanks(name)) return true;
    }
    return false;
}

constexpr const char* kNoCharacter = "No character is open";

// Marks a click as playing while it is in scope.
class Playing {
public:
    explicit Playing(bool& flag) : flag_(flag) { flag_ = true; }
    ~Playing() { flag_ = false; }
    Playing(const Playing&) = delete;
    Playing& operator=(const Playing&) = delete;

private:
    bool& flag_;
};

}  // namespace

// ---- Opening a character --------------------------------------------------------------------

void Session::Start(std::optional<int> budget, std::string file, bool saved) {
    budget_ = budget;
    nationality_ = current_.NationName();
    file_ = std::move(file);
    before_ = current_;
    saved_ = current_;
    savedValid_ = saved;
    history_.Clear();
    places_.clear();
    done_ = 0;
    open_ = true;
}

void Session::Recorded(const Selection& where) {
    places_.resize(done_);
    places_.push_back(where);
    while (places_.size() > history_.Size()) places_.pop_front();
    done_ = places_.size();
}

RulesReport Session::New(const NewChoices& choices, const std::string& rulesPath) {
    Character next;
    next.State = current_.State;
    RulesReport report = NewCharacter(next.State, choices, rulesPath);
    if (!report.Ok()) return report;
    current_ = std::move(next);
    Start(current_.State.Points, {}, true);
    return report;
}

bool Session::Load(const std::string& path, FileError& error) {
    // The reader starts from the character in place, as the sheet's Load does.
    Character next = current_;
    if (!LoadCharacter(next, path, error)) return false;
    current_ = std::move(next);
    Start(std::nullopt, path, true);
    return true;
}

void Session::Open(const Character& character, std::optional<int> budget) {
    current_ = character;
    Start(budget, {}, false);
}

// ---- Clicks -------------------------------------------------------------------------------

bool Session::CanPlay(const Action& action) const {
    const StepRow* row = RowOf(action.Kind);
    return open_ && row != nullptr && row->can(current_.State, action);
}

PlayResult Session::Play(const Action& action, Host& host) {
    PlayResult result;
    const StepRow* row = RowOf(action.Kind);
    result.Selected =
        Selection{row != nullptr ? row->frame : SheetFrame::Traits, action.Index, action.Sub, -1, FocusOn::Stay};
    if (!CanPlay(action)) {
        result.Status = PlayStatus::Refused;
        result.Why = PlayRefusal::Disabled;
        result.Reason = open_ ? "This button is disabled" : kNoCharacter;
        return result;
    }

    // A price asked until the step is recorded (the driver's host shows a picker or a message)
    // must leave `before_` alone.
    const Playing playing(playing_);
    // Named from the character the step starts from: a drop's name is the thing dropped.
    std::string name = StepName(current_.State, action.Kind, action.Index, action.Sub);
    const Untouched untouched = UntouchedBy(current_, action);
    // The click plays on the character itself; `before_`, equal to it until now, is what a
    // refusal puts back and what the history's step is found against.
    PlayHost playHost(host, action.Picks);
    Selection left = result.Selected;
    try {
        // Each row opens its operation first thing, on the state its copy equals: its points
        // guard starts from that copy rather than making its own.
        const detail::PointsGuard::Loan loan(current_.State, before_.State);
        row->play(current_, action, playHost, left);
    } catch (...) {
        current_ = before_;
        throw;
    }
    result.Pickers = std::move(playHost.Pickers());

    if (playHost.ScriptedPicks()) {
        // A pick the picker showed no line for, or picks no picker took: the click is taken back.
        const ScriptedHost& scripted = playHost.Scripted();
        for (std::size_t p = 0; p < scripted.Openings().size(); ++p) {
            for (const std::string& refused : scripted.Openings()[p].Refused) {
                // Double-clicking a line already picked in this opening: the picker ignores it.
                if (Offered(result.Pickers[p], refused)) continue;
                result.Pickers.resize(p + 1);
                for (std::size_t i = 0; i < action.Picks.size(); ++i) {
                    if (action.Picks[i] == refused) {
                        result.Pick = static_cast<int>(i);
                        break;
                    }
                }
                result.Status = PlayStatus::Refused;
                result.Why = PlayRefusal::PickNotOffered;
                result.Reason = "The knack picker does not offer " + std::string(TrimBlanks(refused));
                current_ = before_;
                return result;
            }
        }
        if (scripted.PendingPicks() > 0) {
            result.Pick = static_cast<int>(action.Picks.size() - scripted.PendingPicks());
            result.Status = PlayStatus::Refused;
            result.Why = PlayRefusal::PicksLeftOver;
            result.Reason = "Picks are left over once every knack picker closed";
            current_ = before_;
            return result;
        }
        playHost.Release();
    }
    result.Messages = playHost.Messages();

    // Recorded, the step also brings `before_` up to the character again.
    if (!history_.Advance(before_, current_, name, untouched)) {
        // Equal member by member, the bytes may still differ where no member lies: the character
        // goes back to the very bytes it had.
        current_ = before_;
        // The rules speak only to refuse; a click that changed nothing and said nothing was idle.
        if (!result.Messages.empty()) {
            result.Status = PlayStatus::Refused;
            result.Why = PlayRefusal::Rules;
            result.Reason = result.Messages.back();
        } else {
            result.Status = PlayStatus::Nothing;
        }
        // Refused, nothing changed: the sheet keeps what was selected, less what the click itself
        // let go (an advantage warned off leaves no option selected; for sorcery, the blood held).
        if (result.Status == PlayStatus::Refused) {
            result.Selected.Row = left.Row;
            result.Selected.Sub = left.Sub;
            return result;
        }
    } else {
        result.Status = PlayStatus::Changed;
        result.StepName = std::move(name);
    }
    left.Focus = FocusAfter(current_.State, *row, left);
    result.Selected = left;
    if (result.Status == PlayStatus::Changed) {
        // Taken back or put back, the step's frame keeps the focus, on its list where it has one.
        Selection where = result.Selected;
        where.Focus = row->pressed == Pressed::None ? FocusOn::Stay : FocusOn::List;
        Recorded(where);
    }
    return result;
}

std::optional<int> Session::Price(const Action& action) const {
    if (!CanPlay(action)) return std::nullopt;
    TryHost host;
    Selection ignored;
    if (playing_) {
        // `before_` holds what the click being played started from: the trial gets its own copy.
        Character trial = current_;
        const detail::PointsGuard::Loan loan(trial.State, current_.State);
        RowOf(action.Kind)->play(trial, action, host, ignored);
        if (host.spoke) return std::nullopt;
        return current_.State.Points - trial.State.Points;
    }
    // The trial plays on `before_`, a copy of the character already, and puts back what the
    // click may have written.
    Character& trial = before_;
    const Untouched untouched = UntouchedBy(current_, action);
    try {
        // Its guard starts from the character itself.
        const detail::PointsGuard::Loan loan(trial.State, current_.State);
        RowOf(action.Kind)->play(trial, action, host, ignored);
    } catch (...) {
        trial = current_;
        throw;
    }
    const int left = trial.State.Points;
    History::Restore(trial, current_, untouched);
    if (host.spoke) return std::nullopt;
    return current_.State.Points - left;
}

// ---- History ------------------------------------------------------------------------------

bool Session::Undo() {
    if (!history_.Undo(current_, before_)) return false;
    if (done_ > 0) --done_;
    return true;
}

bool Session::Redo() {
    if (!history_.Redo(current_, before_)) return false;
    if (done_ < places_.size()) ++done_;
    return true;
}

std::optional<Selection> Session::UndoSelection() const {
    if (!history_.CanUndo() || done_ == 0) return std::nullopt;
    return places_[done_ - 1];
}

std::optional<Selection> Session::RedoSelection() const {
    if (!history_.CanRedo() || done_ >= places_.size()) return std::nullopt;
    return places_[done_];
}

// ---- The sheet's boxes ----------------------------------------------------------------------

TextRefusal Session::CheckText(const std::string& cp1252) {
    if (cp1252.find('"') != std::string::npos) return TextRefusal::DoubleQuote;
    // One character is one byte of Windows-1252.
    if (cp1252.size() > kMaxSheetTextLength) return TextRefusal::TooLong;
    return TextRefusal::None;
}

TextRefusal Session::SetText(TextField field, const std::string& cp1252) {
    const TextRefusal refusal = CheckText(cp1252);
    if (refusal != TextRefusal::None) return refusal;
    switch (field) {
        case TextField::Name:
            current_.Name = cp1252;
            before_.Name = cp1252;
            break;
        case TextField::Player:
            current_.Player = cp1252;
            before_.Player = cp1252;
            break;
        case TextField::Arcane:
            current_.Arcane = cp1252;
            before_.Arcane = cp1252;
            break;
        case TextField::Nationality:
            nationality_ = cp1252;
            break;
    }
    return TextRefusal::None;
}

// ---- Files ----------------------------------------------------------------------------------

bool Session::IsModified() const { return !savedValid_ || current_ != saved_; }

void Session::MarkSaved(const std::string& path) {
    saved_ = current_;
    savedValid_ = true;
    file_ = path;
}

std::optional<std::string> Session::OutputRefusal(const std::string& target) const {
    std::vector<std::string> inputs;
    if (!file_.empty()) inputs.push_back(file_);
    return corsavia::OutputRefusal(target, inputs);
}

// ---- What the sheet shows -------------------------------------------------------------------

PointsAccount Session::Account() const { return AccountFor(current_.State, budget_); }

std::vector<AccountLine> Session::Breakdown() const { return AccountLines(Account()); }

SheetContent Session::Content() const { return DescribeSheet(current_.State, Texts(), budget_); }

}  // namespace corsavia
