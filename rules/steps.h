#pragma once
// The names of the steps of the undo history, in the words of the sheet ("buy skill Courtesy"),
// Windows-1252. The sheet's Undo and Redo buttons show them, and the command-line tool records
// its steps under the same names. A name is made before the step is played, from the state the
// step starts from.

#include <string>

#include "model/character_state.h"
#include "rules/rules.h"

namespace corsavia {

enum class StepKind {
    RaiseTrait,  // index: the trait
    LowerTrait,
    BuySkill,  // index: the skill
    DropSkill,
    RaiseKnack,  // index: the skill, sub: the slot
    LowerKnack,
    BuyAdvantage,  // index: the advantage, sub: the option
    DropAdvantage,
    BuySchool,  // index: the school
    DropSchool,
    RaiseSchoolKnack,  // index: the school, sub: the slot
    BuySorcery,        // index: the blood option
    DropSorcery,
    TakeVirtue,  // index: the row of the list
    TakeHubris,
    TakeNoArcane,
    LearnLanguage,  // index: the language entry
    ForgetLanguage,
    ReadWriteLanguage,
    NoReadWriteLanguage,
};

std::string StepName(const CharacterState& state, StepKind kind, int index = -1, int sub = -1);

// The step of Ok on a row of an arcana list.
inline StepKind ArcaneStep(ArcaneList list) {
    return list == ArcaneList::Vertus ? StepKind::TakeVirtue : StepKind::TakeHubris;
}

}  // namespace corsavia
