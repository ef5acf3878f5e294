// corsavia-cli: the command-line face of the core. Finds where the program's files live (for
// the default rules data file) with the windowed program's own function, and hands the command
// line over.
//
// The same source builds corsavia-sheet, the helper that runs the sheet command (the one part
// that paints with Qt): corsavia-cli itself links no Qt and hands a `sheet` command line over to
// the helper whole. The helper is looked for from corsavia-cli's own folder only (beside it, or
// where the package installs it), never through PATH.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "build_info.h"
#include "cli/cli.h"
#include "cli/descriptor_reader.h"
#include "cli/terminal.h"
#include "model/locations.h"

#ifdef CORSAVIA_SHEET_PDF
#include "cli/sheet_command.h"
#endif

namespace {

#ifdef CORSAVIA_SHEET_HELPER
bool IsPlainFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Runs the sheet command line in the helper program, in place of this process: its output and
// its exit status are the command's. Returns only when the helper cannot be started.
int HandOverToSheetHelper(char** argv, std::ostream& err) {
    const std::string program = corsavia::ExecutableFolder();
    const std::string candidates[] = {
        corsavia::JoinPath(program, "corsavia-sheet"),
        corsavia::JoinPath(corsavia::JoinPath(program, corsavia::kInstalledHelpersFromPrograms), "corsavia-sheet")};
    for (const std::string& helper : candidates) {
        if (program.empty() || !IsPlainFile(helper)) continue;
        argv[0] = const_cast<char*>(helper.c_str());
        ::execv(helper.c_str(), argv);
        const int error = errno;
        err << "corsavia-cli: the sheet command cannot start " << corsavia::cli::ForTerminal(helper) << ": "
            << std::strerror(error) << '\n';
        return 1;
    }
    err << "corsavia-cli: the sheet command's helper program is missing (looked for "
        << corsavia::cli::ForTerminal(candidates[0]) << " and " << corsavia::cli::ForTerminal(candidates[1]) << ")\n";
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

#ifdef CORSAVIA_SHEET_HELPER
    if (argc > 1 && std::strcmp(argv[1], "sheet") == 0) return HandOverToSheetHelper(argv, err);
#endif
    corsavia::cli::CliOptions options;
    options.Version = corsavia::kVersion;
    // Found as the windowed program finds them; the helper from its own folder.
#ifdef CORSAVIA_SHEET_PDF
    const char* const dataFromHere = corsavia::kInstalledDataFromHelpers;
#else
    const char* const dataFromHere = corsavia::kInstalledDataFromPrograms;
#endif
    const corsavia::Locations places = corsavia::FindProgramLocations(dataFromHere, {});
    options.DataFolder = places.DataFolder;
    options.WorkingFolder = places.WorkingFolder;
    options.RulesPath = places.RulesFile();
#ifdef CORSAVIA_SHEET_PDF
    options.SheetCommand = [folder = options.DataFolder](const std::vector<std::string>& words, std::ostream& out,
                                                         std::ostream& err) {
        return corsavia::cli::RunSheetCommand(words, folder, out, err);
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
