#pragma once
// The rules data file: skills, knacks and swordsman schools, read at every New. The file is a
// stream of items (comma- and line-separated, optionally quoted) grouped in records opened by the
// tags "[VERSION]", "[SKILL]" and "[SSCHOOL]". The reader parses into a scratch copy of the tables
// and replaces SkillTab, KnackTab and SchoolTab (with their counters) only when the whole file is
// well formed; on any failure the state is left exactly as it was.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/character_state.h"

namespace corsavia {

// One item of a comma- and line-separated text file, with the line it starts on (from 1).
struct Item {
    std::string Text;
    int Line = 0;
    bool operator==(const Item&) const = default;
};

// Splits a file into items: commas and line ends (CRLF, LF or CR) separate them; blanks around
// an unquoted item are dropped; a quoted item runs to the next double quote and may hold commas
// and line ends. An empty line, or nothing between two separators, is an empty item. Returns
// false with `error` set (and its line in `errorLine`) when a quote is never closed.
bool SplitItems(std::string_view bytes, std::vector<Item>& items, std::string& error, int& errorLine);

// A message the reader wants shown to the user, with the line of the item it concerns.
struct RulesNotice {
    int Line = 0;
    std::string Text;
};

struct RulesReport {
    enum class Outcome { Loaded, Missing, Malformed };
    Outcome Result = Outcome::Loaded;
    // Missing: "Attention manque le fichier : " and the path. Malformed: what is wrong, without
    // the file and line (they are in Path and Line); MessageText() joins them for a message box.
    std::string Error;
    std::string Path;
    int Line = 0;
    // "anomalie interne ! " notices for school skills that no earlier skill defines; the file
    // is still read.
    std::vector<RulesNotice> Notices;

    bool Ok() const { return Result == Outcome::Loaded; }
    std::string MessageText() const;
};

// The largest rules data file read. A file with every table full is about 42 kB; a larger one is
// not a rules data file, and is refused before it is read.
inline constexpr std::size_t kMaxRulesFileSize = 1u << 20;

// Needs NationTab filled (schools name their nation). Reads the file at `path`: a file that is
// not there is Missing; one that cannot be read, is not a plain file or is larger than
// kMaxRulesFileSize is Malformed with no line ("PATH: cannot be read: Permission denied").
RulesReport LoadRulesFile(CharacterState& state, const std::string& path);

// The same reader on bytes already in memory; `path` only names the file in messages.
RulesReport ReadRulesText(CharacterState& state, std::string_view bytes, const std::string& path);

}  // namespace corsavia
