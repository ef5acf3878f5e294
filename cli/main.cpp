// corsavia-cli: the command-line face of the core. Finds where the program's files live (for
// the default rules data file) with the windowed program's own function, and hands the command
// line over.

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "build_info.h"
#include "cli/cli.h"
#include "cli/descriptor_reader.h"
#include "model/locations.h"

#ifdef CORSAVIA_SHEET_PDF
#include "cli/sheet_command.h"
#endif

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
    // Found as the windowed program finds them.
    const corsavia::Locations places = corsavia::FindProgramLocations(corsavia::kInstalledDataFromPrograms, {});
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
    const int status = corsavia::cli::RunCli(args, in, std::cout, std::cerr, options);
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "corsavia-cli: cannot write to standard output\n";
        return 1;
    }
    return status;
}
