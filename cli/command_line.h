#pragma once
// The words of one command after its name, taken apart into options and operands, the same way
// for every command:
//   - an option is a word that starts with "--" (or "-" and a letter), wherever it stands:
//     `export S.sav --json` and `export --json S.sav` are one command line;
//   - "--" ends the options: every word after it is an operand, even one that starts with "-"
//     (`export S.sav -- --json` writes to a file named "--json");
//   - "-" alone is an operand (standard input or output, for the commands that take it);
//   - an option the command does not take is refused, so that a mistyped one never becomes a
//     file name;
//   - an option that takes a value has it after "=" or as the next word ("--seed=7", "--seed 7").
//
//   const CommandLine line = ParseCommandLine(words, {{"--json"}});
//   if (line.Error) ... usage, exit 2 ...
//   if (line.Has("--json")) ...   line.Operands ...

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corsavia::cli {

struct KnownOption {
    std::string Name;  // "--json"
    bool TakesValue = false;
};

struct CommandLine {
    std::vector<std::string> Operands;
    // The options given, in their order, with their values ("" for one that takes none).
    std::vector<std::pair<std::string, std::string>> Options;
    // What is wrong, as the usage line's reason: `unknown option "--jsn"`, `option "--seed" needs
    // a value`. Operands and Options are then incomplete.
    std::optional<std::string> Error;

    bool Has(const std::string& name) const;
    // The value of the last `name` given, or none.
    std::optional<std::string> Value(const std::string& name) const;
};

CommandLine ParseCommandLine(const std::vector<std::string>& words, const std::vector<KnownOption>& options);

}  // namespace corsavia::cli
