#include <cerrno>
#include <cstring>
#include <istream>
#include <ostream>
#include <sstream>

#include "cli/cli.h"
#include "cli/descriptor_reader.h"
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
constexpr int kWrongCommandLine = 2;
// A script is a few lines a character; this is thousands of characters.
constexpr std::size_t kMaxScriptFileSize = 16u << 20;

const char* const kUsage =
    "usage: corsavia-cli check [RULES_FILE]\n"
    "       corsavia-cli export [--json] SAVE_FILE [OUT_FILE|-]\n"
    "       corsavia-cli sheet SAVE_FILE OUT_FILE.pdf\n"
    "       corsavia-cli run SCRIPT_FILE|-\n"
    "       corsavia-cli unsaved\n"
    "       corsavia-cli --help | --version\n";

const char* const kHelp =
    "\n"
    "  check   read a rules data file; print its counts, or each problem as FILE:LINE: message\n"
    "  export  the text export of a saved character, to OUT_FILE, or to the terminal (none or -);\n"
    "          --json writes the character as JSON instead (docs/JSON.md)\n"
    "  sheet   the printable character sheet of a saved character, as a PDF file\n"
    "  run     play a script of sheet actions, one per line; - reads standard input\n"
    "  unsaved list the characters whose changes were never saved, one per line: FILE, name,\n"
    "          nation, points left and time of the last change, separated by tabs; each FILE is\n"
    "          a save file that export and a script's load read\n"
    "\n"
    "Script actions (words in double quotes may hold blanks; indexes count from 0):\n";

const char* const kHelpEnd =
    "\n"
    "Without a RULES_FILE, check reads the program's own rules data file; so does new in a script\n"
    "without a rules line. --version tells where that file is.\n";

int WrongCommandLine(std::ostream& err, const std::string& what) {
    err << kProgram << ": " << ForTerminal(what) << '\n' << kUsage;
    return kWrongCommandLine;
}

// A saved character with the texts the sheet's boxes show once it is loaded.
bool LoadSaved(const std::string& savePath, CharacterState& state, SheetTexts& texts, std::ostream& err) {
    Character character;
    HandOver session;
    FileError error;
    if (!LoadCharacter(character, savePath, error, session)) {
        err << kProgram << ": " << ToTerminal(error.MessageText(), savePath) << '\n';
        return false;
    }
    texts = character.Texts(character.NationName());
    state = std::move(character.State);
    return true;
}

}  // namespace

std::string UsageText() { return kUsage; }

int ListUnsaved(const std::string& workingFolder, std::ostream& out, std::ostream& err) {
    std::string error;
    const std::vector<RecoveryEntry> entries = ListRecoveryCopies(RecoveryFolderIn(workingFolder), error);
    if (!error.empty()) {
        err << kProgram << ": " << ForTerminal(error) << '\n';
        return kFailed;
    }
    // Texts from the files may hold anything, a tab included, which would split the line wrong.
    const auto field = [](std::string text) {
        for (std::size_t at = text.find('\t'); at != std::string::npos; at = text.find('\t', at + 2)) {
            text.replace(at, 1, "\\t");
        }
        return text;
    };
    for (const RecoveryEntry& entry : entries) {
        out << field(ForTerminal(entry.Path)) << '\t' << field(ToTerminal(entry.Name)) << '\t'
            << field(ToTerminal(entry.Nation)) << '\t' << entry.Points << '\t' << RecoveryTimeText(entry.Changed)
            << '\n';
    }
    return 0;
}

int CheckRules(const std::string& path, std::ostream& out, std::ostream& err) {
    (void)err;
    CharacterState state;
    // Schools name their nation, so the reader needs the nations in place.
    BuildNations(state);
    const RulesReport report = LoadRulesFile(state, path);
    switch (report.Result) {
        case RulesReport::Outcome::Missing:
            out << ToTerminal(report.MessageText(), path) << '\n';
            return kFailed;
        case RulesReport::Outcome::Malformed:
            out << ForTerminal(path);
            if (report.Line > 0) out << ':' << report.Line;
            out << ": " << ToTerminal(report.Error) << '\n';
            return kFailed;
        case RulesReport::Outcome::Loaded: break;
    }
    if (!report.Notices.empty()) {
        for (const RulesNotice& notice : report.Notices) {
            out << ForTerminal(path) << ':' << notice.Line << ": " << ToTerminal(notice.Text) << '\n';
        }
        return kFailed;
    }
    out << "skills: " << state.SkillUpper + 1 << ", knacks: " << state.KnackCount
        << ", schools: " << state.SchoolUpper + 1 << '\n';
    return 0;
}

namespace {

// The exports keep no backup: written over a save file (their own above all), one would lose a
// character.
bool OverASaveFile(const std::string& savePath, const std::string& outPath, std::ostream& err) {
    const std::optional<std::string> refusal = OutputRefusal(outPath, {savePath});
    if (!refusal) return false;
    // Paths as given around plain words: nothing to convert, only to show safely.
    err << kProgram << ": " << ForTerminal(*refusal) << '\n';
    return true;
}

// Every output of a save file: refused over a save file, its own above all, then the character
// loaded.
bool LoadForOutput(const std::string& savePath, const std::string& outPath, CharacterState& state, SheetTexts& texts,
                   std::ostream& err) {
    return !OverASaveFile(savePath, outPath, err) && LoadSaved(savePath, state, texts, err);
}

}  // namespace

int ExportSaved(const std::string& savePath, const std::string& outPath, std::ostream& out,
                std::ostream& err) {
    CharacterState state;
    SheetTexts texts;
    FileError error;
    if (!LoadForOutput(savePath, outPath, state, texts, err)) return kFailed;
    // The sheet's Export button refuses a negative balance; a hand-edited file gets no further.
    if (auto refusal = BalanceRefusal(state)) {
        err << kProgram << ": " << ToTerminal(*refusal) << '\n';
        return kFailed;
    }
    if (outPath.empty() || outPath == "-") {
        out << ExportForTerminal(ExportText(state, texts));
        return 0;
    }
    if (!ExportSheet(state, texts, outPath, error)) {
        err << kProgram << ": " << ToTerminal(error.MessageText(), outPath) << '\n';
        return kFailed;
    }
    return 0;
}

int ExportSavedJson(const std::string& savePath, const std::string& outPath, std::ostream& out,
                    std::ostream& err) {
    CharacterState state;
    SheetTexts texts;
    FileError error;
    if (!LoadForOutput(savePath, outPath, state, texts, err)) return kFailed;
    // A file for other tools, like a printed sheet, may show a character still in progress, so
    // a negative balance is not refused here.
    const SheetContent sheet = DescribeSheet(state, texts, std::nullopt);
    if (outPath.empty() || outPath == "-") {
        out << SheetJson(sheet);
        return 0;
    }
    if (!WriteSheetJson(sheet, outPath, error)) {
        err << kProgram << ": " << ToTerminal(error.MessageText(), outPath) << '\n';
        return kFailed;
    }
    return 0;
}

int RunScript(std::istream& in, const std::string& scriptName, std::ostream& out, std::ostream& err,
              const CliOptions& options) {
    ScriptPlayer player(options);
    std::string line;
    std::vector<std::string> words;
    int number = 0;
    auto stop = [&](const std::string& what) {
        // Whatever the line showed comes before its error on a shared terminal.
        out.flush();
        err << ForTerminal(scriptName) << ':' << number << ": " << ForTerminal(what) << '\n';
        return kFailed;
    };
    while (std::getline(in, line)) {
        ++number;
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        std::string error;
        if (!SplitScriptLine(line, words, error)) return stop(error);
        if (words.empty()) continue;
        const PlayResult result = player.Play(words);
        for (const std::string& shown : result.Output) out << shown << '\n';
        if (!result.Notes.empty()) out.flush();
        for (const std::string& note : result.Notes) err << ForTerminal(scriptName) << ':' << number << ": " << note << '\n';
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

int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err, const CliOptions& options) {
    if (args.empty()) return WrongCommandLine(err, "a command is needed");
    const std::string& command = args[0];
    const std::size_t operands = args.size() - 1;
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
    if (command == "check") {
        if (operands > 1) return WrongCommandLine(err, "check takes one RULES_FILE, or none for the program's own");
        return CheckRules(operands == 1 ? args[1] : options.RulesPath, out, err);
    }
    if (command == "export" && operands >= 1 && args[1] == "--json") {
        if (operands < 2 || operands > 3) return WrongCommandLine(err, "export --json takes SAVE_FILE [OUT_FILE]");
        if (operands == 3 && args[3].empty()) return WrongCommandLine(err, "the OUT_FILE name is empty");
        return ExportSavedJson(args[2], operands == 3 ? args[3] : std::string(), out, err);
    }
    if (command == "sheet") {
        if (operands != 2 || args[2].empty()) return WrongCommandLine(err, "sheet takes SAVE_FILE OUT_FILE.pdf");
        if (!options.WriteSheetPdf) {
            err << kProgram << ": the sheet command is not built in (this corsavia-cli was built without Qt)\n";
            return kFailed;
        }
        CharacterState state;
        SheetTexts texts;
        if (!LoadForOutput(args[1], args[2], state, texts, err)) return kFailed;
        std::string reason;
        if (!options.WriteSheetPdf(DescribeSheet(state, texts, std::nullopt), args[2], reason)) {
            err << kProgram << ": " << ForTerminal(args[2]) << ": " << ForTerminal(reason) << "\n";
            return kFailed;
        }
        return 0;
    }
    if (command == "export") {
        if (operands < 1 || operands > 2) return WrongCommandLine(err, "export takes SAVE_FILE [OUT_FILE|-]");
        if (operands == 2 && args[2].empty()) return WrongCommandLine(err, "the OUT_FILE name is empty");
        return ExportSaved(args[1], operands == 2 ? args[2] : std::string(), out, err);
    }
    if (command == "unsaved") {
        if (operands != 0) return WrongCommandLine(err, "unsaved takes nothing");
        return ListUnsaved(options.WorkingFolder, out, err);
    }
    if (command == "run") {
        if (operands != 1) return WrongCommandLine(err, "run takes one SCRIPT_FILE, or - for standard input");
        if (args[1] == "-") return RunScript(in, "<stdin>", out, err, options);
        std::string bytes;
        std::string error;
        if (!ReadPlainFile(args[1], kMaxScriptFileSize, bytes, error)) {
            err << kProgram << ": " << ToTerminal(error, args[1]) << '\n';
            return kFailed;
        }
        std::istringstream script(std::move(bytes));
        return RunScript(script, args[1], out, err, options);
    }
    return WrongCommandLine(err, "unknown command \"" + command + "\"");
}

}  // namespace corsavia::cli
