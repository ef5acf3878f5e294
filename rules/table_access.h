#pragma once
// Bounds of the parts of the tables in use, shared by the rule files. The operations take any
// index (the command-line tool and the fuzzers pass whatever they are given) and the uppers of a
// state come from files, so every lookup goes through these and a bad index means "nothing".

#include <cstdint>

#include "model/character_state.h"

namespace corsavia::detail {

bool ValidTrait(int trait);
bool ValidNation(const CharacterState& state, int nation);
bool ValidSkill(const CharacterState& state, int skill);
bool ValidKnack(const CharacterState& state, int knack);
bool ValidSchool(const CharacterState& state, int school);
bool ValidAdvantage(const CharacterState& state, int advantage);
bool ValidOption(const CharacterState& state, int advantage, int option);
bool ValidLanguage(int entry);

// Number of knack slots of a skill in use (KnackUpper + 1, kept within the record).
int SlotCount(const SkillRec& skill);
bool ValidSlot(const CharacterState& state, int skill, int slot);
// The knack of slot `slot` of skill `skill`, or nullptr when the slot or the knack it names is
// outside the tables.
KnackRec* SlotKnack(CharacterState& state, int skill, int slot);
const KnackRec* SlotKnack(const CharacterState& state, int skill, int slot);

// How many times the bought schools give back the price of skill `skill`: once for every slot
// of a bought school that names it. While a school is held its skills cost it nothing, whoever
// bought them, so a change of their price concerns the school's credit as much as the skill.
int SchoolSkillCredits(const CharacterState& state, int skill);

// A rank moved by `delta`, in the 16 bits the state and the save file keep it in.
inline std::int16_t Add(std::int16_t value, int delta) { return static_cast<std::int16_t>(value + delta); }

// One more rank of `knack`, held through a skill's or a school's slot (`held`), at the knack's
// price; nothing at the rank limit. Run inside the caller's points guard.
void RaiseHeldRank(CharacterState& state, KnackRec& knack, std::int16_t& held);

// Markers of the bought state in the sheet's list rows (\xA4 is the currency sign).
inline constexpr const char* kBoughtMarker = "(\xA4) ";
inline constexpr const char* kNotBoughtMarker = "( ) ";

}  // namespace corsavia::detail
