#pragma once
// Text on its way from the core to the terminal. The core speaks Windows-1252, but the paths it
// puts into its messages are the ones we gave it, already in the terminal's encoding; converting
// them a second time would garble every accented folder name.
//
// Names come from files and scripts that anyone may have written, and a terminal obeys the
// control characters it is sent (clearing the screen, retitling the window, writing the
// clipboard). So every text printed is shown, never obeyed: control characters become visible
// escapes such as \x1b, and bytes that are not UTF-8 become U+FFFD.

#include <string>
#include <string_view>

namespace corsavia::cli {

// `utf8` made safe to print as one piece of a line: C0 controls (tab excepted), DEL and the C1
// controls are written as \xHH or \u00HH; bytes that are not UTF-8 become U+FFFD.
std::string ForTerminal(std::string_view utf8);

// `text` converted from Windows-1252 to UTF-8, except for the occurrences of `path`, which are
// copied unchanged; then made safe with ForTerminal.
std::string ToTerminal(std::string_view text, std::string_view path = {});

// The export as terminal lines: UTF-8, line feeds only, each line made safe with ForTerminal.
std::string ExportForTerminal(std::string_view exportBytes);

}  // namespace corsavia::cli
