#pragma once
// Splitting one script line into words. Words are separated by blanks (spaces, tabs); a word that
// starts with a double quote runs to the next double quote and may hold blanks ("" is the empty
// word). A blank line, or one whose first non-blank character is '#', has no words.

#include <string>
#include <string_view>
#include <vector>

namespace corsavia::cli {

// Returns false with `error` set when the line cannot be split (a quote never closed, a closing
// quote glued to the next word).
bool SplitScriptLine(std::string_view line, std::vector<std::string>& words, std::string& error);

}  // namespace corsavia::cli
