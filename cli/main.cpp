// corsavia-cli: the command-line face of the core. Finds where the program's files live (for
// the default rules data file) the way the windowed program does, and hands the command line over.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "build_info.h"
#include "cli/cli.h"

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
    corsavia::cli::CliOptions options;
    options.Version = corsavia::kVersion;
    FindLocations(ProgramFolder(argc > 0 ? argv[0] : nullptr), options);
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const int status = corsavia::cli::RunCli(args, std::cin, std::cout, std::cerr, options);
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "corsavia-cli: cannot write to standard output\n";
        return 1;
    }
    return status;
}
