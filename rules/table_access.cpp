/*
 * Decides which table indexes are in use and builds the shared lookups on those tests. Compound
 * checks go from the outside in: a slot is tested only after its skill, and a knack only after the
 * slot that names it. Callers can therefore pass raw indexes and handle a single failure result.
 */
#include "rules/table_access.h"

#include <algorithm>

#include "rules/rules.h"

namespace corsavia::detail {

bool ValidTrait(int trait) { return trait >= 0 && trait < kTraitCount; }

bool ValidNation(const CharacterState& state, int nation) {
    // Uppers are last indexes, so the comparison includes them, while KnackCount below is a count
    // and is excluded: a count of 5 allows knacks 0 to 4.
    return nation >= 0 && nation <= UsedUpper(state.NationUpper, kNationCapacity);
}

bool ValidSkill(const CharacterState& state, int skill) {
    return skill >= 0 && skill <= UsedUpper(state.SkillUpper, kSkillCapacity);
}

bool ValidKnack(const CharacterState& state, int knack) {
    return knack >= 0 && knack < std::min<int>(state.KnackCount, kKnackCapacity);
}

bool ValidSchool(const CharacterState& state, int school) {
    return school >= 0 && school <= UsedUpper(state.SchoolUpper, kSchoolCapacity);
}

bool ValidAdvantage(const CharacterState& state, int advantage) {
    return advantage >= 0 && advantage <= UsedUpper(state.AdvantageUpper, kAdvantageCapacity);
}

bool ValidOption(const CharacterState& state, int advantage, int option) {
    return ValidAdvantage(state, advantage) && option >= 0 &&
           option <= UsedUpper(state.AdvantageTab[advantage].OptUpper, kOptionCapacity);
}

bool ValidLanguage(int entry) { return entry >= kFirstLanguage && entry <= kLastLanguage; }

// A KnackUpper of -1 gives 0 slots, so loops over the slots do not run.
int SlotCount(const SkillRec& skill) { return std::clamp(skill.KnackUpper + 1, 0, kSkillSlotCapacity); }

bool ValidSlot(const CharacterState& state, int skill, int slot) {
    return ValidSkill(state, skill) && slot >= 0 && slot < SlotCount(state.SkillTab[skill]);
}

const KnackRec* SlotKnack(const CharacterState& state, int skill, int slot) {
    if (!ValidSlot(state, skill, slot)) return nullptr;
    const int k = state.SkillTab[skill].KnackIdx[slot];
    return ValidKnack(state, k) ? &state.KnackTab[k] : nullptr;
}

KnackRec* SlotKnack(CharacterState& state, int skill, int slot) {
    // The cast to const selects the other overload; without it this function would call itself.
    // Removing const afterwards is allowed because the caller's state is not const.
    return const_cast<KnackRec*>(SlotKnack(static_cast<const CharacterState&>(state), skill, slot));
}

int SchoolSkillCredits(const CharacterState& state, int skill) {
    int credits = 0;
    for (int c = 0; ValidSchool(state, c); ++c) {
        const SchoolRec& school = state.SchoolTab[c];
        if (!IsSet(school.Bought)) continue;
        for (int i = 0; i < kSchoolSkillSlots; ++i) {
            if (school.SkillIdx[i] == skill && ValidSkill(state, skill)) ++credits;
        }
    }
    return credits;
}

void RaiseHeldRank(CharacterState& state, KnackRec& knack, std::int16_t& held) {
    // The limit is tested on the knack's own rank, not on held, and both then rise together.
    if (knack.Rank >= state.RankMax) return;
    knack.Rank = Add(knack.Rank, 1);
    held = Add(held, 1);
    MovePoints(state, -knack.RankCost);
}

}  // namespace corsavia::detail
