/*
 * Makes random characters and saves them as new files, and checks the profile file they are made
 * from. ParseNpcOptions reads the options of both the npc command and a script's npc; RunNpc then
 * makes a whole batch and writes it, while MakeOneNpc makes one character and leaves it with its
 * caller. Both load the profile book and look up the profile asked for before they settle the
 * seed. Below RunNpc, failures travel up as text, still in Windows-1252 where they quote a data
 * file.
 */
#include "cli/npc.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <cstring>
#include <ostream>
#include <set>

#include "cli/command_line.h"
#include "cli/terminal.h"
#include "files/atomic_file.h"
#include "files/save_file.h"
#include "model/catalogues.h"
#include "model/text.h"

namespace corsavia::cli {

namespace {

constexpr const char* kProgram = "corsavia-cli";

// Ignores case for the letters A to Z alone, whatever the locale. Other bytes, accented letters
// among them, have to be equal.
bool SameAsciiWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The whole text has to be the number. from_chars takes no leading blank or plus sign, stops at
// the x of "12x", which the end test then refuses, and reports a number too large for T instead of
// wrapping it.
template <typename T>
bool WholeNumber(const std::string& text, T& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// "any" empties `nation`, which leaves the choice to the generator. A text that is a number is
// settled as an index and never tried as a name, so one out of range is refused. On false `nation`
// is as it was.
bool ParseNation(const std::string& text, std::optional<int>& nation) {
    if (text == "any") {
        nation.reset();
        return true;
    }
    int index = -1;
    if (WholeNumber(text, index)) {
        if (index < 0 || index >= kNationCount) return false;
        nation = index;
        return true;
    }
    for (int n = 0; n < kNationCount; ++n) {
        if (SameAsciiWord(text, NationName(n))) {
            nation = n;
            return true;
        }
    }
    return false;
}

// A file name from a generated name: the name in the terminal's UTF-8, with anything that could
// lead elsewhere (a slash, a leading dot) left out. The syllables allow neither; this is the
// last guard before a path is built.
std::string FileStem(const std::string& cp1252Name) {
    // Slashes go first and leading dots after, because taking out a slash can bring a dot to the
    // front: "/.x" becomes ".x" and then "x".
    std::string stem;
    for (char c : Cp1252ToUtf8(cp1252Name)) {
        if (c == '/' || static_cast<unsigned char>(c) < 0x20) continue;
        stem += c;
    }
    while (!stem.empty() && (stem.front() == '.' || stem.front() == ' ')) stem.erase(0, 1);
    // A name made of nothing but dropped characters would give a file called ".sav", which is
    // hidden in listings.
    return stem.empty() ? "character" : stem;
}

// stat follows links, so a link to a folder counts as one. A path that is missing or cannot be
// looked at gives false like a plain file.
bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool LoadBook(const CliOptions& cli, ProfileBook& book, std::string& error) {
    ProfileError failure;
    if (LoadProfileFile(ProfilePathFor(cli), book, failure)) return true;
    error = failure.MessageText();
    return false;
}

// The seed comes separately, since options.Seed may be empty and in a batch is just the first
// character's.
NpcRequest RequestFor(const NpcOptions& options, std::uint64_t seed) {
    return NpcRequest{options.Nation, options.IsPC, options.BudgetOption, options.Profile, seed};
}

// The profile asked for must be in the book; "any" draws one.
bool KnownProfile(const NpcOptions& options, const ProfileBook& book, std::string& error) {
    if (!options.Profile || book.Find(*options.Profile) != nullptr) return true;
    error = "no profile is named \"" + *options.Profile + "\"; the profiles are:";
    for (const Profile& p : book.Profiles) error += " " + p.Name;
    // Windows-1252 like the names it quotes; the caller converts it for the terminal.
    return false;
}

}  // namespace

std::string ProfilePathFor(const CliOptions& cli) {
    // The profiles live beside the rules data file, wherever that is.
    const std::size_t slash = cli.RulesPath.rfind('/');
    // "data/rules.txt" gives "data"; a bare "rules.txt" has no slash and gives ".", the current
    // folder.
    const std::string folder = slash == std::string::npos ? std::string(".") : cli.RulesPath.substr(0, slash);
    return ProfileFilePath(folder);
}

// `options` is written at the very end, so after a false it still holds what the caller put in. A
// repeated option is no error: the last one counts, though a bad value in an earlier one is still
// refused.
bool ParseNpcOptions(const std::vector<std::string>& words, bool batch, NpcOptions& options, std::string& error) {
    // --count and --out are known to a script's npc too, to say why it does not take them.
    const CommandLine line = ParseCommandLine(words, {{"--nation", true},
                                                      {"--pc"},
                                                      {"--npc", true},
                                                      {"--profile", true},
                                                      {"--seed", true},
                                                      {"--count", true},
                                                      {"--out", true}});
    if (line.Error) {
        error = *line.Error;
        return false;
    }
    if (!line.Operands.empty()) {
        error = "npc takes no operands, found \"" + line.Operands.front() + "\"";
        return false;
    }
    NpcOptions parsed;
    // IsPC has a value before any option is read, so it cannot tell whether --pc or --npc was
    // given. Without this flag the first of them could clash with the default. `--npc 50 --npc
    // 200` passes; --npc with --pc is refused in either order.
    bool typeGiven = false;
    for (const auto& [name, v] : line.Options) {
        if (!batch && (name == "--count" || name == "--out")) {
            error = "a script's npc makes one character and opens it: " + name + " is for the npc command";
            return false;
        }
        if (name == "--pc" || name == "--npc") {
            if (typeGiven && parsed.IsPC != (name == "--pc")) {
                error = "--pc and --npc cannot both be given";
                return false;
            }
            typeGiven = true;
        }
        if (name == "--pc") {
            parsed.IsPC = true;
        } else if (name == "--npc") {
            const std::array<const char*, 4> budgets = {"50", "100", "200", "400"};
            // The request takes the place in the list, not the points: "200" gives 2. The match is
            // by text, so "0200" is refused.
            int option = -1;
            for (int b = 0; b < 4; ++b) {
                if (v == budgets[b]) option = b;
            }
            if (option < 0) {
                error = "--npc takes a budget of 50, 100, 200 or 400, not \"" + v + "\"";
                return false;
            }
            parsed.IsPC = false;
            parsed.BudgetOption = option;
        } else if (name == "--nation") {
            if (!ParseNation(v, parsed.Nation)) {
                error = "--nation takes 0 to 6, a nation's name or any, not \"" + v + "\"";
                return false;
            }
        } else if (name == "--profile") {
            if (v.empty()) {
                error = "--profile takes a profile's name or any";
                return false;
            }
            // Also undoes an earlier --profile on the same line.
            if (v == "any") {
                parsed.Profile.reset();
            } else {
                // The profile file is Windows-1252, like every data file; the terminal is UTF-8.
                std::optional<std::string> cp1252 = Utf8ToCp1252(v);
                if (!cp1252) {
                    error = "--profile \"" + v + "\" holds a character no profile name can hold";
                    return false;
                }
                parsed.Profile = std::move(*cp1252);
            }
        } else if (name == "--seed") {
            std::uint64_t seed = 0;
            // The seed uses all 64 bits. One more than the largest value is refused, not wrapped
            // to 0, as it would then make characters for a seed nobody typed.
            if (!WholeNumber(v, seed)) {
                error = "--seed takes a whole number from 0 to 18446744073709551615, not \"" + v + "\"";
                return false;
            }
            parsed.Seed = seed;
        } else if (name == "--count") {
            int count = 0;
            if (!WholeNumber(v, count) || count < 1 || count > kMaxNpcCount) {
                error =
                    "--count takes a whole number from 1 to " + std::to_string(kMaxNpcCount) + ", not \"" + v + "\"";
                return false;
            }
            parsed.Count = count;
        } else if (name == "--out") {
            if (v.empty()) {
                error = "--out takes a folder";
                return false;
            }
            parsed.OutFolder = v;
        }
    }
    options = std::move(parsed);
    return true;
}

// Does for a script what RunNpc does for a batch of one, without a folder, a file or any printing.
// A false comes with the reason in `error`.
bool MakeOneNpc(const NpcOptions& options, const CliOptions& cli, NpcResult& result, std::string& error) {
    ProfileBook book;
    if (!LoadBook(cli, book, error) || !KnownProfile(options, book, error)) return false;
    std::uint64_t seed = 0;
    if (options.Seed) {
        seed = *options.Seed;
    } else if (!DrawSystemSeed(seed)) {
        error = "cannot draw a seed from the system; give one with --seed";
        return false;
    }
    std::set<std::string> used;
    NpcFailure failure;
    if (!GenerateCharacter(RequestFor(options, seed), book, cli.RulesPath, used, result, failure)) {
        error = failure.What;
        return false;
    }
    return true;
}

// Stops at the first failure. Characters saved before it stay on the disk, and their lines have
// already gone to `out`.
int RunNpc(const std::vector<std::string>& words, std::ostream& out, std::ostream& err, const CliOptions& cli) {
    NpcOptions options;
    std::string error;
    if (!ParseNpcOptions(words, true, options, error)) {
        // As every command names itself before the reason, once.
        if (!error.starts_with("npc ")) error = "npc: " + error;
        err << kProgram << ": " << ForTerminal(error) << '\n' << UsageText();
        return 2;
    }
    ProfileBook book;
    // Done once for the batch and before any folder is made, so a mistyped profile name leaves
    // nothing behind.
    if (!LoadBook(cli, book, error) || !KnownProfile(options, book, error)) {
        err << kProgram << ": " << ToTerminal(error, ProfilePathFor(cli)) << '\n';
        return 1;
    }

    std::string folder;
    if (options.OutFolder) {
        folder = *options.OutFolder;
        // A folder the user names must exist already, so that a typing mistake does not create
        // one. Just the default save folder is made when missing.
        if (!IsFolder(folder)) {
            err << kProgram << ": " << ForTerminal(folder) << " is not a folder\n";
            return 1;
        }
    } else {
        // The windowed program makes its working and save folders on its first start; this
        // may come first.
        folder = cli.WorkingFolder + "/SAVE";
        std::error_code ec;
        // create_directories also returns false when the folder is already there, as when another
        // program made it after the first look. The second IsFolder keeps that from being taken
        // for a failure.
        if (!IsFolder(folder) && !std::filesystem::create_directories(folder, ec) && !IsFolder(folder)) {
            err << kProgram << ": cannot make the save folder " << ForTerminal(folder) << ": "
                << (ec ? ec.message() : std::string("it is not a folder")) << '\n';
            return 1;
        }
    }

    std::uint64_t seed = 0;
    if (options.Seed) {
        seed = *options.Seed;
    } else {
        if (!DrawSystemSeed(seed)) {
            err << kProgram << ": cannot draw a seed from the system; give one with --seed\n";
            return 1;
        }
        // Goes to `err`, so that `out` holds nothing but the characters' lines, and comes before
        // the work, so that a run which fails later can be repeated with the same seed.
        err << kProgram << ": no --seed given; drew " << seed << '\n';
    }

    std::set<std::string> used;
    // The seeds are unsigned and wrap at the top: the character after seed 18446744073709551615
    // gets seed 0.
    for (int n = 0; n < options.Count; ++n) {
        // Character n of a batch has the seed after the one before, so any one of them can be
        // made again on its own with --seed.
        const std::uint64_t own = seed + static_cast<std::uint64_t>(n);
        NpcResult made;
        NpcFailure failure;
        if (!GenerateCharacter(RequestFor(options, own), book, cli.RulesPath, used, made, failure)) {
            err << kProgram << ": " << ToTerminal(failure.What, cli.RulesPath) << '\n';
            return 1;
        }
        std::string bytes;
        FileError saveError;
        const Character& c = made.Made;
        // The save is put together in memory first, so a character that cannot be written out
        // leaves no half-made file.
        if (!WriteSaveBytes(c, bytes, saveError)) {
            err << kProgram << ": " << ToTerminal(saveError.MessageText()) << '\n';
            return 1;
        }
        const std::string stem = folder + "/" + FileStem(c.Name);
        std::string path;
        NewFileOutcome outcome = NewFileOutcome::Exists;
        // Tries "NAME.sav", then "NAME (2).sav", "NAME (3).sav" and so on. Whether a name is taken
        // is learned from the attempt to write, not from a look beforehand, which another program
        // could outrun. The limit is above kMaxNpcCount, so even a batch of equal names cannot use
        // it up by itself.
        for (int copy = 1; outcome == NewFileOutcome::Exists && copy <= kMaxNpcCount + 1000; ++copy) {
            path = stem + (copy == 1 ? std::string() : " (" + std::to_string(copy) + ")") + ".sav";
            outcome = WriteNewFileNoReplace(path, bytes, error);
        }
        if (outcome != NewFileOutcome::Written) {
            // Exists at this point means that the loop ran out of names. The text is set here for
            // that case; for other failures `error` is left as the writer filled it.
            if (outcome == NewFileOutcome::Exists) error = "every name for " + stem + ".sav is taken";
            err << kProgram << ": " << ForTerminal(error) << '\n';
            return 1;
        }
        // Printed once the file is written, so a line stands for a saved character. The last field
        // is this character's own seed, not the batch's first.
        out << ForTerminal(path) << '\t' << ToTerminal(c.Name) << '\t' << NationName(made.Nation) << '\t'
            << ToTerminal(made.ProfileName) << '\t' << c.State.Points << '\t' << own << '\n';
    }
    return 0;
}

// For a caller with no rules at hand. Rules that do not load are not reported here: `rules` stays
// null, and the profile file is then checked by itself.
int CheckProfiles(const std::string& path, const std::string& rulesPath, bool quietWhenMissing, std::ostream& out) {
    CharacterState state;
    CharacterState* rules = nullptr;
    // A missing file is said before the rules are read, as it always was.
    struct stat info {};
    // lstat looks at a link itself, so a link that leads nowhere counts as present and goes on to
    // the loader. The same holds for errors other than ENOENT: just a file that is truly absent is
    // passed over.
    if (quietWhenMissing && ::lstat(path.c_str(), &info) != 0 && errno == ENOENT) return 0;
    BuildNations(state);
    if (LoadRulesFile(state, rulesPath).Ok()) rules = &state;
    return CheckProfiles(path, rules, quietWhenMissing, out);
}

// `rules` may be null. Otherwise it must hold the nations and the loaded rules, and it is changed
// here, so a caller should be done with it.
int CheckProfiles(const std::string& path, CharacterState* rules, bool quietWhenMissing, std::ostream& out) {
    struct stat info {};
    // Asked here as well because the bare check calls this form directly.
    if (quietWhenMissing && ::lstat(path.c_str(), &info) != 0 && errno == ENOENT) return 0;
    ProfileBook book;
    ProfileError error;
    if (!LoadProfileFile(path, book, error)) {
        out << ToTerminal(error.MessageText(), path) << '\n';
        return 1;
    }
    // Names are set against the program's rules and catalogues, as a New makes them.
    if (rules != nullptr) {
        StartFromRules(*rules, NewChoices{0, false, 3});
        const std::vector<ProfileError> unknown = UnknownProfileNames(book, *rules, path);
        // The unknown names are all printed before the check fails, so they can be put right in
        // one go.
        for (const ProfileError& e : unknown) out << ToTerminal(e.MessageText(), path) << '\n';
        if (!unknown.empty()) return 1;
    }
    // Reached when nothing was found wrong. Two profiles A and B give "profiles: 2 (A, B), names
    // for 7 nations" when the book has names for seven.
    out << "profiles: " << book.Profiles.size() << " (";
    for (std::size_t i = 0; i < book.Profiles.size(); ++i) {
        out << (i == 0 ? "" : ", ") << ForTerminal(Cp1252ToUtf8(book.Profiles[i].Name));
    }
    out << "), names for " << book.Names.size() << " nations\n";
    return 0;
}

}  // namespace corsavia::cli
