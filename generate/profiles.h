#pragma once
// The profile file: how the random character generator weighs what it buys, and the syllables it
// makes names from. A small text file of our own format beside the rules data file, read line by
// line: "[PROFILE] NAME" and "[NAMES] NATION" open a section, "key = entries" lines fill it, and
// ";" starts a comment. The reader checks every line and returns the whole book or the first
// fault with its file and line; it never hands back half a book.
//
//   [PROFILE] duellist
//   about = a blade for hire
//   spend = traits 3, knacks 5, schools 6     (a weight for each kind of purchase)
//   trait = Finesse 6, Panache 4              (entries are a name and a weight, or "never")
//   [NAMES] Brennach
//   given = Ael, Bran ...                      (syllables; a name is start + end, then family)

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corsavia {

// A weight of "never": the purchase is not made at all, even with points left over that nothing
// else can use. A weight of 0 makes it a last resort instead.
inline constexpr int kNever = -1;
inline constexpr int kMaxWeight = 1000;

// Weights by name; a name not listed takes `Default` (1 unless the list says "default N").
struct WeightList {
    struct Entry {
        std::string Name;
        int Weight = 1;
        int Line = 0;
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> Entries;
    int Default = 1;

    // The weight of `name`, or `fallback` when the list does not name it (and has no default of
    // its own).
    int WeightOf(std::string_view name, std::optional<int> fallback = std::nullopt) const;
    bool Names(std::string_view name) const;
    bool HasDefault = false;
    bool operator==(const WeightList&) const = default;
};

// The kinds of purchase the generator chooses between first, then the thing within the kind.
enum class PurchaseKind { Traits, Skills, Knacks, Schools, Advantages, Sorcery, Arcane, Languages };
inline constexpr int kPurchaseKindCount = 8;
// "traits", "skills", ..., the words of the "spend" line.
std::string_view PurchaseKindName(PurchaseKind kind);

struct Profile {
    std::string Name;
    std::string About;
    int Line = 0;
    WeightList Spend;       // by PurchaseKindName
    WeightList Traits;      // Brawn, Finesse, Wits, Resolve, Panache
    WeightList Kinds;       // skill kinds: C, M, S ...
    WeightList Skills;      // by skill name; overrides the kind
    WeightList Knacks;      // by knack name; a knack not named takes its skill's weight
    WeightList Schools;     // "own" (the character's nation), "other", or by school name
    WeightList Advantages;  // by advantage name
    WeightList Sorcery;     // "Full Blooded", "Mixed Blood", "Half Blood"
    WeightList Arcane;      // "virtue", "hubris", or by the arcane's name
    WeightList Languages;   // "learn", "read", or by language name
    bool operator==(const Profile&) const = default;
};

// The syllables of one nation's names: a given name is a start and an end, a family name the same.
struct NameTable {
    std::string Nation;
    int Line = 0;
    std::vector<std::string> Given;
    std::vector<std::string> GivenEnd;
    std::vector<std::string> Family;
    std::vector<std::string> FamilyEnd;
    bool operator==(const NameTable&) const = default;
};

struct ProfileBook {
    std::vector<Profile> Profiles;
    std::vector<NameTable> Names;  // one per nation, in the file's order

    const Profile* Find(std::string_view name) const;
    // The table of the nation named `nation` (trimmed, exactly).
    const NameTable* NamesOf(std::string_view nation) const;
    bool operator==(const ProfileBook&) const = default;
};

struct ProfileError {
    std::string Path;
    int Line = 0;  // 0 when the fault is the file's as a whole
    std::string What;
    // "PATH:LINE: WHAT", or "PATH: WHAT" without a line.
    std::string MessageText() const;
};

// The largest profile file read: the shipped one is a few kilobytes.
inline constexpr std::size_t kMaxProfileFileSize = 256u << 10;
// A longest name of a profile, and of a syllable.
inline constexpr std::size_t kMaxProfileNameLength = 30;
inline constexpr std::size_t kMaxSyllableLength = 20;

// The profile file beside the rules data file: dataFolder + "/profiles.ini".
std::string ProfileFilePath(const std::string& dataFolder);

// Reads bytes already in memory; `path` only names the file in messages. On failure `book` is
// untouched.
bool ReadProfileText(std::string_view bytes, const std::string& path, ProfileBook& book, ProfileError& error);
// Reads the file at `path` through the plain-file reader, refusing anything larger than
// kMaxProfileFileSize.
bool LoadProfileFile(const std::string& path, ProfileBook& book, ProfileError& error);

}  // namespace corsavia
