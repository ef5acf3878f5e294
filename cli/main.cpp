// corsavia-cli: the command-line face of the core. Finds the program's folder (for the default
// rules data file beside it) and hands the command line over.

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "cli/cli.h"
#include "model/rules_file.h"

namespace {

// The folder of the executable itself, whatever the current folder; argv[0] only when /proc is
// not there.
std::string ProgramFolder(const char* argv0) {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec && argv0 != nullptr) exe = std::filesystem::absolute(argv0, ec);
    if (ec || exe.empty()) return ".";
    return exe.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
    corsavia::cli::CliOptions options;
    options.RulesPath = corsavia::RulesFilePath(ProgramFolder(argc > 0 ? argv[0] : nullptr));
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const int status = corsavia::cli::RunCli(args, std::cin, std::cout, std::cerr, options);
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "corsavia-cli: cannot write to standard output\n";
        return 1;
    }
    return status;
}
