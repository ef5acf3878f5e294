/*
 * Turns the bytes of a profiles file into a ProfileBook of weight lists and name syllables, and
 * answers lookups in that book. LoadProfileFile fetches the bytes and ReadProfileText cuts them
 * into lines for a Parser, which remembers the open section and the keys seen in it, so lines must
 * come in file order with Finish after the last. Parsing stops at the first fault, which becomes a
 * ProfileError. The parser fills a scratch book that is moved to the caller after Finish has
 * passed, so a failed read leaves the caller's book as it was.
 */
#include "generate/profiles.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "model/catalogues.h"
#include "model/plain_file.h"
#include "model/text.h"

namespace corsavia {

namespace {

// PurchaseKindName indexes this by the enum's value, so the order must follow PurchaseKind. The
// same words are the names a "spend" list accepts.
constexpr std::array<std::string_view, kPurchaseKindCount> kKindNames = {
    "traits", "skills", "knacks", "schools", "advantages", "sorcery", "arcane", "languages"};
// These words and the ones below are matched byte for byte: "brawn" or "Full  Blooded" with two
// blanks is refused.
constexpr std::array<std::string_view, 5> kTraitWords = {"Brawn", "Finesse", "Wits", "Resolve", "Panache"};
constexpr std::array<std::string_view, 3> kBloodWords = {"Full Blooded", "Mixed Blood", "Half Blood"};
// ReadProfileText drops this mark before parsing. Left in place, it would hide the [ or ; that
// opens the first line.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// A line longer than this is no line a person wrote for this file.
constexpr std::size_t kMaxLineLength = 4096;
constexpr std::size_t kMaxAboutLength = 200;
// Counted for one line, but since a key may stand once in a section, it also bounds what a section
// adds to one list.
constexpr std::size_t kMaxEntries = 400;

// Gives a view into the same bytes, not a copy, so the result lives as long as the text does. Text
// of blanks alone gives an empty view.
std::string_view Trim(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    return text.substr(begin, end - begin);
}

// Letters of Windows-1252 (the accented ones included), for names and syllables.
bool IsLetter(unsigned char c) {
    // From 0xC0 up all codes are letters but the multiplication sign 0xD7 and the division sign
    // 0xF7; the single codes are letters lying below that range. The parameter is unsigned because
    // a signed char would make accented letters negative and fail these tests. UTF-8 text is not
    // understood here: its two bytes for e acute, C3 A9, fail at A9.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c != 0xD7 && c != 0xF7) || c == 0x8A ||
           c == 0x8C || c == 0x8E || c == 0x9A || c == 0x9C || c == 0x9E || c == 0x9F;
}

std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.append(1, '"').append(text).append(1, '"');
    return quoted;
}

struct Fault {
    int line;
    std::string what;
};

enum class Section { None, Profile, Names };

// The keys of a profile section, with the list each fills.
struct ProfileKey {
    std::string_view key;
    // A pointer to member, so one constant table serves whichever profile is open: profile.*list
    // is that profile's own list.
    WeightList Profile::*list;
};
// "about" is missing here because it fills a text and not a weight list; ProfileLine takes it
// before searching this table.
constexpr std::array<ProfileKey, 10> kProfileKeys = {{
    {"spend", &Profile::Spend},
    {"trait", &Profile::Traits},
    {"kind", &Profile::Kinds},
    {"skill", &Profile::Skills},
    {"knack", &Profile::Knacks},
    {"school", &Profile::Schools},
    {"advantage", &Profile::Advantages},
    {"sorcery", &Profile::Sorcery},
    {"arcane", &Profile::Arcane},
    {"language", &Profile::Languages},
}};

struct NamesKey {
    std::string_view key;
    std::vector<std::string> NameTable::*list;
};
// Parser::NamesLine finds the list to fill here, and CloseSection walks the same table to see that
// none stayed empty. "given end" needs exactly one space inside, as a key is trimmed only at its
// ends.
constexpr std::array<NamesKey, 4> kNamesKeys = {{
    {"given", &NameTable::Given},
    {"given end", &NameTable::GivenEnd},
    {"family", &NameTable::Family},
    {"family end", &NameTable::FamilyEnd},
}};

template <std::size_t N>
bool OneOf(std::string_view word, const std::array<std::string_view, N>& words) {
    for (std::string_view w : words) {
        if (w == word) return true;
    }
    return false;
}

// The parts of "a, b, c", trimmed, one at a time; an empty part is a fault the caller names.
class CommaParts {
public:
    explicit CommaParts(std::string_view text) : text_(text) {}

    // How many parts there are: one more than the commas.
    std::size_t Count() const {
        // Empty text counts as 1, in step with Next, which then yields one empty part. "a, b,"
        // counts as 3 with the last part empty, so a trailing comma is a fault for both callers.
        std::size_t commas = 0;
        for (const char c : text_) commas += c == ',' ? 1 : 0;
        return commas + 1;
    }

    // For "a, b" the first call gives "a" and moves start_ to 2; the second finds no comma, gives
    // "b" and sets done_, so the third returns false. After a trailing comma start_ equals the
    // size, which substr accepts, giving an empty part.
    bool Next(std::string_view& part) {
        if (done_) return false;
        const std::size_t comma = text_.find(',', start_);
        if (comma == std::string_view::npos) {
            part = Trim(text_.substr(start_));
            done_ = true;
        } else {
            part = Trim(text_.substr(start_, comma - start_));
            start_ = comma + 1;
        }
        return true;
    }

private:
    std::string_view text_;
    std::size_t start_ = 0;
    bool done_ = false;
};

// Where the last blank (space or tab) of `text` stands, or npos.
std::size_t LastBlank(std::string_view text) {
    // Counts down with the index one ahead of the byte tested, so the unsigned value stops at 0
    // instead of wrapping round.
    for (std::size_t at = text.size(); at > 0; --at) {
        if (text[at - 1] == ' ' || text[at - 1] == '\t') return at - 1;
    }
    return std::string_view::npos;
}

// The first byte at or after `from` below 0x20 (a tab and the line ends included) or 0x7F, or the
// end of `bytes`. Eight bytes are tested at a time: a word holds such a byte exactly when one of
// the two bit tests says so (they may not say which, which the byte loop then finds).
std::size_t NextControl(std::string_view bytes, std::size_t from) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    std::size_t at = from;
    while (at + 8 <= bytes.size()) {
        std::uint64_t word = 0;
        // memcpy allows a start at any address. The machine's byte order does not matter, as the
        // tests ask only whether some byte in the word matches.
        std::memcpy(&word, bytes.data() + at, 8);
        // Taking 0x20 from a smaller byte sets its high bit: a tab, 0x09, becomes 0xE9, while "A",
        // 0x41, becomes 0x21. The ~word term drops bytes whose high bit was set already, or
        // accented letters would count as controls. A borrow from a real match can also mark a
        // blank in the next byte up, so a mark tells that the word holds a match, not where.
        const std::uint64_t below = (word - kOnes * 0x20) & ~word & kHighs;
        // The XOR turns 0x7F into zero and no other byte, so the next line is the usual test for a
        // zero byte in a word.
        const std::uint64_t del = word ^ (kOnes * 0x7F);
        const std::uint64_t deleted = (del - kOnes) & ~del & kHighs;
        if ((below | deleted) != 0) break;
        at += 8;
    }
    // Finds the exact place in the word that broke the loop above, and also covers the last bytes
    // when fewer than eight are left.
    while (at < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[at]);
        if (c < 0x20 || c == 0x7F) break;
        ++at;
    }
    return at;
}

// Fills a book section by section. The open section's record is the last one in Profiles or Names,
// so the line methods reach it with back(). After a fault the book is left half filled.
class Parser {
public:
    explicit Parser(ProfileBook& book) : book_(book) {}

    // One line, without its end; `control` is the first control character in it (the caller
    // finds it as it looks for the line's end), or none.
    std::optional<Fault> Line(std::string_view raw, int number, std::optional<unsigned char> control) {
        // Set before anything else, because the private methods take the line number for their
        // faults from here.
        line_ = number;
        // Measured in bytes before trimming, so blanks at the ends count too.
        if (raw.size() > kMaxLineLength) {
            return Fault{number, "the line is longer than " + std::to_string(kMaxLineLength) + " characters"};
        }
        // Tested before comments are skipped, so a control character in a comment line is refused
        // as well. The caller does not report tabs.
        if (control) {
            return Fault{number, "the line holds a control character (code " + std::to_string(*control) + ")"};
        }
        const std::string_view text = Trim(raw);
        // A semicolon starts a comment only as the first character of the trimmed line; further on
        // it belongs to the entry.
        if (text.empty() || text.front() == ';') return std::nullopt;
        if (text.front() == '[') return Open(text);
        // The first = splits the line, so a later one stays in the value: an about text may hold
        // one.
        const std::size_t equals = text.find('=');
        if (equals == std::string_view::npos) {
            return Fault{number, "expected \"key = entries\" or a [PROFILE] or [NAMES] heading, found " + Quoted(text)};
        }
        const std::string_view key = Trim(text.substr(0, equals));
        const std::string_view value = Trim(text.substr(equals + 1));
        switch (section_) {
            case Section::None:
                return Fault{number, "the line " + Quoted(key) + " comes before any [PROFILE] or [NAMES] heading"};
            case Section::Profile:
                return ProfileLine(key, value);
            case Section::Names:
                return NamesLine(key, value);
        }
        return std::nullopt;
    }

    std::optional<Fault> Finish(int lastLine) {
        // The last section has no heading after it to close it, so its check is made here.
        if (auto f = CloseSection()) return f;
        if (book_.Profiles.empty()) return Fault{0, "the file holds no [PROFILE]"};
        // A request may ask for any nation, so each needs its names. No line is at fault for a
        // missing section, so the last line of the file is given.
        for (int n = 0; n < kNationCount; ++n) {
            if (book_.NamesOf(NationName(n)) == nullptr) {
                return Fault{lastLine, std::string("no [NAMES] for the nation ") + NationName(n)};
            }
        }
        return std::nullopt;
    }

private:
    std::optional<Fault> Open(std::string_view text) {
        // Comes first, so a gap in the section before is reported ahead of any fault in this
        // heading.
        if (auto f = CloseSection()) return f;
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) return Fault{line_, "the heading " + Quoted(text) + " has no closing ]"};
        // "[PROFILE] Duelist" gives the tag "[PROFILE]" and the name "Duelist". The tag is
        // compared exactly, so "[ PROFILE]" is unknown.
        const std::string_view tag = text.substr(0, close + 1);
        const std::string_view name = Trim(text.substr(close + 1));
        // Keys are unique within a section, not the file; without this a second profile could not
        // have its own "skill" line.
        keysSeen_.clear();
        if (tag == "[PROFILE]") return OpenProfile(name);
        if (tag == "[NAMES]") return OpenNames(name);
        return Fault{line_, "unknown heading " + Quoted(tag) + "; expected [PROFILE] or [NAMES]"};
    }

    std::optional<Fault> OpenProfile(std::string_view name) {
        if (name.empty()) return Fault{line_, "a [PROFILE] needs a name after the heading"};
        if (name.size() > kMaxProfileNameLength) {
            return Fault{line_, "the profile name " + Quoted(name) + " is longer than " +
                                    std::to_string(kMaxProfileNameLength) + " characters"};
        }
        for (char c : name) {
            const auto u = static_cast<unsigned char>(c);
            if (!IsLetter(u) && !(c >= '0' && c <= '9') && c != '-' && c != '_') {
                return Fault{line_, "the profile name " + Quoted(name) + " may hold only letters, digits, - and _"};
            }
        }
        // The comparison heeds case, so "Any" passes as a name.
        if (name == "any") return Fault{line_, "\"any\" is no profile name: it asks for one drawn at random"};
        if (book_.Find(name) != nullptr) return Fault{line_, "the profile " + Quoted(name) + " is given twice"};
        // Added after all checks have passed. Growing the vector may move the earlier profiles, so
        // no pointer into it may be kept while parsing goes on.
        book_.Profiles.push_back(Profile{});
        book_.Profiles.back().Name = std::string(name);
        book_.Profiles.back().Line = line_;
        section_ = Section::Profile;
        return std::nullopt;
    }

    std::optional<Fault> OpenNames(std::string_view nation) {
        bool known = false;
        for (int n = 0; n < kNationCount; ++n) known = known || nation == NationName(n);
        if (!known) return Fault{line_, "[NAMES] " + Quoted(nation) + " names no nation"};
        if (book_.NamesOf(nation) != nullptr) {
            return Fault{line_, "the names of " + std::string(nation) + " are given twice"};
        }
        book_.Names.push_back(NameTable{});
        book_.Names.back().Nation = std::string(nation);
        book_.Names.back().Line = line_;
        section_ = Section::Names;
        return std::nullopt;
    }

    // A names section must give every list: a name is drawn from all four.
    std::optional<Fault> CloseSection() {
        // A profile section needs no such check: one with a heading and no lines is accepted.
        if (section_ == Section::Names) {
            const NameTable& table = book_.Names.back();
            for (const NamesKey& k : kNamesKeys) {
                if ((table.*k.list).empty()) {
                    // The gap has no line of its own, so the section's heading line is given.
                    return Fault{table.Line, "the names of " + table.Nation + " have no " + Quoted(k.key) + " line"};
                }
            }
        }
        section_ = Section::None;
        return std::nullopt;
    }

    // Records the key as well as testing it, so it must be called once for a line; a second call
    // would report the key as a repeat.
    std::optional<Fault> SeenOnce(std::string_view key) {
        for (const std::string& seen : keysSeen_) {
            if (seen == key) return Fault{line_, Quoted(key) + " is given twice in this section"};
        }
        keysSeen_.emplace_back(key);
        return std::nullopt;
    }

    std::optional<Fault> ProfileLine(std::string_view key, std::string_view value) {
        // There is a last profile here because Line calls this only in a Profile section, which
        // OpenProfile enters after adding one.
        Profile& profile = book_.Profiles.back();
        if (key == "about") {
            if (auto f = SeenOnce(key)) return f;
            if (value.size() > kMaxAboutLength) {
                return Fault{line_, "the about text is longer than " + std::to_string(kMaxAboutLength) + " characters"};
            }
            // Taken whole, commas included; an empty text is accepted.
            profile.About = std::string(value);
            return std::nullopt;
        }
        for (const ProfileKey& k : kProfileKeys) {
            if (k.key != key) continue;
            if (auto f = SeenOnce(key)) return f;
            return Weights(key, value, profile.*k.list);
        }
        return Fault{line_, "unknown key " + Quoted(key) +
                                " in a profile; expected about, spend, trait, kind, skill, knack, school, "
                                "advantage, sorcery, arcane or language"};
    }

    // Reads entries such as "Wits 5, Brawn never, default 2" into one list. The first two become
    // entries, while default sets the list's own fallback weight.
    std::optional<Fault> Weights(std::string_view key, std::string_view value, WeightList& list) {
        CommaParts parts(value);
        const std::size_t count = parts.Count();
        if (count > kMaxEntries) {
            return Fault{line_, "more than " + std::to_string(kMaxEntries) + " entries on one line"};
        }
        list.Entries.reserve(list.Entries.size() + count);
        std::string_view part;
        while (parts.Next(part)) {
            if (part.empty()) return Fault{line_, "an empty entry in the " + Quoted(key) + " list"};
            // Splits at the last blank because names may hold blanks: "Full Blooded 10" gives
            // "Full Blooded" and "10". The part is already trimmed, so a blank found here has text
            // on both sides and neither piece is empty.
            const std::size_t blank = LastBlank(part);
            if (blank == std::string_view::npos) {
                return Fault{line_, "the entry " + Quoted(part) + " needs a name and a weight (0 to " +
                                        std::to_string(kMaxWeight) + ", or never)"};
            }
            const std::string_view name = Trim(part.substr(0, blank));
            const std::string_view number = part.substr(blank + 1);
            int weight = 0;
            if (number == "never") {
                weight = kNever;
            } else {
                // from_chars takes no leading blank or plus sign and reports overflow in ec. It
                // stops quietly at the first character that is no digit, so the end test is what
                // refuses "12x"; "-1" parses and is refused by the range test.
                const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), weight);
                if (ec != std::errc() || end != number.data() + number.size() || weight < 0 || weight > kMaxWeight) {
                    return Fault{line_, "the weight " + Quoted(number) + " of " + Quoted(name) +
                                            " is not a whole number from 0 to " + std::to_string(kMaxWeight) +
                                            " nor never"};
                }
            }
            if (name.find('"') != std::string_view::npos) {
                return Fault{line_, "the name " + Quoted(name) + " holds a double quote"};
            }
            if (auto f = NameFits(key, name)) return f;
            // default is kept out of Entries, so it needs its own flag to catch a repeat; the
            // Names test below would not see it.
            if (name == "default") {
                if (list.HasDefault) return Fault{line_, "default is given twice in the " + Quoted(key) + " list"};
                list.HasDefault = true;
                list.Default = weight;
                continue;
            }
            if (list.Names(name)) return Fault{line_, Quoted(name) + " is given twice in the " + Quoted(key) + " list"};
            list.Entries.emplace_back();
            WeightList::Entry& entry = list.Entries.back();
            entry.Name.assign(name);
            entry.Weight = weight;
            entry.Line = line_;
        }
        return std::nullopt;
    }

    // The lists whose names are fixed words are checked here; the others name skills, knacks,
    // schools, advantages, arcana and languages, which the check command sets against the rules.
    std::optional<Fault> NameFits(std::string_view key, std::string_view name) {
        // Must come before the word checks, since default is allowed in each of these lists but is
        // in none of the word tables.
        if (name == "default") return std::nullopt;
        if (key == "spend" && !OneOf(name, kKindNames)) {
            return Fault{line_, Quoted(name) +
                                    " is no kind of purchase; expected traits, skills, knacks, schools, "
                                    "advantages, sorcery, arcane or languages"};
        }
        if (key == "trait" && !OneOf(name, kTraitWords)) {
            return Fault{line_, Quoted(name) + " is no trait; expected Brawn, Finesse, Wits, Resolve or Panache"};
        }
        if (key == "sorcery" && !OneOf(name, kBloodWords)) {
            return Fault{line_, Quoted(name) + " is no blood; expected Full Blooded, Mixed Blood or Half Blood"};
        }
        return std::nullopt;
    }

    std::optional<Fault> NamesLine(std::string_view key, std::string_view value) {
        NameTable& table = book_.Names.back();
        for (const NamesKey& k : kNamesKeys) {
            if (k.key != key) continue;
            if (auto f = SeenOnce(key)) return f;
            CommaParts parts(value);
            const std::size_t count = parts.Count();
            if (count > kMaxEntries) {
                return Fault{line_, "more than " + std::to_string(kMaxEntries) + " syllables on one line"};
            }
            // Unlike weight lists, syllables are not checked for repeats; one given twice is
            // stored twice.
            std::vector<std::string>& syllables = table.*k.list;
            syllables.reserve(syllables.size() + count);
            std::string_view syllable;
            while (parts.Next(syllable)) {
                if (auto f = Syllable(key, syllable)) return f;
                syllables.emplace_back(syllable);
            }
            return std::nullopt;
        }
        return Fault{line_,
                     "unknown key " + Quoted(key) + " in [NAMES]; expected given, given end, family or family end"};
    }

    std::optional<Fault> Syllable(std::string_view key, std::string_view syllable) {
        if (syllable.empty()) return Fault{line_, "an empty syllable in the " + Quoted(key) + " list"};
        if (syllable.size() > kMaxSyllableLength) {
            return Fault{line_, "the syllable " + Quoted(syllable) + " is longer than " +
                                    std::to_string(kMaxSyllableLength) + " characters"};
        }
        for (char c : syllable) {
            // Blanks can only stand inside a syllable here, as CommaParts has trimmed its ends.
            // The length above is in bytes, which is one per letter in Windows-1252.
            if (!IsLetter(static_cast<unsigned char>(c)) && c != '\'' && c != '-' && c != ' ') {
                return Fault{line_, "the syllable " + Quoted(syllable) + " may hold only letters, blanks, ' and -"};
            }
        }
        return std::nullopt;
    }

    ProfileBook& book_;
    Section section_ = Section::None;
    // The keys met since the last heading; Open empties it.
    std::vector<std::string> keysSeen_;
    int line_ = 0;
};

}  // namespace

// The index is not checked, so `kind` must be one of the kinds counted by kPurchaseKindCount.
std::string_view PurchaseKindName(PurchaseKind kind) { return kKindNames[static_cast<int>(kind)]; }

// The name's own entry wins, then a default written in the list, then the caller's fallback, and
// last the value Default starts with. With "Wits 5, default 2" and a fallback of 7, Wits gives 5
// and Brawn gives 2; without the default entry Brawn gives 7.
int WeightList::WeightOf(std::string_view name, std::optional<int> fallback) const {
    for (const Entry& entry : Entries) {
        if (entry.Name == name) return entry.Weight;
    }
    if (HasDefault || !fallback) return Default;
    return *fallback;
}

// True for a name with an entry of its own, even one of weight 0 or never; a default does not
// count.
bool WeightList::Names(std::string_view name) const {
    for (const Entry& entry : Entries) {
        if (entry.Name == name) return true;
    }
    return false;
}

// The pointer leads into Profiles and holds until that vector changes or the book goes away. Null
// when no name matches exactly.
const Profile* ProfileBook::Find(std::string_view name) const {
    for (const Profile& profile : Profiles) {
        if (profile.Name == name) return &profile;
    }
    return nullptr;
}

const NameTable* ProfileBook::NamesOf(std::string_view nation) const {
    // Blanks round the argument are dropped so that it matches the stored name, which was trimmed
    // when its heading was read.
    const std::string_view wanted = TrimBlanks(nation);
    for (const NameTable& table : Names) {
        if (table.Nation == wanted) return &table;
    }
    return nullptr;
}

std::string ProfileError::MessageText() const {
    if (Line > 0) return Path + ":" + std::to_string(Line) + ": " + What;
    return Path + ": " + What;
}

std::string ProfileFilePath(const std::string& dataFolder) { return dataFolder + "/profiles.ini"; }

// On false `error` is filled; on true it is left as it was.
bool ReadProfileText(std::string_view bytes, const std::string& path, ProfileBook& book, ProfileError& error) {
    if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
    ProfileBook scratch;
    Parser parser(scratch);
    int number = 0;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        ++number;
        // One pass finds the line's end and its first control character.
        std::size_t end = pos;
        std::optional<unsigned char> control;
        // NextControl also stops at tabs and line ends. A line end leaves the loop; a tab or other
        // control is stepped over, the first one that is no tab being kept for the parser to
        // report.
        while ((end = NextControl(bytes, end)) < bytes.size()) {
            const auto c = static_cast<unsigned char>(bytes[end]);
            if (c == '\n' || c == '\r') break;
            if (c != '\t' && !control) control = c;
            ++end;
        }
        if (auto fault = parser.Line(bytes.substr(pos, end - pos), number, control)) {
            error = ProfileError{path, fault->line, fault->what};
            return false;
        }
        // Steps onto the \n of a \r\n pair so that the pair ends one line: in "a\r\nb" end goes
        // from 1 to 2 and the next line starts at 3. Otherwise an empty line would be counted
        // between them and the numbers in messages would run ahead. A lone \r ends a line too.
        if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ++end;
        pos = end + 1;
    }
    if (auto fault = parser.Finish(number)) {
        error = ProfileError{path, fault->line, fault->what};
        return false;
    }
    book = std::move(scratch);
    return true;
}

bool LoadProfileFile(const std::string& path, ProfileBook& book, ProfileError& error) {
    std::string bytes;
    PlainFileFailure failure;
    if (!ReadPlainFile(path, kMaxProfileFileSize, bytes, failure)) {
        error = ProfileError{
            path, 0,
            failure.What == PlainFileFailure::Kind::System ? "cannot be read: " + failure.Reason : failure.Reason};
        return false;
    }
    return ReadProfileText(bytes, path, book, error);
}

}  // namespace corsavia
