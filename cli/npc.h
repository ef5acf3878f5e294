#pragma once
// `corsavia-cli npc`: random characters made by the generator and saved, each to a file of its
// own named after it, never over an existing file. The same options make one character for a
// script's `npc` action, which opens it as `new` does.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "generate/generator.h"

namespace corsavia::cli {

struct NpcOptions {
    std::optional<int> Nation;  // none: any
    bool IsPC = false;
    int BudgetOption = 1;                // an NPC of 100 points unless told otherwise
    std::optional<std::string> Profile;  // none: any
    std::optional<std::uint64_t> Seed;
    int Count = 1;
    std::optional<std::string> OutFolder;
};

inline constexpr int kMaxNpcCount = 10000;

// Reads the options after the word npc. `--out` and `--count` only when `batch`; the words
// may be "--name value" or "--name=value", and "--" ends them. False with `error` set for
// anything else.
bool ParseNpcOptions(const std::vector<std::string>& words, bool batch, NpcOptions& options, std::string& error);

// The command: 0 done, 1 failed (after the files already written), 2 wrong options.
int RunNpc(const std::vector<std::string>& words, std::ostream& out, std::ostream& err, const CliOptions& cli);

// One character for a script: the generator's result, or false with `error`.
bool MakeOneNpc(const NpcOptions& options, const CliOptions& cli, NpcResult& result, std::string& error);

// The profiles beside the program's rules: `check` reads them, and so does npc.
std::string ProfilePathFor(const CliOptions& cli);

// `check --profiles [FILE]`, and the profile half of `check` without a file (which says nothing
// when the program has no profile file, as an older data folder has none). Problems are printed
// as FILE:LINE: message; returns 0 or 1.
int CheckProfiles(const std::string& path, const std::string& rulesPath, bool quietWhenMissing, std::ostream& out);
// The same with the rules already read into `rules` (nations and rules data, as a New reads
// them), which it makes into a fresh character's; nullptr when they could not be read, and the
// names are then not checked.
int CheckProfiles(const std::string& path, CharacterState* rules, bool quietWhenMissing, std::ostream& out);

}  // namespace corsavia::cli
