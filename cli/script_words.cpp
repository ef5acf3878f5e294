/*
 * Splits a script line in one pass: each turn of the main loop starts on a word's first character
 * and ends past the blanks after it. On failure the words already split stay in the list.
 */
#include "cli/script_words.h"

namespace corsavia::cli {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool SplitScriptLine(std::string_view line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    // Scripts written on Windows keep their carriage returns; they are line ends, not text.
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);

    std::size_t pos = 0;
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    if (pos < line.size() && line[pos] == '#') return true;

    while (pos < line.size()) {
        // A quote counts only as a word's first character: ab"c d" gives the two words ab"c and
        // d".
        if (line[pos] == '"') {
            const std::size_t close = line.find('"', pos + 1);
            if (close == std::string_view::npos) {
                error = "a quoted word is never closed";
                return false;
            }
            if (close + 1 < line.size() && !IsBlank(line[close + 1])) {
                error = "a closing quote must be followed by a blank";
                return false;
            }
            // Kept without its quotes: in x "a b" they stand at 2 and 6, so three characters from
            // 3 are taken.
            words.emplace_back(line.substr(pos + 1, close - pos - 1));
            pos = close + 1;
        } else {
            const std::size_t begin = pos;
            while (pos < line.size() && !IsBlank(line[pos])) ++pos;
            words.emplace_back(line.substr(begin, pos - begin));
        }
        while (pos < line.size() && IsBlank(line[pos])) ++pos;
    }
    return true;
}

}  // namespace corsavia::cli
