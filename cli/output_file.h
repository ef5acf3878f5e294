#pragma once
// Where a save or an export really goes. The atomic writer renames a finished file over the path
// it is given, so a symbolic link there would become a plain file (its target left stale) and a
// device or pipe such as /dev/stdout would be replaced by a file. Links are followed to the file
// they name; anything that is not a plain file is refused.

#include <string>

namespace corsavia::cli {

// Sets `target` to the file to write for `path` and returns true, or returns false with `error`
// saying why nothing may be written there.
bool OutputTarget(const std::string& path, std::string& target, std::string& error);

}  // namespace corsavia::cli
