/*
 * Turns saved characters into one PDF in stages: sort the words into options and operands, expand
 * folders, load every save, paint, then write. A stage that fails ends the run with its exit
 * status, and only the last one touches the output. The sheets are first collected without
 * emblems, which are filled in once Qt is running.
 */
#include "cli/sheet_command.h"

#include <QGuiApplication>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <ostream>
#include <system_error>

#include "cli/cli.h"
#include "cli/terminal.h"
#include "files/atomic_file.h"
#include "files/sheet_content.h"
#include "print/sheet_print.h"

namespace corsavia::cli {

namespace {

namespace fs = std::filesystem;

constexpr const char* kProgram = "corsavia-cli";
constexpr int kFailed = 1;
constexpr int kWrongCommandLine = 2;

int WrongCommandLine(std::ostream& err, const std::string& what) {
    err << kProgram << ": " << ForTerminal(what) << '\n' << UsageText();
    return kWrongCommandLine;
}

// Compares backwards from the last character and lowers only `text`, so `end` must be given in
// lower case: ".sav" matches Hero.SAV. The size check keeps the backward walk inside `text`.
bool EndsWith(const std::string& text, const std::string& end) {
    if (text.size() < end.size()) return false;
    return std::equal(end.rbegin(), end.rend(), text.rbegin(), [](char wanted, char given) {
        return std::tolower(static_cast<unsigned char>(given)) == wanted;
    });
}

// Qt Gui, started once, on the offscreen platform whatever the environment asks for: a PDF
// is painted in memory, and a platform that needs a display would end the program without one.
void StartGui() {
    if (QGuiApplication::instance() != nullptr) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "corsavia-cli";
    // Static, like the count and the name, because Qt keeps referring to them for as long as the
    // application object lives.
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

// The save files a word stands for: itself, or a folder's .sav files in the order of their names.
bool SaveFilesOf(const std::string& word, std::vector<std::string>& files, std::ostream& err) {
    std::error_code ec;
    // A word that is missing or cannot be examined is no folder either: it goes on as a file name
    // and is left to the loading step.
    if (!fs::is_directory(word, ec)) {
        files.push_back(word);
        return true;
    }
    std::vector<std::string> found;
    // An error on opening or stepping ends the loop with `ec` set, which tells a broken listing
    // from a complete one.
    for (fs::directory_iterator it(word, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        std::error_code kind;
        // A separate error code, so that an entry whose type cannot be read is skipped without
        // ending the listing.
        if (path.extension() == ".sav" && it->is_regular_file(kind)) found.push_back(path.string());
    }
    if (ec) {
        err << kProgram << ": cannot read the folder " << ForTerminal(word) << ": " << ForTerminal(ec.message())
            << '\n';
        return false;
    }
    if (found.empty()) {
        err << kProgram << ": the folder " << ForTerminal(word) << " holds no save file (.sav)\n";
        return false;
    }
    // Directory order is unspecified. Names compare byte by byte, so 10.sav comes before 2.sav.
    // Only this folder's files are sorted; the words keep the order they were given in.
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
    return true;
}

}  // namespace

int RunSheetCommand(const std::vector<std::string>& args, const std::string& dataFolder, std::ostream& out,
                    std::ostream& err) {
    PrintOptions options;
    std::vector<std::string> operands;
    bool optionsEnd = false;
    for (const std::string& word : args) {
        // Only the first "--" is dropped. A lone "-" is too short to be an option and stays an
        // operand, the name for standard output.
        if (!optionsEnd && word == "--") {
            optionsEnd = true;
        } else if (!optionsEnd && word.size() > 1 && word[0] == '-') {
            if (word == "--compact") {
                options.Style = SheetStyle::StatBlock;
            } else if (word == "--held-only") {
                options.HeldOnly = true;
            } else {
                return WrongCommandLine(err, "sheet has no option " + word);
            }
        } else {
            operands.push_back(word);
        }
    }
    if (operands.size() < 2) return WrongCommandLine(err, "sheet takes SAVE_FILE... OUT_FILE.pdf");
    const std::string target = operands.back();
    operands.pop_back();
    if (target.empty() ||
        std::any_of(operands.begin(), operands.end(), [](const std::string& w) { return w.empty(); })) {
        return WrongCommandLine(err, "sheet takes SAVE_FILE... OUT_FILE.pdf, and no empty name");
    }
    // `sheet *.sav` without the PDF's name would otherwise print every character but the last
    // over the last one's save file.
    if (EndsWith(target, ".sav")) {
        return WrongCommandLine(err, "the last name is where the PDF goes, and " + target +
                                         " is a save file's name: name the PDF after the save files");
    }
    std::vector<std::string> saves;
    for (const std::string& word : operands) {
        if (!SaveFilesOf(word, saves, err)) return kFailed;
    }
    const bool toTerminal = target == "-";

    // Every file is read before anything is written: one bad file, and no PDF.
    std::vector<PrintedSheet> sheets;
    sheets.reserve(saves.size());
    for (const std::string& save : saves) {
        Character character;
        if (!LoadForOutput(save, toTerminal ? std::string() : target, character, err)) return kFailed;
        sheets.push_back(PrintedSheet{
            DescribeSheet(character.State, character.Texts(character.NationName()), std::nullopt), QImage()});
    }

    // Started only after every save has loaded, and before SheetPdf, since Qt needs the
    // application object to paint text.
    StartGui();
    std::map<int, QImage> emblems;
    for (PrintedSheet& printed : sheets) {
        const int nation = printed.Sheet.NationIndex;
        // Each nation's emblem is loaded once: five characters of one nation make one call, and
        // the QImage copies share their pixels.
        auto found = emblems.find(nation);
        if (found == emblems.end())
            found = emblems.emplace(nation, NationEmblem(QString::fromStdString(dataFolder), nation)).first;
        printed.Emblem = found->second;
    }
    QString reason;
    const QByteArray pdf = SheetPdf(sheets, options, reason);
    if (pdf.isEmpty()) {
        err << kProgram << ": cannot make the PDF: " << ForTerminal(reason.toStdString()) << '\n';
        return kFailed;
    }
    // A view into `pdf`, not a copy: `pdf` must stay alive and unchanged until the write is done.
    const std::string_view bytes(pdf.constData(), static_cast<std::size_t>(pdf.size()));
    if (toTerminal) {
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushed before the check, because a buffered write may fail only when it reaches the
        // output.
        out.flush();
        if (!out) {
            err << kProgram << ": cannot write to standard output\n";
            return kFailed;
        }
        return 0;
    }
    std::string error;
    if (!WriteFileAtomically(target, bytes, WriteOptions{}, error)) {
        err << kProgram << ": " << ToTerminal(error, target) << '\n';
        return kFailed;
    }
    return 0;
}

}  // namespace corsavia::cli
