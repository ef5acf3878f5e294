#pragma once
// One character being edited, as the sheet and the command-line tool both edit it. The session
// owns the character, the copy last saved or loaded (what "modified" compares with), the budget
// when New set it, the nationality box, the undo history and the file the character came from or
// was last saved to. A driver turns what the user did into an Action, asks Play, prints or
// redraws what the PlayResult says, and keeps the selection it returns; it decides no rule.
//
// Every kind of step is one row of a table: what enables it, what it does, what it is called.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "files/save_file.h"
#include "files/sheet_content.h"
#include "model/character.h"
#include "model/history.h"
#include "model/rules_file.h"
#include "rules/breakdown.h"
#include "rules/host.h"
#include "rules/rules.h"
#include "rules/steps.h"

namespace corsavia {

// One click of the sheet (or line of a script) that may be a step of the history.
//  - Index and Sub as StepKind says (rules/steps.h): the trait, skill, school, advantage, blood
//    option, arcana row or language entry; the knack slot or advantage option.
//  - The languages: LearnLanguage and ForgetLanguage tick and untick the language's box,
//    ReadWriteLanguage and NoReadWriteLanguage its reading and writing box.
//  - Picks answer the knack pickers the click opens, in order, as double-clicks on the line of
//    that name (Windows-1252, compared trimmed); "/" closes the picker it reaches. With no picks
//    the pickers are the host's to answer.
struct Action {
    StepKind Kind = StepKind::RaiseTrait;
    int Index = -1;
    int Sub = -1;
    std::vector<std::string> Picks{};
};

// The frames of the sheet, each with its list and its buttons.
enum class SheetFrame { Traits, Skills, Advantages, Schools, Sorcery, Arcana, Languages };

// Where the keyboard's next key belongs once the click is done.
enum class FocusOn {
    Stay,  // where it was: the button pressed ("+", "-", a box)
    Buy,   // the frame's Buy
    Drop,  // the frame's Drop
    List,  // the frame's list (for sorcery: the blood options)
};

// What a click leaves selected, for the window to keep before it refreshes.
struct Selection {
    SheetFrame Frame = SheetFrame::Traits;
    // The row of the frame's list that stays selected (the trait, skill, advantage, school,
    // blood option, arcana row or language entry), or -1 for none.
    int Row = -1;
    // Inside that row: the knack slot, or the advantage option; -1 for none.
    int Sub = -1;
    // A school's purchase and drop go through the skill list and leave this skill selected in
    // it; -1 when they selected none (and always for the other frames).
    int Skill = -1;
    FocusOn Focus = FocusOn::Stay;
    bool operator==(const Selection&) const = default;
};

enum class PlayStatus {
    Changed,  // the character changed: one step recorded, under StepName
    Refused,  // nothing changed, and the user is told why
    Nothing,  // nothing changed and nothing is wrong (a trait already at its top, a picker closed)
};

enum class PlayRefusal {
    None,
    Disabled,        // its button is disabled (CanPlay is false): nothing was played
    Rules,           // the rules refused it and said why in Messages (the points range, ...)
    PickNotOffered,  // Picks[Pick] names no line the picker showed
    PicksLeftOver,   // Picks from Pick on were never used
};

// What one knack picker showed while a click played, for a driver that answers from picks.
struct PickerShown {
    std::vector<std::string> Lines;  // the offered knacks, Windows-1252, at their full width
    int Picked = 0;
};

struct PlayResult {
    PlayStatus Status = PlayStatus::Nothing;
    PlayRefusal Why = PlayRefusal::None;
    // Refused: why, in the sheet's words (Windows-1252): the rules' own message, or a sentence.
    std::string Reason;
    // Every message the click showed through the host, in order (Windows-1252). A refusal for
    // the picks shows none: the click was taken back before anything was said.
    std::vector<std::string> Messages;
    // Changed: the step's name, as Undo and Redo show it ("buy skill Courtesy").
    std::string StepName;
    Selection Selected;
    // The knack pickers the click opened, and for PickNotOffered and PicksLeftOver the first
    // pick in question (an index into Action::Picks).
    std::vector<PickerShown> Pickers;
    int Pick = -1;
};

// The sheet's text boxes.
enum class TextField { Name, Player, Arcane, Nationality };

enum class TextRefusal {
    None,
    DoubleQuote,  // the save file cannot carry one inside a text
    TooLong,      // more than kMaxSheetTextLength characters
};

class Session {
public:
    // A session with no character open yet (Current() is an empty character), whose history
    // lets its oldest steps go past `historyBytes`.
    explicit Session(std::size_t historyBytes = kHistoryByteLimit) : history_(historyBytes) {}

    // ---- Opening a character ---------------------------------------------------------------
    // A fresh character from the rules data file; on failure nothing changes and the report says
    // why. Its notices are for the caller to show. The history starts empty, there is no file, and
    // the character is not modified: nothing would be lost by closing it.
    RulesReport New(const NewChoices& choices, const std::string& rulesPath);
    // The save file at `path`; on failure nothing changes. The history starts empty and
    // File() is `path`.
    bool Load(const std::string& path, FileError& error);
    // A character made elsewhere (a random one, a recovered copy): fresh history, no file, and
    // modified, since no file holds it.
    void Open(const Character& character, std::optional<int> budget);
    bool IsOpen() const { return open_; }

    // ---- Clicks ---------------------------------------------------------------------------
    // Exactly what an enabled button allows: the index (and sub) in the part of its table in
    // use, and the kind's own predicate (CanBuySkill, ...). A "+" or "-" is enabled whenever its
    // row is there; the rule itself may then do nothing.
    bool CanPlay(const Action& action) const;
    // Plays the click with `host` answering (messages, and the pickers when the action has no
    // picks). A refused click leaves the character, the history and everything else as they were.
    PlayResult Play(const Action& action, Host& host);
    // What the click would cost now (positive) or give back (negative), its pickers answered
    // with their first lines; nullopt when it cannot be played or would be refused. It plays on
    // the session's own scratch copy: not to be called from two threads at once.
    std::optional<int> Price(const Action& action) const;

    // ---- History --------------------------------------------------------------------------
    // As the sheet's buttons: false, and nothing changed, when there is nothing to take back or
    // put back.
    bool Undo();
    bool Redo();
    // Where the step Undo would take back (Redo would put back) was played: its frame and row,
    // for the window to select and to keep the focus in; nullopt when there is none.
    std::optional<Selection> UndoSelection() const;
    std::optional<Selection> RedoSelection() const;
    bool CanUndo() const { return history_.CanUndo(); }
    bool CanRedo() const { return history_.CanRedo(); }
    const std::string& UndoName() const { return history_.UndoName(); }
    const std::string& RedoName() const { return history_.RedoName(); }
    const History& Steps() const { return history_; }

    // ---- The sheet's boxes ----------------------------------------------------------------
    // Typing is no step: the text is the character's from now on, but no undo takes it back.
    // A text the files could not keep is refused and nothing changes.
    TextRefusal SetText(TextField field, const std::string& cp1252);
    static TextRefusal CheckText(const std::string& cp1252);
    const std::string& Nationality() const { return nationality_; }
    // The four texts as Save and Export take them.
    SheetTexts Texts() const { return current_.Texts(nationality_); }

    // ---- Files ----------------------------------------------------------------------------
    // The character differs from the copy last saved or loaded (or was opened from no file).
    bool IsModified() const;
    // The character is now in `path`: it becomes the copy "modified" compares with, and File().
    void MarkSaved(const std::string& path);
    // The file the character was loaded from or last saved to; empty when there is none.
    const std::string& File() const { return file_; }
    // Why an output (text export, JSON, PDF) may not go to `target`: it is File() itself, or a
    // file that holds a saved character. Nullopt when it may.
    std::optional<std::string> OutputRefusal(const std::string& target) const;

    // ---- What the sheet shows -------------------------------------------------------------
    const Character& Current() const { return current_; }
    const CharacterState& State() const { return current_.State; }
    // The budget New set; a loaded character's is not in its file.
    std::optional<int> Budget() const { return budget_; }
    PointsAccount Account() const;
    std::vector<AccountLine> Breakdown() const;
    SheetContent Content() const;

private:
    void Start(std::optional<int> budget, std::string file, bool saved);
    void Recorded(const Selection& where);

    Character current_;
    // A copy of the character, equal to it byte for byte between calls: what the click Play is
    // playing started from, kept up to date by the history's steps rather than copied per click,
    // and the trial a price plays on (so a session is not to be priced from two threads at once).
    mutable Character before_;
    // A click is being played (its host may ask for prices meanwhile).
    bool playing_ = false;
    Character saved_;
    bool savedValid_ = false;
    std::optional<int> budget_;
    std::string nationality_;
    std::string file_;
    History history_;
    // Beside each step of the history, in its order, where it was played; `done_` of them are
    // done. The history lets its oldest steps go on its own, and these follow.
    std::deque<Selection> places_;
    std::size_t done_ = 0;
    bool open_ = false;
};

}  // namespace corsavia
