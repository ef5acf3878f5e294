// corsavia-cli: the command-line face of the core. Finds where the program's files live (for
// the default rules data file) the way the windowed program does, and hands the command line over.

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "build_info.h"
#include "cli/cli.h"
#include "cli/descriptor_reader.h"

#ifdef CORSAVIA_SHEET_PDF
#include "cli/sheet_command.h"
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
void FindLocations(const fs::path& program, corsavia::cli::CliOptions& options) {
    std::error_code ec;
    const fs::path beside = program / "system";
    const bool hasOwnData = fs::is_directory(beside, ec);
    const fs::path data = hasOwnData ? beside : (program / corsavia::kInstalledDataFromPrograms).lexically_normal();
    const bool portable = hasOwnData && ::access(program.c_str(), W_OK) == 0;
    options.DataFolder = data.string();
    options.WorkingFolder = portable ? program.string() : UserDataFolder().string();
    options.RulesPath = (data / "corsavia.ini").string();
}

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

    corsavia::cli::CliOptions options;
    options.Version = corsavia::kVersion;
    FindLocations(ProgramFolder(argc > 0 ? argv[0] : nullptr), options);
#ifdef CORSAVIA_SHEET_PDF
    options.SheetCommand = [folder = options.DataFolder](const std::vector<std::string>& words, std::ostream& out,
                                                         std::ostream& err) {
        return corsavia::cli::RunSheetCommand(words, folder, out, err);
    };
#endif
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const int status = corsavia::cli::RunCli(args, in, std::cout, std::cerr, options);
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "corsavia-cli: cannot write to standard output\n";
        return 1;
    }
    return status;
}
