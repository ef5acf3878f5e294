// The predicates that say what can be clicked, against what the click would do, over a walk of
// random clicks.

#include <gtest/gtest.h>

#include "model/character.h"
#include "random_clicks.h"
#include "rules/rules.h"
#include "rules/scripted_host.h"
#include "rules_test_support.h"

namespace corsavia::testing {
namespace {

// What the sheet enables is exactly what changes the character.
TEST(CanClick, ThePredicatesSayWhetherTheButtonWouldChangeTheCharacter) {
    // The same seed gives the same walk, so a mismatch can be reached again by running with the
    // seed that was printed.
    Clicker clicker(Seed());
    Character c;
    StartCharacter(c.State, Npc(0, 3));
    for (int i = 0; i < 400; ++i) {
        clicker.Click(c);
        // A reference to the live state, which only Click changes. Each trial below works on its
        // own copy, so trying a button does not alter the walk.
        const CharacterState& s = c.State;
        ScriptedHost quiet;
        for (int k = 0; k <= s.SkillUpper; ++k) {
            CharacterState drop = s;
            DropSkill(drop, k, quiet);
            // A drop that is refused must leave the copy equal to the original in every compared
            // field.
            ASSERT_EQ(CanDropSkill(s, k), !(drop == s)) << k;
            // Checked against the Bought flag rather than a trial purchase, because a purchase can
            // also change nothing when its picker is closed without a pick.
            ASSERT_EQ(CanBuySkill(s, k), !IsSet(s.SkillTab[k].Bought));
        }
        for (int k = 0; k <= s.SchoolUpper; ++k) {
            CharacterState drop = s;
            DropSchool(drop, k, quiet);
            ASSERT_EQ(CanDropSchool(s, k), !(drop == s)) << k;
            CharacterState buy = s;
            // This host holds no picks: a school must count as bought even when its skills'
            // pickers get no answer.
            ScriptedHost host;
            BuySchool(buy, k, host);
            ASSERT_EQ(CanBuySchool(s, k), !(buy == s)) << k;
        }
        for (int a = 0; a <= s.AdvantageUpper; ++a) {
            for (int o = 0; o <= s.AdvantageTab[a].OptUpper; ++o) {
                CharacterState buy = s;
                BuyAdvantage(buy, a, o, quiet);
                ASSERT_EQ(CanBuyAdvantage(s, a, o), !(buy == s)) << a << "/" << o;
                CharacterState drop = s;
                DropAdvantage(drop, a, o, quiet);
                ASSERT_EQ(CanDropAdvantage(s, a, o), !(drop == s)) << a << "/" << o;
            }
        }
        CharacterState noMagic = s;
        DropSorcery(noMagic, quiet);
        ASSERT_EQ(CanDropSorcery(s), !(noMagic == s));
        CharacterState magic = s;
        ScriptedHost host;
        // BuySorcery reports its own success, so its result is compared instead of the two states.
        ASSERT_EQ(CanBuySorcery(s), BuySorcery(magic, 2, host));
    }
}

}  // namespace
}  // namespace corsavia::testing
