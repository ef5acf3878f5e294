#pragma once
// Shared by the rule tests: a fresh character from the small rules fixture, and lookups by name
// so that the cases read in the game's terms rather than in table indexes.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "model/character_state.h"
#include "rules/rules.h"

namespace corsavia::testing {

// Seven skills, eighteen knacks and two schools; see the file for what each one shows.
inline std::string CasesPath() { return std::string(CORSAVIA_FIXTURES_DIR) + "/rules_purchase_cases.ini"; }

inline NewChoices Pc(int nation) { return NewChoices{nation, true, 1}; }
inline NewChoices Npc(int nation, int budgetOption = 1) { return NewChoices{nation, false, budgetOption}; }

inline void StartCharacter(CharacterState& state, const NewChoices& choices) {
    const RulesReport report = NewCharacter(state, choices, CasesPath());
    ASSERT_TRUE(report.Ok()) << report.MessageText();
}

inline CharacterState NewFromCases(const NewChoices& choices) {
    CharacterState state;
    StartCharacter(state, choices);
    return state;
}

inline std::string Padded(std::string_view text, std::size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

inline int SkillNamed(const CharacterState& state, std::string_view name) {
    for (int i = 0; i <= state.SkillUpper; ++i) {
        if (state.SkillTab[i].Name.Matches(name)) return i;
    }
    ADD_FAILURE() << "no skill " << name;
    return -1;
}

inline int KnackNamed(const CharacterState& state, std::string_view name) {
    for (int i = 0; i < state.KnackCount; ++i) {
        if (state.KnackTab[i].Name.Matches(name)) return i;
    }
    ADD_FAILURE() << "no knack " << name;
    return -1;
}

// The slot of skill `skill` that holds knack `knack`.
inline int SlotOf(const CharacterState& state, std::string_view skill, std::string_view knack) {
    const int s = SkillNamed(state, skill);
    const int k = KnackNamed(state, knack);
    if (s < 0 || k < 0) return -1;
    for (int j = 0; j <= state.SkillTab[s].KnackUpper; ++j) {
        if (state.SkillTab[s].KnackIdx[j] == k) return j;
    }
    ADD_FAILURE() << skill << " has no knack " << knack;
    return -1;
}

inline int SchoolNamed(const CharacterState& state, std::string_view name) {
    for (int i = 0; i <= state.SchoolUpper; ++i) {
        if (state.SchoolTab[i].Name.Matches(name)) return i;
    }
    ADD_FAILURE() << "no school " << name;
    return -1;
}

inline int AdvantageNamed(const CharacterState& state, std::string_view name) {
    for (int i = 0; i <= state.AdvantageUpper; ++i) {
        if (state.AdvantageTab[i].Name.Matches(name)) return i;
    }
    ADD_FAILURE() << "no advantage " << name;
    return -1;
}

inline int Rank(const CharacterState& state, std::string_view knack) {
    const int k = KnackNamed(state, knack);
    return k < 0 ? -999 : state.KnackTab[k].Rank;
}

inline bool SkillBought(const CharacterState& state, std::string_view skill) {
    const int s = SkillNamed(state, skill);
    return s >= 0 && IsSet(state.SkillTab[s].Bought);
}

// The same state without the value a skill purchase leaves behind whatever happens to the skill
// afterwards: the picks it recorded.
inline CharacterState WithoutPicks(CharacterState state) {
    for (SkillRec& skill : state.SkillTab) skill.Pick = {};
    return state;
}

}  // namespace corsavia::testing
