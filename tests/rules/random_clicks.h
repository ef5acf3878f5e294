/*
 * Draws rows, the kind of click and the picker answers from one seeded engine, applies the click
 * straight to the character and returns the step's name. For skills, advantages, buying a school
 * and the read/write boxes, Click asks the matching predicate first; a refusal returns an empty
 * name and leaves the character as it was. Other clicks go to the rules unasked, so a name can
 * come back although nothing changed. Every draw moves the shared engine on, so adding, removing
 * or reordering draws changes the whole walk that a given seed produces.
 */
#pragma once
// Random clicks of the sheet on a character, each one a click an enabled button would make, for
// the tests that walk thousands of them (the history, the predicates). The seed is printed, and
// CORSAVIA_SEED replays a run.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "model/character.h"
#include "rules/rules.h"
#include "rules/scripted_host.h"
#include "rules/steps.h"

namespace corsavia::testing {

// CORSAVIA_SEED replays a failing run; otherwise the seed is fixed and printed, so that a run is
// repeatable without depending on the clock.
inline std::uint64_t Seed() {
    // getenv returns null when the variable is not set, and the fixed seed is used then.
    const char* text = std::getenv("CORSAVIA_SEED");
    // Read as decimal. Text that does not begin with a number gives seed 0, not the fixed seed.
    const std::uint64_t seed = text != nullptr ? std::strtoull(text, nullptr, 10) : 20261221;
    // The cast is needed because uint64_t may be unsigned long on some platforms, while %llu
    // expects unsigned long long.
    std::printf("history seed: %llu (set CORSAVIA_SEED to replay another)\n", static_cast<unsigned long long>(seed));
    return seed;
}

// Holds nothing but the engine. The character belongs to the caller, so one Clicker can serve
// several characters, each continuing the same sequence of draws.
class Clicker {
public:
    explicit Clicker(std::uint64_t seed) : engine_(seed) {}

    // A number from 0 to n - 1. For n of zero or less it returns 0 without a draw, since the
    // distribution needs a lower bound no greater than its upper one. A caller with an empty table
    // therefore still gets index 0 and must check it.
    int Below(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(engine_); }
    // True once in n draws on average: OneIn(4) holds for the 0 out of 0 to 3.
    bool OneIn(int n) { return Below(n) == 0; }

    // One enabled click of the sheet on `c`, as the windows play it; returns the step's name.
    std::string Click(Character& c) {
        CharacterState& s = c.State;
        // Asks nothing: the messages of a refused click are not this test's business.
        ScriptedHost quiet;
        // The Upper fields are the highest valid index, so one is added to get the count: with
        // SkillUpper at 6 the draw covers 0 to 6. All four rows are drawn for each click, even
        // when the chosen case uses none of them.
        const int skill = Below(s.SkillUpper + 1);
        const int advantage = Below(s.AdvantageUpper + 1);
        // Drawn after the advantage because its range depends on that advantage's options.
        const int option = Below(s.AdvantageTab[advantage].OptUpper + 1);
        const int school = Below(s.SchoolUpper + 1);
        // Sixteen equal chances. Buying a skill, changing a knack and clicking a language have two
        // each; the default case takes the single number left, 15.
        switch (Below(16)) {
            case 0: {
                const int t = Below(kTraitCount);
                // The name is taken before the rule runs, so it describes the step from the state
                // the user saw.
                const std::string name = StepName(s, StepKind::RaiseTrait, t);
                RaiseTrait(s, t, quiet);
                return name;
            }
            case 1: {
                const int t = Below(kTraitCount);
                const std::string name = StepName(s, StepKind::LowerTrait, t);
                LowerTrait(s, t, quiet);
                return name;
            }
            case 2:
            case 3: {
                if (!CanBuySkill(s, skill)) return {};
                // The picker answers are drawn only once the purchase is known to be allowed, so a
                // refused click uses up fewer draws.
                ScriptedHost host(Picks(s, skill));
                const std::string name = StepName(s, StepKind::BuySkill, skill);
                BuySkill(s, skill, host);
                return name;
            }
            case 4: {
                if (!CanDropSkill(s, skill)) return {};
                const std::string name = StepName(s, StepKind::DropSkill, skill);
                DropSkill(s, skill, quiet);
                return name;
            }
            case 5:
            case 6: {
                const int slot = Below(s.SkillTab[skill].KnackUpper + 1);
                // Up two times in three, so that ranks tend to build up over a long walk and reach
                // their limits.
                const bool up = !OneIn(3);
                const std::string name = StepName(s, up ? StepKind::RaiseKnack : StepKind::LowerKnack, skill, slot);
                up ? RaiseKnack(s, skill, slot, quiet) : LowerKnack(s, skill, slot, quiet);
                return name;
            }
            case 7: {
                if (!CanBuyAdvantage(s, advantage, option)) return {};
                ScriptedHost host;
                const std::string name = StepName(s, StepKind::BuyAdvantage, advantage, option);
                BuyAdvantageChecked(s, advantage, option, host);
                return name;
            }
            case 8: {
                if (!CanDropAdvantage(s, advantage, option)) return {};
                const std::string name = StepName(s, StepKind::DropAdvantage, advantage, option);
                DropAdvantage(s, advantage, option, quiet);
                return name;
            }
            case 9: {
                if (!CanBuySchool(s, school)) return {};
                const SchoolRec& rec = s.SchoolTab[school];
                // A school brings two skills, each of which may open a picker. Their answers go
                // into one queue, first skill first, and names the first picker does not use up
                // are left for the second.
                std::vector<std::string> picks = Picks(s, rec.SkillIdx[0]);
                for (const std::string& pick : Picks(s, rec.SkillIdx[1])) picks.push_back(pick);
                ScriptedHost host(picks);
                const std::string name = StepName(s, StepKind::BuySchool, school);
                BuySchool(s, school, host);
                return name;
            }
            case 10: {
                // A held school is dropped about half the time; otherwise the click becomes a
                // raise of one of its knacks. The coin is drawn only when the drop is possible. A
                // school that is not held also falls through to the raise, which has no effect
                // there.
                if (CanDropSchool(s, school) && OneIn(2)) {
                    const std::string name = StepName(s, StepKind::DropSchool, school);
                    DropSchool(s, school, quiet);
                    return name;
                }
                const int slot = Below(kSchoolKnackSlots);
                const std::string name = StepName(s, StepKind::RaiseSchoolKnack, school, slot);
                RaiseSchoolKnack(s, school, slot, quiet);
                return name;
            }
            case 11: {
                ScriptedHost host;
                // Buys when that is possible and otherwise tries a drop, so sorcery can come and
                // go during a walk. The drop is not guarded, and its name is returned even if
                // there was no sorcery to drop.
                if (CanBuySorcery(s)) {
                    const int blood = Below(3);
                    const std::string name = StepName(s, StepKind::BuySorcery, blood);
                    BuySorcery(s, blood, host);
                    return name;
                }
                DropSorcery(s, quiet);
                return StepName(s, StepKind::DropSorcery);
            }
            case 12: {
                if (OneIn(4)) {
                    TakeNoArcane(s, quiet);
                    // Arcane is kept beside the State, and TakeNoArcane receives only the State,
                    // so it has to be cleared here or the two would disagree.
                    c.Arcane.clear();
                    return StepName(s, StepKind::TakeNoArcane);
                }
                const ArcaneList list = OneIn(2) ? ArcaneList::Vertus : ArcaneList::Travers;
                const int row = Below(kArcanaCount);
                const std::string name = StepName(s, ArcaneStep(list), row);
                // The rule's return value is what the character keeps as its Arcane, again because
                // the rule sees only the State.
                c.Arcane = TakeArcane(s, list, row, quiet);
                return name;
            }
            case 13:
            case 14: {
                const int entry = kFirstLanguage + Below(kLastLanguage);
                // A click flips the box, so this is the value the box will have afterwards, not
                // the one it has now.
                const bool ticked = !LanguageBoxTicked(s, entry);
                const std::string name =
                    StepName(s, ticked ? StepKind::LearnLanguage : StepKind::ForgetLanguage, entry);
                ClickLanguage(s, entry, ticked, quiet);
                return name;
            }
            default: {
                const int entry = kFirstLanguage + Below(kLastLanguage);
                const bool ticked = !ReadWriteBoxTicked(s, entry);
                // The predicate takes the new value of the box, so it answers for ticking and for
                // clearing alike.
                if (!CanTickReadWrite(s, entry, ticked)) return {};
                const std::string name =
                    StepName(s, ticked ? StepKind::ReadWriteLanguage : StepKind::NoReadWriteLanguage, entry);
                ClickReadWrite(s, entry, ticked, quiet);
                return name;
            }
        }
    }

private:
    // Double-clicks in the knack picker: mostly the skill's own knacks, now and then a close.
    std::vector<std::string> Picks(const CharacterState& s, int skill) {
        // Gives zero to three answers. A knack can come up twice or be one the picker does not
        // offer, since the draw covers every slot of the skill, advanced knacks included.
        std::vector<std::string> picks;
        // A school's skill index may lie outside the table; it then gets no answers and uses no
        // draws.
        if (skill < 0 || skill > s.SkillUpper) return picks;
        const SkillRec& rec = s.SkillTab[skill];
        for (int n = Below(4); n > 0; --n) {
            // The draw comes first in the condition, so it is made even for a skill without
            // knacks. Such a skill gets only closes, as there is no slot to take a name from.
            if (OneIn(10) || rec.KnackUpper < 0) {
                picks.push_back(ScriptedHost::kClosePicker);
            } else {
                picks.push_back(s.KnackTab[rec.KnackIdx[Below(rec.KnackUpper + 1)]].Name.Trimmed());
            }
        }
        return picks;
    }

    // The standard fixes the engine's sequence but not how the distribution maps it to a range, so
    // a seed is sure to replay the same walk only with the same standard library.
    std::mt19937_64 engine_;
};

}  // namespace corsavia::testing
