/*
 * Routes a command line to the function behind its command and turns the outcome into an exit
 * status: 0 for done, 1 for failed, 2 for a command line that makes no sense. RunCli looks at the
 * first word, has ParseCommandLine take the rest apart and calls the command's function, while npc
 * and sheet get their words untouched and read them themselves. Results go to `out` and complaints
 * to `err`, except in the rules and profile checks, where the problems found are the result. The
 * exports first settle whether the output path may be written, then load the character, then
 * write.
 */
#include <cerrno>
#include <cstring>
#include <istream>
#include <ostream>
#include <sstream>

#include "cli/cli.h"
#include "cli/command_line.h"
#include "cli/descriptor_reader.h"
#include "cli/npc.h"
#include "cli/script_player.h"
#include "cli/script_words.h"
#include "cli/terminal.h"
#include "files/export_sheet.h"
#include "files/output_guard.h"
#include "files/recovery_copies.h"
#include "files/save_file.h"
#include "files/sheet_json.h"
#include "model/catalogues.h"
#include "model/plain_file.h"
#include "model/rules_file.h"

namespace corsavia::cli {

namespace {

constexpr const char* kProgram = "corsavia-cli";
constexpr int kFailed = 1;
// Kept apart from kFailed so that a calling shell script can tell a mistyped command from one that
// was understood but did not succeed.
constexpr int kWrongCommandLine = 2;
// A script is a few lines a character; this is thousands of characters.
constexpr std::size_t kMaxScriptFileSize = 16u << 20;

// Follows the reason after a command-line error and opens the --help text, so it ends with a line
// end and holds no explanations.
const char* const kUsage =
    "usage: corsavia-cli check [RULES_FILE]\n"
    "       corsavia-cli export [--json] SAVE_FILE [OUT_FILE|-]\n"
    "       corsavia-cli sheet [--compact] [--held-only] SAVE_FILE|FOLDER... OUT_FILE.pdf|-\n"
    "       corsavia-cli run SCRIPT_FILE|-\n"
    "       corsavia-cli unsaved\n"
    "       corsavia-cli check --profiles [PROFILE_FILE]\n"
    "       corsavia-cli npc [--nation N|NAME|any] [--pc | --npc 50|100|200|400] [--profile NAME|any]\n"
    "                        [--seed S] [--count K] [--out DIR]\n"
    "       corsavia-cli --help | --version\n";

// Printed by --help alone, between kUsage and the list from ScriptActionsHelp(). Its last line is
// the heading of that list, so new text belongs above it, or in kHelpEnd when it should come after
// the actions.
const char* const kHelp =
    "\n"
    "  check   read a rules data file; print its counts, or each problem as FILE:LINE: message\n"
    "  export  the text export of a saved character, to OUT_FILE, or to the terminal (none or -);\n"
    "          --json writes the character as JSON instead (docs/JSON.md)\n"
    "  sheet   the printable character sheet of saved characters, as one PDF file (- for standard\n"
    "          output); several make a party: a page that sums them up, then each one's sheet.\n"
    "          A FOLDER stands for its .sav files. --compact prints stat blocks instead, several\n"
    "          to a page; --held-only leaves the knacks at rank 0 out of the full sheet\n"
    "  run     play a script of sheet actions, one per line; - reads standard input\n"
    "  unsaved list the characters whose changes were never saved, one per line: FILE, name,\n"
    "          nation, points left and time of the last change, separated by tabs; each FILE is\n"
    "          a save file that export and a script's load read\n"
    "  npc     make K random characters (1 unless --count says) and save each in DIR (the save\n"
    "          folder unless --out says) under its name, never over a file; print for each the\n"
    "          file, name, nation, profile, points left and seed. Without --seed one is drawn;\n"
    "          the same seed and options make the same characters again. An NPC of 100 points\n"
    "          of any nation and any profile unless told otherwise\n"
    "  check --profiles  read the random characters' profile file (the program's own without a\n"
    "          file); check without a file reads it too\n"
    "\n"
    "Script actions (words in double quotes may hold blanks; indexes count from 0):\n";

const char* const kHelpEnd =
    "\n"
    "Without a RULES_FILE, check reads the program's own rules data file; so does new in a script\n"
    "without a rules line. --version tells where that file is.\n"
    "Options may stand anywhere after the command; -- ends them, so that a file whose name starts\n"
    "with - goes after it. An option a command does not take is refused.\n";

// Returns the status as well as printing, so that a caller can leave with `return
// WrongCommandLine(...)`. The reason often quotes what the user typed, which is why the whole of
// it goes through ForTerminal.
int WrongCommandLine(std::ostream& err, const std::string& what) {
    err << kProgram << ": " << ForTerminal(what) << '\n' << kUsage;
    return kWrongCommandLine;
}

// A saved character, whole.
bool LoadSaved(const std::string& savePath, Character& character, std::ostream& err) {
    FileError error;
    if (!LoadCharacter(character, savePath, error)) {
        err << kProgram << ": " << ToTerminal(error.MessageText(), savePath) << '\n';
        return false;
    }
    return true;
}

}  // namespace

// RunNpc reads its own options and needs the same usage text after a wrong one; kUsage itself
// cannot be reached from outside this unnamed namespace.
std::string UsageText() { return kUsage; }

int ListUnsaved(const std::string& workingFolder, std::ostream& out, std::ostream& err) {
    std::string error;
    // An empty list is no failure: nothing is printed and the status is 0. A folder that could not
    // be listed is told by `error` alone.
    const std::vector<RecoveryEntry> entries = ListRecoveryCopies(RecoveryFolderIn(workingFolder), error);
    if (!error.empty()) {
        err << kProgram << ": " << ForTerminal(error) << '\n';
        return kFailed;
    }
    // Texts from the files may hold anything, a tab included, which would split the line wrong.
    const auto field = [](std::string text) {
        // The search goes on two bytes further, behind the backslash and the t just put in. With a
        // tab at 1, "a", tab, "b" becomes the four characters a, \, t, b, and the next search
        // starts at 3.
        for (std::size_t at = text.find('\t'); at != std::string::npos; at = text.find('\t', at + 2)) {
            text.replace(at, 1, "\\t");
        }
        return text;
    };
    for (const RecoveryEntry& entry : entries) {
        // The tabs are escaped last, on the text as it will be shown, so that the separators
        // written here are the only tabs in the line. A reader can then split it into exactly five
        // fields.
        out << field(ForTerminal(entry.Path)) << '\t' << field(ToTerminal(entry.Name)) << '\t'
            << field(ToTerminal(entry.Nation)) << '\t' << entry.Points << '\t' << RecoveryTimeText(entry.Changed)
            << '\n';
    }
    return 0;
}

namespace {

// The rules check on `state`, a fresh character's, which holds the nations and the rules read
// when `read` comes back true (the file read, with or without notices).
int CheckRulesInto(const std::string& path, std::ostream& out, CharacterState& state, bool& read) {
    read = false;
    // Schools name their nation, so the reader needs the nations in place.
    BuildNations(state);
    const RulesReport report = LoadRulesFile(state, path);
    // Set before the switch because its failing cases return on their own. A file with notices
    // comes back with `read` true and still gives status 1, so a caller must not take the status
    // as a sign that the tables are unusable.
    read = report.Ok();
    switch (report.Result) {
        case RulesReport::Outcome::Missing:
            out << ToTerminal(report.MessageText(), path) << '\n';
            return kFailed;
        case RulesReport::Outcome::Malformed:
            out << ForTerminal(path);
            if (report.Line > 0) out << ':' << report.Line;
            out << ": " << ToTerminal(report.Error) << '\n';
            return kFailed;
        case RulesReport::Outcome::Loaded:
            break;
    }
    // A file that loads with notices still fails the check. They are all printed, so one run shows
    // the whole list, and the counts are left out: seeing them means that nothing was found.
    if (!report.Notices.empty()) {
        for (const RulesNotice& notice : report.Notices) {
            out << ForTerminal(path) << ':' << notice.Line << ": " << ToTerminal(notice.Text) << '\n';
        }
        return kFailed;
    }
    // SkillUpper and SchoolUpper are highest indexes, so the count is one more: an upper index of
    // 41 is 42 skills, and -1 is none. KnackCount is a count already.
    out << "skills: " << state.SkillUpper + 1 << ", knacks: " << state.KnackCount
        << ", schools: " << state.SchoolUpper + 1 << '\n';
    return 0;
}

}  // namespace

// The state is thrown away afterwards, and so is `read`: the status says enough when nothing else
// is checked against the tables.
int CheckRules(const std::string& path, std::ostream& out, std::ostream& err) {
    (void)err;
    CharacterState state;
    bool read = false;
    return CheckRulesInto(path, out, state, read);
}

namespace {

// The exports keep no backup: written over a save file (their own above all), one would lose a
// character.
bool OverASaveFile(const std::string& savePath, const std::string& outPath, std::ostream& err) {
    // The path goes in as the user gave it, with "" and "-" for the terminal among the possible
    // values. The save file is named too, so that it counts as a file not to be written over.
    const std::optional<std::string> refusal = OutputRefusal(outPath, {savePath});
    if (!refusal) return false;
    // Paths as given around plain words: nothing to convert, only to show safely.
    err << kProgram << ": " << ForTerminal(*refusal) << '\n';
    return true;
}

}  // namespace

// Every output of a save file: refused over a save file, its own above all, then the character
// loaded.
bool LoadForOutput(const std::string& savePath, const std::string& outPath, Character& character, std::ostream& err) {
    // Each half prints its own reason, so a caller that gets false returns kFailed without another
    // message. The && keeps the order: after a refused output path the save file is not even
    // opened, and one error is shown, not two.
    return !OverASaveFile(savePath, outPath, err) && LoadSaved(savePath, character, err);
}

// Every check comes before the first byte of output, so a refusal leaves `out` empty and the
// target file untouched.
int ExportSaved(const std::string& savePath, const std::string& outPath, std::ostream& out, std::ostream& err) {
    Character character;
    FileError error;
    if (!LoadForOutput(savePath, outPath, character, err)) return kFailed;
    // The nationality box shows the nation's name once a character is loaded.
    const std::string nationality = character.NationName();
    // The sheet's Export button refuses a negative balance; a hand-edited file gets no further.
    if (auto refusal = BalanceRefusal(character.State)) {
        err << kProgram << ": " << ToTerminal(*refusal) << '\n';
        return kFailed;
    }
    // An empty path is how RunCli passes on a missing OUT_FILE. This branch converts the text for
    // the terminal, while the file branch leaves the writing to ExportSheet.
    if (outPath.empty() || outPath == "-") {
        out << ExportForTerminal(ExportText(character.State, character.Texts(nationality)));
        return 0;
    }
    if (!ExportSheet(character, nationality, outPath, error)) {
        err << kProgram << ": " << ToTerminal(error.MessageText(), outPath) << '\n';
        return kFailed;
    }
    return 0;
}

// Takes the same steps as ExportSaved up to the loaded character, then describes the sheet once
// and uses that description for both targets, so the terminal and the file show the same content.
int ExportSavedJson(const std::string& savePath, const std::string& outPath, std::ostream& out, std::ostream& err) {
    Character character;
    FileError error;
    if (!LoadForOutput(savePath, outPath, character, err)) return kFailed;
    // A file for other tools, like a printed sheet, may show a character still in progress, so
    // a negative balance is not refused here.
    const SheetContent sheet = DescribeSheet(character.State, character.Texts(character.NationName()), std::nullopt);
    if (outPath.empty() || outPath == "-") {
        // Unlike the text export, the JSON goes out as SheetJson made it, without
        // ExportForTerminal.
        out << SheetJson(sheet);
        return 0;
    }
    if (!WriteSheetJson(sheet, outPath, error)) {
        err << kProgram << ": " << ToTerminal(error.MessageText(), outPath) << '\n';
        return kFailed;
    }
    return 0;
}

// One player serves the whole script, so a line works on what the lines before it left. The first
// error ends the run with status 1, and nothing here takes back what earlier lines did, files
// written included.
int RunScript(std::istream& in, const std::string& scriptName, std::ostream& out, std::ostream& err,
              const CliOptions& options) {
    ScriptPlayer player(options);
    std::string line;
    std::vector<std::string> words;
    int number = 0;
    // `number` is captured by reference, so the message names the line being played at the time of
    // the call, not the one at which the lambda was made.
    auto stop = [&](const std::string& what) {
        // Whatever the line showed comes before its error on a shared terminal.
        out.flush();
        err << ForTerminal(scriptName) << ':' << number << ": " << ForTerminal(what) << '\n';
        return kFailed;
    };
    LineRead read = LineRead::End;
    while ((read = ReadLine(in, line)) != LineRead::End) {
        // Counted before blank lines are skipped, so that the number in a message is the one a
        // text editor shows.
        ++number;
        // There is no going on after this: the rest of the long line is still unread, and the next
        // ReadLine would hand it over as a line of its own.
        if (read == LineRead::TooLong) {
            return stop("line " + std::to_string(number) + " is too long (more than " + SizeText(kLongestScriptLine) +
                        "; no script line is that long)");
        }
        // Some editors put the three bytes of a UTF-8 byte order mark at the start of a file. Left
        // in, they would be part of the first word, and that word would match no action.
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        std::string error;
        if (!SplitScriptLine(line, words, error)) return stop(error);
        if (words.empty()) continue;
        const PlayResult result = player.Play(words);
        // Printed before Error is looked at, so that what a failing line had to show is not lost.
        for (const std::string& shown : result.Output) out << shown << '\n';
        // Notes go to the other stream. Without the flush they could overtake the output they
        // belong to on a shared terminal; without notes the buffer is left alone.
        if (!result.Notes.empty()) out.flush();
        for (const std::string& note : result.Notes)
            err << ForTerminal(scriptName) << ':' << number << ": " << note << '\n';
        if (result.Error) return stop(*result.Error);
    }
    // A read that fails is no end of the script: what follows was never played.
    if (const int e = ReadError(in); e != 0) {
        out.flush();
        err << kProgram << ": cannot read " << ForTerminal(scriptName) << " after line " << number << ": "
            << std::strerror(e) << '\n';
        return kFailed;
    }
    return 0;
}

// The first word decides, and the order of the tests matters: --help and --version start with a
// dash and have to be matched before the test that refuses unknown options.
int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
           const CliOptions& options) {
    if (args.empty()) return WrongCommandLine(err, "a command is needed");
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || command == "help") {
        out << kUsage << kHelp << ScriptActionsHelp() << kHelpEnd;
        return 0;
    }
    if (command == "--version") {
        out << kProgram << ' ' << options.Version << '\n'
            << "data folder: " << ForTerminal(options.DataFolder) << '\n'
            << "working folder: " << ForTerminal(options.WorkingFolder) << '\n';
        return 0;
    }
    // A lone "-" is too short for this test and ends as an unknown command at the bottom, like a
    // mistyped word.
    if (command.size() >= 2 && command[0] == '-') return WrongCommandLine(err, "unknown option \"" + command + "\"");
    const std::vector<std::string> words(args.begin() + 1, args.end());
    // Puts the command's name before the parser's reason, as in `export: unknown option "--jsn"`.
    // The commands using it must look at Error first, since Operands and Options are incomplete
    // when it is set.
    const auto parse = [&](const std::vector<KnownOption>& taken) {
        CommandLine line = ParseCommandLine(words, taken);
        if (line.Error) *line.Error = command + ": " + *line.Error;
        return line;
    };
    if (command == "check") {
        const CommandLine line = parse({{"--profiles"}});
        if (line.Error) return WrongCommandLine(err, *line.Error);
        const std::vector<std::string>& operands = line.Operands;
        if (line.Has("--profiles")) {
            if (operands.size() > 1) {
                return WrongCommandLine(err, "check --profiles takes one PROFILE_FILE, or none for the program's own");
            }
            // With --profiles the user asked for this file, so `false` makes a missing one an
            // error, even when it is the program's own.
            return CheckProfiles(operands.size() == 1 ? operands[0] : ProfilePathFor(options), options.RulesPath, false,
                                 out);
        }
        if (operands.size() > 1)
            return WrongCommandLine(err, "check takes one RULES_FILE, or none for the program's own");
        if (operands.size() == 1) return CheckRules(operands[0], out, err);
        // The program's own data: its rules, and the profiles beside them when it has them.
        // The rules are read once: the profiles' names are set against the same tables.
        CharacterState state;
        bool read = false;
        const int rules = CheckRulesInto(options.RulesPath, out, state, read);
        // Runs even when the rules failed, so that one check shows the problems of both files.
        // Rules that could not be read are passed as null, and the profiles' names are then not
        // compared with them. A missing profile file is passed over in silence here.
        const int profiles = CheckProfiles(ProfilePathFor(options), read ? &state : nullptr, true, out);
        // The rules' status goes first, but a failure of either file makes the whole check fail.
        return rules != 0 ? rules : profiles;
    }
    if (command == "npc") return RunNpc(words, out, err, options);
    if (command == "export") {
        const CommandLine line = parse({{"--json"}});
        if (line.Error) return WrongCommandLine(err, *line.Error);
        const std::vector<std::string>& operands = line.Operands;
        const bool json = line.Has("--json");
        if (operands.empty() || operands.size() > 2) {
            return WrongCommandLine(
                err, json ? "export --json takes SAVE_FILE [OUT_FILE]" : "export takes SAVE_FILE [OUT_FILE|-]");
        }
        // A shell turns an unset variable in quotes into an empty word. It has to be caught here,
        // because from the next line on an empty target means the terminal.
        if (operands.size() == 2 && operands[1].empty()) return WrongCommandLine(err, "the OUT_FILE name is empty");
        const std::string target = operands.size() == 2 ? operands[1] : std::string();
        return json ? ExportSavedJson(operands[0], target, out, err) : ExportSaved(operands[0], target, out, err);
    }
    if (command == "sheet") {
        // main fills SheetCommand in builds that can make PDF files. The status is 1, not 2, as
        // there is nothing wrong with the command line itself.
        if (!options.SheetCommand) {
            err << kProgram << ": the sheet command is not built in (this corsavia-cli was built without Qt)\n";
            return kFailed;
        }
        return options.SheetCommand(words, out, err);
    }
    if (command == "unsaved") {
        // With no known options, any word that looks like one is refused, while "--" may still
        // stand before the operands.
        const CommandLine line = parse({});
        if (line.Error) return WrongCommandLine(err, *line.Error);
        if (!line.Operands.empty()) return WrongCommandLine(err, "unsaved takes nothing");
        return ListUnsaved(options.WorkingFolder, out, err);
    }
    if (command == "run") {
        const CommandLine line = parse({});
        if (line.Error) return WrongCommandLine(err, *line.Error);
        const std::vector<std::string>& operands = line.Operands;
        if (operands.size() != 1) return WrongCommandLine(err, "run takes one SCRIPT_FILE, or - for standard input");
        // The name stands where a file's would in messages, as in "<stdin>:3: ...". Lines are
        // played as they arrive, so the whole input has no size limit, just the one for each line.
        if (operands[0] == "-") return RunScript(in, "<stdin>", out, err, options);
        std::string bytes;
        std::string error;
        // The file is read to its end before the first action is played. One that is too large or
        // cannot be read therefore plays nothing, and a script that writes over its own file does
        // not change what is still to be played.
        if (!ReadPlainFile(operands[0], kMaxScriptFileSize, bytes, error)) {
            err << kProgram << ": " << ToTerminal(error, operands[0]) << '\n';
            return kFailed;
        }
        std::istringstream script(std::move(bytes));
        return RunScript(script, operands[0], out, err, options);
    }
    return WrongCommandLine(err, "unknown command \"" + command + "\"");
}

}  // namespace corsavia::cli
