/*
 * Sorts the words of a command line into options and operands in one pass from left to right,
 * checking each option against the caller's list. The first bad option ends the pass with a
 * message in Error and the earlier words already stored, so check Error before relying on the
 * rest.
 */
#include "cli/command_line.h"

namespace corsavia::cli {

namespace {

// A lone "-" is too short to count, so it stays an operand.
bool LooksLikeOption(const std::string& word) { return word.size() >= 2 && word[0] == '-'; }

const KnownOption* Find(const std::vector<KnownOption>& options, const std::string& name) {
    for (const KnownOption& option : options) {
        if (option.Name == name) return &option;
    }
    return nullptr;
}

}  // namespace

bool CommandLine::Has(const std::string& name) const {
    for (const auto& [given, value] : Options) {
        if (given == name) return true;
    }
    return false;
}

// The last one given wins; an option that takes no value yields an empty string, not nullopt.
std::optional<std::string> CommandLine::Value(const std::string& name) const {
    std::optional<std::string> last;
    for (const auto& [given, value] : Options) {
        if (given == name) last = value;
    }
    return last;
}

CommandLine ParseCommandLine(const std::vector<std::string>& words, const std::vector<KnownOption>& options) {
    CommandLine line;
    bool endOfOptions = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (endOfOptions || !LooksLikeOption(word)) {
            line.Operands.push_back(word);
            continue;
        }
        // Dropped itself; a second "--" would be an operand.
        if (word == "--") {
            endOfOptions = true;
            continue;
        }
        // Only the first "=" of a long option splits: "--a=b=c" gives "--a" and "b=c", while
        // "-a=b" is looked up whole.
        const std::size_t equals = word.rfind("--", 0) == 0 ? word.find('=') : std::string::npos;
        const std::string name = word.substr(0, equals);
        const KnownOption* known = Find(options, name);
        if (known == nullptr) {
            line.Error = "unknown option \"" + name + "\"";
            return line;
        }
        if (!known->TakesValue) {
            if (equals != std::string::npos) {
                line.Error = "option \"" + name + "\" takes no value";
                return line;
            }
            line.Options.emplace_back(name, std::string());
            continue;
        }
        if (equals != std::string::npos) {
            line.Options.emplace_back(name, word.substr(equals + 1));
        } else if (i + 1 < words.size()) {
            // Takes the next word even if it starts with a dash.
            line.Options.emplace_back(name, words[++i]);
        } else {
            line.Error = "option \"" + name + "\" needs a value";
            return line;
        }
    }
    return line;
}

}  // namespace corsavia::cli
