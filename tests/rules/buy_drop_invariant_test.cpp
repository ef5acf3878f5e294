#include <gtest/gtest.h>

#include <array>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "model/catalogues.h"
#include "rules/rules.h"
#include "rules/scripted_host.h"
#include "rules_test_support.h"
#include "sheet_walk.h"

namespace corsavia {
namespace {

using namespace corsavia::testing;

// Buying a thing and dropping it again, in whatever state the character has reached, gives back
// every point, rank, price, flag and limit. The walk between checks uses every operation, so the
// checks meet shared knacks, knacks at the limit, held schools, the price advantages and
// closed-early pickers.
class Walk : public SheetWalk {
public:
    explicit Walk(unsigned seed) : SheetWalk(seed) {}

    void NewCharacterAtRandom(CharacterState& state) {
        StartCharacter(state, NewChoices{Below(kNationCount), Coin(), Below(4)});
    }

    enum Kind { kSkill, kAdvantage, kSorcery, kArcane, kLanguage, kKinds };
    std::array<int, kKinds> checked{};

    // Buys one thing and drops it again, counting the checks that really bought something.
    void Check(CharacterState& state) {
        const CharacterState before = state;
        ScriptedHost host;
        const int kind = Below(kKinds);
        switch (kind) {
            case kSkill: {
                const int skill = Below(state.SkillUpper + 1);
                if (IsSet(state.SkillTab[skill].Bought)) return;
                ScriptedHost host = RandomHost(state);
                BuySkill(state, skill, host);
                if (!IsSet(state.SkillTab[skill].Bought)) {
                    // Refused by the rank warning or bought nothing: not a trace, the picks
                    // included.
                    EXPECT_EQ(state, before) << "refused " << skill;
                    return;
                }
                DropSkill(state, skill, host);
                EXPECT_EQ(WithoutPicks(state), WithoutPicks(before)) << "skill " << skill;
                break;
            }
            case kAdvantage: {
                const int a = Below(state.AdvantageUpper + 1);
                const int o = Below(state.AdvantageTab[a].OptUpper + 1);
                if (IsSet(state.AdvantageTab[a].Opt[o].Bought)) return;
                ScriptedHost host;
                if (BuyAdvantageChecked(state, a, o, host)) DropAdvantage(state, a, o, host);
                EXPECT_EQ(state, before) << "advantage " << a << " option " << o;
                break;
            }
            case kSorcery: {
                if (state.MagieBlood != -1) return;
                ScriptedHost host;
                if (BuySorcery(state, Below(3), host)) DropSorcery(state, host);
                EXPECT_EQ(state, before) << "sorcery";
                break;
            }
            case kArcane: {
                CharacterState expected = before;
                if (IsSet(state.ArcaneChosen)) {
                    // Taking the arcane already taken changes nothing.
                    const ArcaneList list = state.ArcanePoints > 0 ? ArcaneList::Vertus : ArcaneList::Travers;
                    TakeArcane(state, list, state.ArcaneIndex, host);
                } else {
                    TakeArcane(state, Coin() ? ArcaneList::Vertus : ArcaneList::Travers, Below(kArcanaCount), host);
                    TakeNoArcane(state, host);
                    expected.ArcaneIndex = -1;
                    expected.ArcanePoints = 0;
                }
                EXPECT_EQ(state, expected) << "arcane";
                break;
            }
            case kLanguage: {
                const int entry = 1 + Below(11);
                if (IsSet(state.LanguageTab[entry].Known)) {
                    if (IsSet(state.LanguageTab[entry].ReadWrite)) return;
                    ClickReadWrite(state, entry, true, host);
                    ClickReadWrite(state, entry, false, host);
                } else {
                    ClickLanguage(state, entry, true, host);
                    if (Coin()) ClickReadWrite(state, entry, true, host);
                    ClickLanguage(state, entry, false, host);
                }
                EXPECT_EQ(state, before) << "language " << entry;
                break;
            }
        }
        ++checked[kind];
    }
};

TEST(BuyThenDrop, GivesBackEverythingInAnyReachableState) {
    constexpr unsigned kSeed = 31415926;
    std::cout << "[          ] buy-then-drop walk, seed " << kSeed << std::endl;
    Walk walk(kSeed);
    CharacterState state;
    for (int round = 0; round < 40 && !HasFailure(); ++round) {
        walk.NewCharacterAtRandom(state);
        for (int step = 0; step < 100 && !HasFailure(); ++step) {
            SCOPED_TRACE("seed " + std::to_string(kSeed) + ", round " + std::to_string(round) + ", step " +
                         std::to_string(step));
            walk.Step(state);
            walk.Check(state);
        }
    }
    // The walk must really have bought things of every kind, or it proves nothing.
    for (int count : walk.checked) EXPECT_GT(count, 200);
}

}  // namespace
}  // namespace corsavia
