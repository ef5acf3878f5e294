#pragma once
// corsavia-cli's sheet command, whole: its words parsed, the save files read, the PDF painted
// in memory with Qt Gui on the offscreen platform (no display is ever asked for) and written
// through the one atomic writer, or to standard output. It is the only part of corsavia-cli
// that needs Qt, kept in this one file with this one entry point so that it can live in a
// program of its own.
//
//   sheet [--compact] [--held-only] [--] SAVE_FILE|FOLDER... OUT_FILE.pdf|-
//
// Options count wherever they stand before "--"; a FOLDER stands for the .sav files in it, in
// the order of their names.

#include <iosfwd>
#include <string>
#include <vector>

namespace corsavia::cli {

// `args` are the words after "sheet"; `dataFolder` is system/, where the nation emblems are.
// Returns the exit status: 0 written, 1 failed (nothing written), 2 wrong command line.
int RunSheetCommand(const std::vector<std::string>& args, const std::string& dataFolder, std::ostream& out,
                    std::ostream& err);

}  // namespace corsavia::cli
