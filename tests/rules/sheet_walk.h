/*
 * Plays a user who does not look at what is enabled: Step draws a row of each kind, picks one of
 * sixteen actions and calls the rule without asking a predicate. The rules thus also meet clicks
 * they must refuse. The state belongs to the caller and is changed in place, while the walk keeps
 * only its random engine, so the steps taken depend on the seed and on the tables of the state
 * passed in.
 */
#pragma once
// A random user at the sheet, for the property tests: each step is one click of any button the
// sheet offers, on any row, with random answers for the knack pickers it opens (some naming
// knacks not offered, some closing the picker early).

#include <random>
#include <string>
#include <vector>

#include "model/character_state.h"
#include "rules/rules.h"
#include "rules/scripted_host.h"

namespace corsavia::testing {

class SheetWalk {
public:
    explicit SheetWalk(unsigned seed) : rng_(seed) {}

    // A number from 0 to n - 1. n must be at least 1, because the distribution is undefined for an
    // upper bound below the lower one; the tables drawn from must therefore not be empty.
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool Coin() { return Below(2) == 0; }

    // Zero to four answers, about one in six of them a close. The names come from the whole knack
    // table rather than from one skill, so many are not on offer in the picker that opens.
    ScriptedHost RandomHost(const CharacterState& state) {
        std::vector<std::string> picks;
        const int count = Below(5);
        for (int i = 0; i < count; ++i) {
            if (Below(6) == 0) {
                picks.push_back(ScriptedHost::kClosePicker);
            } else {
                picks.push_back(state.KnackTab[Below(state.KnackCount)].Name.Trimmed());
            }
        }
        return ScriptedHost(picks);
    }

    // One step of a user at the sheet.
    void Step(CharacterState& state) {
        // Built before the action is known, so its draws are made even for a step that opens no
        // picker.
        ScriptedHost host = RandomHost(state);
        const int skill = Below(state.SkillUpper + 1);
        // Two is added instead of one, so the draw includes one slot past the last: with
        // KnackUpper at 3 it gives 0 to 4. A skill with no knacks gets slot 0.
        const int slot = Below(state.SkillTab[skill].KnackUpper + 2);
        const int advantage = Below(state.AdvantageUpper + 1);
        const int option = Below(state.AdvantageTab[advantage].OptUpper + 1);
        const int school = Below(state.SchoolUpper + 1);
        // Buying a skill and raising a knack each have two chances in sixteen, so skills and ranks
        // build up faster than they are taken away.
        switch (Below(16)) {
            case 0:
                RaiseTrait(state, Below(kTraitCount), host);
                break;
            case 1:
                LowerTrait(state, Below(kTraitCount), host);
                break;
            case 2:
            case 3:
                BuySkill(state, skill, host);
                break;
            case 4:
                DropSkill(state, skill, host);
                break;
            case 5:
            case 6:
                RaiseKnack(state, skill, slot, host);
                break;
            case 7:
                LowerKnack(state, skill, slot, host);
                break;
            case 8:
                BuyAdvantageChecked(state, advantage, option, host);
                break;
            case 9:
                DropAdvantage(state, advantage, option, host);
                break;
            case 10:
                BuySchool(state, school, host);
                break;
            case 11:
                if (Coin()) {
                    DropSchool(state, school, host);
                } else {
                    RaiseSchoolKnack(state, school, Below(4), host);
                }
                break;
            case 12:
                if (Coin()) {
                    BuySorcery(state, Below(3), host);
                } else {
                    DropSorcery(state, host);
                }
                break;
            case 13:
                if (Coin()) {
                    TakeArcane(state, Coin() ? ArcaneList::Vertus : ArcaneList::Travers, Below(kArcanaCount), host);
                } else {
                    TakeNoArcane(state, host);
                }
                break;
            case 14:
                // The new value is drawn without looking at the box, so the step may ask for the
                // value it already has.
                ClickLanguage(state, 1 + Below(11), Coin(), host);
                break;
            case 15:
                // No check that read and write may be ticked for this language; the rule itself
                // has to deal with that.
                ClickReadWrite(state, 1 + Below(11), Coin(), host);
                break;
        }
    }

private:
    std::mt19937 rng_;
};

}  // namespace corsavia::testing
