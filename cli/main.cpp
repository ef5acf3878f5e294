// corsavia-cli: the command-line face of the core. Finds where the program's files live (for
// the default rules data file) the way the windowed program does, and hands the command line over.
//
// The same source builds corsavia-sheet, the helper that paints the sheet command's PDF with Qt:
// corsavia-cli itself links no Qt and hands a `sheet` command line over to the helper whole. The
// helper is looked for from corsavia-cli's own folder only (beside it, or where the package
// installs it), never through PATH.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <istream>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "build_info.h"
#include "cli/cli.h"
#include "cli/descriptor_reader.h"
#include "cli/terminal.h"

#ifdef CORSAVIA_SHEET_PDF
#include <QGuiApplication>

#include "print/sheet_print.h"
#endif

namespace {

namespace fs = std::filesystem;

// The folder of the executable itself, whatever the current folder; argv[0] only when /proc is
// not there.
fs::path ProgramFolder(const char* argv0) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec && argv0 != nullptr) exe = fs::absolute(argv0, ec);
    if (ec || exe.empty()) return ".";
    return exe.parent_path();
}

// Where the windowed program keeps the user's characters when installed: XDG_DATA_HOME (an
// absolute one; a relative one is ignored, as the XDG rules say) or ~/.local/share.
fs::path UserDataFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && fs::path(dataHome).is_absolute()) return fs::path(dataHome) / "corsavia";
    const char* home = std::getenv("HOME");
    return fs::path(home != nullptr ? home : "") / ".local" / "share" / "corsavia";
}

// A copy with its own system/ folder reads it; it also works there when the folder is writable
// (the build tree, an unpacked copy). An installed one reads the data installed under share/.
// The helper program finds the installed data from its own folder, which is not the programs'.
void FindLocations(const fs::path& program, corsavia::cli::CliOptions& options) {
    std::error_code ec;
    const fs::path beside = program / "system";
    const bool hasOwnData = fs::is_directory(beside, ec);
#ifdef CORSAVIA_SHEET_PDF
    const char* const installedData = corsavia::kInstalledDataFromHelpers;
#else
    const char* const installedData = corsavia::kInstalledDataFromPrograms;
#endif
    const fs::path data = hasOwnData ? beside : (program / installedData).lexically_normal();
    const bool portable = hasOwnData && ::access(program.c_str(), W_OK) == 0;
    options.DataFolder = data.string();
    options.WorkingFolder = portable ? program.string() : UserDataFolder().string();
    options.RulesPath = (data / "corsavia.ini").string();
}

#ifdef CORSAVIA_SHEET_PDF
// Paints the PDF without a display: Qt is started, offscreen unless told otherwise, only when
// the sheet command asks for it.
bool WriteSheetPdfFile(const std::string& folder, const corsavia::SheetContent& sheet, const std::string& path,
                       std::string& reason) {
    if (QGuiApplication::instance() == nullptr) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "corsavia-cli";
        static char* argv[] = {name, nullptr};
        static QGuiApplication app(argc, argv);
    }
    QString why;
    const QImage emblem = corsavia::NationEmblem(QString::fromStdString(folder), sheet.NationIndex);
    if (corsavia::WriteSheetPdf(sheet, emblem, QString::fromStdString(path), why)) return true;
    reason = why.toStdString();
    return false;
}
#endif

#ifdef CORSAVIA_SHEET_HELPER
// Runs the sheet command line in the helper program, in place of this process: its output and
// its exit status are the command's. Returns only when the helper cannot be started.
int HandOverToSheetHelper(const fs::path& program, char** argv, std::ostream& err) {
    const fs::path candidates[] = {program / "corsavia-sheet",
                                   (program / corsavia::kInstalledHelpersFromPrograms / "corsavia-sheet").lexically_normal()};
    int error = ENOENT;
    for (const fs::path& helper : candidates) {
        std::error_code ec;
        if (!fs::is_regular_file(helper, ec)) continue;
        argv[0] = const_cast<char*>(helper.c_str());
        ::execv(helper.c_str(), argv);
        error = errno;
        err << "corsavia-cli: the sheet command cannot start " << corsavia::cli::ForTerminal(helper.string())
                  << ": " << std::strerror(error) << '\n';
        return 1;
    }
    err << "corsavia-cli: the sheet command's helper program is missing (looked for "
              << corsavia::cli::ForTerminal(candidates[0].string()) << " and "
              << corsavia::cli::ForTerminal(candidates[1].string()) << ")\n";
    return 1;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    // Past a file-size limit (ulimit -f) a write then fails with EFBIG and is reported like any
    // failed write, instead of the signal ending the program with a temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    // A closed standard input is an error for `run -`, not an empty script. Each closed standard
    // descriptor is then taken, so that no file opened later (a save's temporary file) lands on
    // it and is read as the script or written over by the output; output to /dev/full fails as
    // output to a closed descriptor does.
    const bool stdinClosed = ::fcntl(0, F_GETFD) == -1;
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1) ::open(fd == 0 ? "/dev/null" : "/dev/full", fd == 0 ? O_RDONLY : O_WRONLY);
    }
    corsavia::cli::DescriptorReader standardInput(stdinClosed ? -1 : 0);
    std::istream in(&standardInput);
    corsavia::cli::DescriptorWriter standardOutput(1);
    corsavia::cli::DescriptorWriter standardError(2);
    std::ostream out(&standardOutput);
    std::ostream err(&standardError);
    err << std::unitbuf;

    const fs::path program = ProgramFolder(argc > 0 ? argv[0] : nullptr);
#ifdef CORSAVIA_SHEET_HELPER
    if (argc > 1 && std::strcmp(argv[1], "sheet") == 0) return HandOverToSheetHelper(program, argv, err);
#endif
    corsavia::cli::CliOptions options;
    options.Version = corsavia::kVersion;
    FindLocations(program, options);
#ifdef CORSAVIA_SHEET_PDF
    options.WriteSheetPdf = [folder = options.DataFolder](const corsavia::SheetContent& sheet, const std::string& path,
                                                          std::string& reason) {
        return WriteSheetPdfFile(folder, sheet, path, reason);
    };
#endif
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const int status = corsavia::cli::RunCli(args, in, out, err, options);
    out.flush();
    if (!out) {
        err << "corsavia-cli: cannot write to standard output\n";
        return 1;
    }
    return status;
}
