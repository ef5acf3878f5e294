#pragma once
// What a character saved and loaded again must be, for every test and fuzz target that checks a
// round trip; no test framework here, so that the fuzz targets can share it.

#include "model/catalogues.h"
#include "model/character_state.h"

namespace corsavia::testing {

// What a load of the saved character must give: the file carries no record beyond the counts and
// no slot the format leaves out, the nations and arcana are rebuilt and RankMax follows the type.
// (The sheet texts wait in the hand-over's Loaded* values.)
inline CharacterState AfterLoad(const CharacterState& saved, const CharacterState& target) {
    CharacterState s = saved;
    for (int c = 0; c < kSchoolCapacity; ++c) {
        SchoolRec& school = s.SchoolTab[c];
        if (c > s.SchoolUpper) {
            school = SchoolRec{};
            continue;
        }
        school.SkillIdx[2] = 0;
        school.KnackIdx[4] = 0;
        school.KnackRank[4] = 0;
    }
    for (int a = 0; a < kAdvantageCapacity; ++a) {
        AdvantageRec& adv = s.AdvantageTab[a];
        if (a > s.AdvantageUpper) {
            adv = AdvantageRec{};
            continue;
        }
        for (int o = adv.OptUpper + 1; o < kOptionCapacity; ++o) adv.Opt[o] = AdvantageOpt{};
    }
    for (int k = 0; k < kSkillCapacity; ++k) {
        SkillRec& skill = s.SkillTab[k];
        if (k > s.SkillUpper) {
            skill = SkillRec{};
            continue;
        }
        for (int j = skill.KnackUpper + 1; j < kSkillSlotCapacity; ++j) {
            skill.KnackIdx[j] = 0;
            skill.KnackRank[j] = 0;
        }
        skill.Pick[3] = 0;
    }
    for (int k = s.KnackCount; k < kKnackCapacity; ++k) s.KnackTab[k] = KnackRec{};
    s.LanguageTab[0] = target.LanguageTab[0];
    BuildNations(s);
    BuildArcana(s);
    s.RankMax = IsSet(s.IsPC) ? 3 : 5;
    return s;
}

}  // namespace corsavia::testing
