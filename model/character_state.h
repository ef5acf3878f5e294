#pragma once
// The one character the program edits, together with every catalogue it is bought from. The
// catalogue records also hold the purchases (bought flags, ranks), so a freshly built catalogue is
// a character who has bought nothing. With the sheet's three texts it makes the Character value
// (model/character.h), which the editing session owns (session/session.h).
//
// Integers are signed 16-bit, booleans 16-bit -1 (true) / 0 (false): that is how the save file
// carries them. Tables have fixed capacities and never grow; an upper variable (highest index in
// use) or, for knacks, a count tells how much of each table is in use.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/text.h"

namespace corsavia {

inline constexpr std::int16_t kTrue = -1;
inline constexpr std::int16_t kFalse = 0;
inline constexpr std::int16_t Flag(bool value) { return value ? kTrue : kFalse; }
inline constexpr bool IsSet(std::int16_t flag) { return flag != kFalse; }

inline constexpr int kTraitCount = 5;  // 0 Brawn, 1 Finesse, 2 Wits, 3 Resolve, 4 Panache
inline constexpr int kNationCapacity = 7;
inline constexpr int kLanguageCapacity = 12;  // entries 1..11 are the languages; 0 is unused
inline constexpr int kFirstLanguage = 1;
inline constexpr int kLastLanguage = 11;
inline constexpr int kSkillCapacity = 51;
inline constexpr int kSkillSlotCapacity = 51;
inline constexpr int kKnackCapacity = 301;
inline constexpr int kSchoolCapacity = 13;
inline constexpr int kSchoolKnackSlots = 4;  // of the 5 slots of a school record, 0..3 are used
inline constexpr int kSchoolSkillSlots = 2;  // of the 3 slots, 0..1 are used
inline constexpr int kAdvantageCapacity = 31;
inline constexpr int kOptionCapacity = 11;
inline constexpr int kArcanaCount = 22;
inline constexpr int kKnackPickCapacity = 4;

// The highest index of a table that is in use: its upper, never past its capacity (the uppers of
// a state come from files).
inline constexpr int UsedUpper(int upper, int capacity) { return upper < capacity - 1 ? upper : capacity - 1; }

// The top of a trait and of a knack's rank: 3 for a player character, 5 for a game master's.
inline constexpr std::int16_t RankLimit(bool playerCharacter) { return playerCharacter ? 3 : 5; }

inline constexpr std::array<const char*, kTraitCount> kTraitNames = {"Brawn", "Finesse", "Wits", "Resolve", "Panache"};

struct NationRec {
    FixedText<20> Name;
    std::int16_t FavTrait = 0;
    std::int16_t MagieAllowed = kFalse;
    bool operator==(const NationRec&) const = default;
};

struct LanguageRec {
    std::string Name;
    std::int16_t Cost = 0;
    std::int16_t Known = kFalse;
    std::int16_t ReadWrite = kFalse;
    std::int16_t LinguistCut = kFalse;
    bool operator==(const LanguageRec&) const = default;
};

struct SkillRec {
    FixedText<20> Name;
    std::array<std::int16_t, kSkillSlotCapacity> KnackIdx{};
    std::array<std::int16_t, kSkillSlotCapacity> KnackRank{};
    std::int16_t KnackUpper = 0;
    FixedText<1> Kind;
    std::int16_t BuyMode = 0;
    std::array<std::int16_t, 4> Pick{};
    std::int16_t Cost = 0;
    std::int16_t Bought = kFalse;
    bool operator==(const SkillRec&) const = default;
};

struct KnackRec {
    FixedText<31> Name;
    FixedText<1> Kind;
    std::int16_t Rank = 0;
    std::int16_t RankCost = 0;
    bool operator==(const KnackRec&) const = default;
};

struct SchoolRec {
    FixedText<30> Name;
    std::int16_t Nation = 0;
    std::int16_t Bought = kFalse;
    std::array<std::int16_t, 5> KnackIdx{};
    std::array<std::int16_t, 5> KnackRank{};
    std::array<std::int16_t, 3> SkillIdx{};
    bool operator==(const SchoolRec&) const = default;
};

struct AdvantageOpt {
    FixedText<50> Text;
    std::int16_t Cost = 0;
    std::int16_t Bought = kFalse;
    bool operator==(const AdvantageOpt&) const = default;
};

struct AdvantageRec {
    FixedText<25> Name;
    std::int16_t OptUpper = 0;
    std::array<AdvantageOpt, kOptionCapacity> Opt{};
    bool operator==(const AdvantageRec&) const = default;
};

// What the points label shows: the balance as text, on red at 0 or below, otherwise on the
// button-face colour.
struct PointsDisplay {
    std::string Text;
    bool Red = false;
    bool operator==(const PointsDisplay&) const = default;
};

inline constexpr std::int64_t kLowestPoints = INT16_MIN;
inline constexpr std::int64_t kHighestPoints = INT16_MAX;

// Points is a signed 16-bit number, in the state and in the save file alike.
inline constexpr bool PointsFit(std::int64_t balance) { return balance >= kLowestPoints && balance <= kHighestPoints; }

// Every member is listed in model/character_members.h too, which the history and the tests walk:
// a member added here must be added there (the build fails otherwise).
struct CharacterState {
    CharacterState();

    // Catalogues.
    std::array<NationRec, kNationCapacity> NationTab{};
    std::int16_t NationUpper = 0;
    std::array<SkillRec, kSkillCapacity> SkillTab{};
    std::int16_t SkillUpper = 0;
    std::array<KnackRec, kKnackCapacity> KnackTab{};
    std::int16_t KnackCount = 0;
    std::array<SchoolRec, kSchoolCapacity> SchoolTab{};
    std::int16_t SchoolUpper = 0;
    std::array<AdvantageRec, kAdvantageCapacity> AdvantageTab{};
    std::int16_t AdvantageUpper = 0;
    std::array<LanguageRec, kLanguageCapacity> LanguageTab{};
    std::array<FixedText<20>, kArcanaCount> VertusTab{};
    std::array<FixedText<20>, kArcanaCount> TraversTab{};

    // The character.
    std::array<std::int16_t, kTraitCount> CaracValue{};
    std::array<std::int16_t, kTraitCount> CaracMax{};
    std::array<std::int16_t, kTraitCount> CaracMin{};
    std::int16_t Points = 0;
    std::int16_t NationIndex = 0;
    std::int16_t IsPC = kFalse;
    std::int16_t RankMax = 0;
    std::int16_t MagieBlood = 0;
    std::int16_t ArcaneChosen = kFalse;
    std::int16_t ArcaneIndex = 0;
    std::int16_t ArcanePoints = 0;

    bool operator==(const CharacterState&) const = default;
};

// The texts a character keeps in the sheet's boxes rather than in the state; Save and Export
// read them from there.
// The longest name, player or arcane text, in Windows-1252 characters (one byte each). The
// sheet's boxes, the script player, the save writer and the save reader all hold to it, so a
// file that was written can always be read back, and a name plus ".sav" fits a file name.
inline constexpr std::size_t kMaxSheetTextLength = 100;

struct SheetTexts {
    std::string Name;
    std::string Player;
    std::string Arcane;
    std::string Nationality;
    bool operator==(const SheetTexts&) const = default;
};

// The display rule of the points label for a balance.
PointsDisplay DisplayForPoints(std::int16_t points);

}  // namespace corsavia
