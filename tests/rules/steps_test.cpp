// The names of the steps, as the Undo and Redo buttons show them.

#include <gtest/gtest.h>

#include "model/character.h"
#include "rules/rules.h"
#include "rules/steps.h"
#include "rules_test_support.h"

namespace corsavia::testing {
namespace {

// A name is built from the tables and the step's kind, index and sub alone. Nothing is bought here
// before it is named.
TEST(StepName, NamesWhatTheSheetShows) {
    Character c;
    StartCharacter(c.State, Pc(3));
    const CharacterState& s = c.State;
    const int salon = SkillNamed(s, "Salon Manners");
    const int commision = AdvantageNamed(s, "Commision");
    EXPECT_EQ(StepName(s, StepKind::BuySkill, salon), "buy skill Salon Manners");
    EXPECT_EQ(StepName(s, StepKind::LowerKnack, salon, SlotOf(s, "Salon Manners", "Bowing")), "lower knack Bowing");
    // The option follows the advantage's name after a colon, with the blanks around its stored
    // text trimmed off.
    EXPECT_EQ(StepName(s, StepKind::BuyAdvantage, commision, 1),
              "buy advantage Commision: " + s.AdvantageTab[commision].Opt[1].Text.Trimmed());
    EXPECT_EQ(StepName(s, StepKind::BuySorcery, 2), "buy sorcery Half Blood");
    EXPECT_EQ(StepName(s, StepKind::TakeHubris, 0), "take hubris Rash");
    EXPECT_EQ(StepName(s, StepKind::LearnLanguage, 2), "learn language Solmera");
    EXPECT_EQ(StepName(s, StepKind::NoReadWriteLanguage, 2), "stop reading and writing Solmera");
    // An index that names no skill gives a question mark in place of the name, so a bad step can
    // still be described.
    EXPECT_EQ(StepName(s, StepKind::DropSkill, 99), "drop skill ?");
}

}  // namespace
}  // namespace corsavia::testing
