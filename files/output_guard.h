#pragma once
// Outputs (the text export, the JSON, the PDF) keep no backup, so one written over a save file
// loses a character. Before any output is written the target is checked against the files the
// character came from and against every save file: the same file is the same device and inode,
// whatever path, link or hard link names it.

#include <optional>
#include <string>
#include <vector>

namespace corsavia {

// Whether `a` and `b` both exist and are one file. Every "do not write over the input" check
// asks this one.
bool SameFile(const std::string& a, const std::string& b);

// Why an output may not go to `target`: it is one of `inputs` (the file the character was loaded
// from or last saved to), or an existing file that loads as a save file. The sentence names both
// paths as given (Windows-1252 around them). Nullopt when the output may be written; "-" and an
// empty target (the terminal) always may.
std::optional<std::string> OutputRefusal(const std::string& target, const std::vector<std::string>& inputs);

}  // namespace corsavia
