#pragma once
// Plays script actions on one character, as a person would on the sheet. Each line is played on a
// copy of the character and kept only when the whole line could be played, so a line that stops
// the script has changed nothing, and it has shown nothing either, except for the one message box
// that comes before the end (the missing rules data file). What the sheet would show the user
// (message boxes, the `points` answer) comes back as terminal lines.

#include <optional>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "model/character.h"
#include "model/character_state.h"
#include "model/history.h"

namespace corsavia::cli {

struct PlayResult {
    // Lines for standard output, UTF-8: "message: TEXT", "points: N"; printed even when the
    // line fails.
    std::vector<std::string> Output;
    // Set when the line cannot be played: what is wrong, UTF-8. The script stops here.
    std::optional<std::string> Error;
};

// The usage of every script action, from the table the player plays them by: lines indented by
// two blanks, in columns, the actions of one group word (skill buy, skill drop) on one line.
std::string ScriptActionsHelp();

// What the sheet's nationality box holds after New or Load: the nation's whole 20-character name.
std::string NationalityText(const CharacterState& state);

class ScriptPlayer {
public:
    explicit ScriptPlayer(const CliOptions& options);

    // `words` are one script line, as split by SplitScriptLine, never empty.
    PlayResult Play(const std::vector<std::string>& words);

    // A sheet is open once a `new` or `load` has been played.
    bool SheetOpen() const { return sheet_.Open; }
    const Character& Current() const { return sheet_.Char; }
    const CharacterState& State() const { return sheet_.Char.State; }
    // The sheet's boxes: name, player, arcane and nationality, in Windows-1252.
    SheetTexts Texts() const { return sheet_.Texts(); }
    const std::string& RulesPath() const { return sheet_.RulesPath; }
    std::optional<int> Budget() const { return sheet_.Budget; }
    // The steps played since the last new or load, for undo and redo.
    const History& Steps() const { return history_; }

    // Everything one line may change; copied before the line and kept when it is played.
    struct Sheet {
        Character Char;
        std::string Nationality;
        bool Open = false;
        std::string RulesPath;
        // The budget New started the character with; a loaded file does not carry it.
        std::optional<int> Budget;

        SheetTexts Texts() const { return Char.Texts(Nationality); }
    };

private:
    Sheet sheet_;
    History history_;
};

}  // namespace corsavia::cli
