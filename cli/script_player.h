#pragma once
// Plays script actions on one character, as a person would on the sheet: each line's words
// become one call of the editing session (an Action played, a text typed, a file loaded or
// written), and what the session answers becomes terminal lines. A line that stops the script
// has changed nothing, and it has shown nothing either, except for the one message box that
// comes before the end (the missing rules data file).

#include <optional>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "session/session.h"

namespace corsavia::cli {

struct PlayResult {
    // Lines for standard output, UTF-8: "message: TEXT", "points: N"; printed even when the
    // line fails.
    std::vector<std::string> Output;
    // Lines for standard error that do not stop the script: what the line did not do although
    // it asked nothing wrong (a skill left unbought when its knack picker got no pick).
    std::vector<std::string> Notes;
    // Set when the line cannot be played: what is wrong, UTF-8. The script stops here.
    std::optional<std::string> Error;
};

// The usage of every script action, from the table the player plays them by: lines indented by
// two blanks, in columns, the actions of one group word (skill buy, skill drop) on one line.
std::string ScriptActionsHelp();

class ScriptPlayer {
public:
    explicit ScriptPlayer(const CliOptions& options);

    // `words` are one script line, as split by SplitScriptLine, never empty.
    PlayResult Play(const std::vector<std::string>& words);

    // A sheet is open once a `new` or `load` has been played.
    bool SheetOpen() const { return session_.IsOpen(); }
    const Session& Edited() const { return session_; }
    const Character& Current() const { return session_.Current(); }
    const CharacterState& State() const { return session_.State(); }
    // The sheet's boxes: name, player, arcane and nationality, in Windows-1252.
    SheetTexts Texts() const { return session_.Texts(); }
    const std::string& RulesPath() const { return rulesPath_; }
    std::optional<int> Budget() const { return session_.Budget(); }
    // The steps played since the last new or load, for undo and redo.
    const History& Steps() const { return session_.Steps(); }

private:
    Session session_;
    // The rules data file the next `new` reads.
    std::string rulesPath_;
};

}  // namespace corsavia::cli
