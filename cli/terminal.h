#pragma once
// Text on its way from the core to the terminal. The core speaks Windows-1252, but the paths it
// puts into its messages are the ones we gave it, already in the terminal's encoding; converting
// them a second time would garble every accented folder name.

#include <string>
#include <string_view>

namespace corsavia::cli {

// `text` converted from Windows-1252 to UTF-8, except for the occurrences of `path`, which are
// copied unchanged.
std::string ToTerminal(std::string_view text, std::string_view path = {});

// The export as terminal lines: UTF-8, line feeds only.
std::string ExportForTerminal(std::string_view exportBytes);

}  // namespace corsavia::cli
