#pragma once
// The character sheet as structured content: what the printed sheet, the PDF, the JSON file and
// the plain-text export are all made from. It is built from the character and the sheet's boxes
// in one call and holds no reference to either. Texts are UTF-8 and trimmed, ready for the world
// outside the core; numbers are plain ints. The plain-text export prints the words as the
// character holds them (Windows-1252, blanks kept), so each named row also keeps those bytes, in
// its `Held...` member, which only that export reads.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "model/character_state.h"
#include "rules/breakdown.h"

namespace corsavia {

struct SheetKnackSlot {
    std::string Name;
    std::string Kind;  // "B" basic, "A" advanced
    int Rank = 0;      // the knack's total rank, from every skill and school
    int Held = 0;      // the ranks held through this skill, free ones included
    int Free = 0;      // of which the purchase gave for nothing
    int RankCost = 0;
    std::string HeldName;
};

struct SheetSkill {
    std::string Name;
    std::string Kind;
    int Cost = 0;
    // The bought school that names the skill, which makes it part of that school's price.
    std::optional<std::string> School;
    std::vector<SheetKnackSlot> Knacks;  // every slot, in the skill's order
};

struct SheetSchoolKnack {
    std::string Name;
    std::string Kind;
    int Rank = 0;  // total rank
    int Held = 0;  // through the school, its first rank included
    std::string HeldName;
};

struct SheetSchool {
    std::string Name;
    std::string Nation;
    int Price = 0;
    std::vector<std::string> Skills;
    std::vector<SheetSchoolKnack> Knacks;
    std::string HeldName;
};

struct SheetOption {
    std::string Text;
    int Cost = 0;
    std::string HeldText;
};

struct SheetAdvantage {
    std::string Name;
    std::vector<SheetOption> Options;  // the bought ones only
    std::string HeldName;
};

struct SheetLanguage {
    std::string Name;
    bool ReadWrite = false;
    bool Native = false;
    int Cost = 0;
    std::string HeldName;
};

struct SheetContent {
    std::string Name;
    std::string Player;  // a non-player character's too, when the game master set one
    std::string Nation;
    int NationIndex = 0;
    bool PlayerCharacter = true;
    int RankMax = 0;
    std::array<int, kTraitCount> Traits{};
    std::array<int, kTraitCount> TraitMax{};

    // The arcane, when one is taken: its name as the sheet shows it, and whether it is a virtue.
    std::optional<std::string> Arcane;
    bool ArcaneVirtue = false;

    // The sorcery bought: the blood's words ("Full Blooded", ...) and its index 0..2.
    std::optional<std::string> Sorcery;
    int SorceryBlood = -1;

    std::vector<SheetLanguage> Languages;    // the known ones, in table order
    std::vector<SheetAdvantage> Advantages;  // those with a bought option, in table order
    std::vector<SheetSchool> Schools;        // the bought ones
    std::vector<SheetSkill> Skills;          // the bought ones

    PointsAccount Points;

    // The sheet's boxes as they were given (the nationality as the sheet words it).
    SheetTexts HeldTexts;
};

// The budget is the one New set, when the sheet knows it (a loaded character's is not in its
// file: it is then taken as the points left plus what is held).
SheetContent DescribeSheet(const CharacterState& state, const SheetTexts& texts, std::optional<int> budget);

}  // namespace corsavia
