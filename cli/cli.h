#pragma once
// corsavia-cli drives the core without a window: it checks a rules data file, exports a saved
// character, or plays a script of sheet actions. Everything here works on streams and paths, so
// the tests run it in-process; main.cpp only finds the program's folder and hands over argv.
//
// Terminal text is UTF-8 (the core's Windows-1252 texts are converted on the way out, script
// words on the way in); files are written in the core's own bytes. Paths are passed through as
// given.

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "files/sheet_content.h"
#include "model/character.h"

namespace corsavia::cli {

struct CliOptions {
    // The rules data file that `new` reads until a script's `rules` line names another, and that
    // `check` reads when it is given none.
    std::string RulesPath;
    // What --version tells: the program's version, and the folders the programs use (system/,
    // and the one that holds SAVE/ and PERSO/).
    std::string Version{};
    std::string DataFolder{};
    std::string WorkingFolder{};
    // The sheet command (cli/sheet_command.h), given the words after "sheet"; set by main.cpp
    // when the program is built with Qt, so the core stays free of it. Returns the exit status.
    std::function<int(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)> SheetCommand = {};
};

// What `corsavia-cli` prints for --help and after a wrong command line.
std::string UsageText();

// `check RULES_FILE`: one line of counts and 0, or one line per problem and 1.
int CheckRules(const std::string& path, std::ostream& out, std::ostream& err);

// The saved character at `savePath`, texts included, for an output to
// `outPath`: refused (with a message on `err`) when `outPath` is the save file itself or any
// other save file, as an output would replace it, or when the file cannot be read. An empty
// `outPath` is the terminal.
bool LoadForOutput(const std::string& savePath, const std::string& outPath, Character& character, std::ostream& err);

// `export SAVE_FILE [OUT_FILE]`: to OUT_FILE in the export's own bytes, or to `out` as UTF-8
// lines. An empty `outPath`, or "-", means the terminal. An OUT_FILE that is the save file
// itself is refused.
int ExportSaved(const std::string& savePath, const std::string& outPath, std::ostream& out, std::ostream& err);

// `export --json SAVE_FILE [OUT_FILE]`: the character as JSON, to OUT_FILE or to `out`.
int ExportSavedJson(const std::string& savePath, const std::string& outPath, std::ostream& out, std::ostream& err);

// `unsaved`: one line per recovery copy in `workingFolder` that no running program holds.
int ListUnsaved(const std::string& workingFolder, std::ostream& out, std::ostream& err);

// `run SCRIPT`: plays the script read from `in`; `scriptName` names it in error lines
// (SCRIPT:LINE: what is wrong). Returns 0 when every line was played, 1 at the first line that
// could not be.
int RunScript(std::istream& in, const std::string& scriptName, std::ostream& out, std::ostream& err,
              const CliOptions& options);

// The whole command line after the program name. `in` is the standard input for `run -`; over a
// DescriptorReader, a failed read is reported with its reason.
// Returns the exit status: 0 done, 1 failed, 2 wrong command line.
int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
           const CliOptions& options);

}  // namespace corsavia::cli
