/*
 * Turns a step kind and its indexes into a readable label, pairing a fixed verb with a name looked
 * up in the character's tables. Each kind picks the helper for its table, and each helper checks
 * its indexes before reading, giving "?" when they are out of range. The state is only read, so
 * building a label leaves the character as it was.
 */
#include "rules/steps.h"

#include <array>

#include "rules/table_access.h"

namespace corsavia {

namespace {

std::string TraitName(int trait) { return detail::ValidTrait(trait) ? kTraitNames[trait] : "?"; }

std::string SkillName(const CharacterState& state, int skill) {
    return detail::ValidSkill(state, skill) ? state.SkillTab[skill].Name.Trimmed() : "?";
}

// Two lookups can fail: the slot may lie outside the skill, or the knack number stored in it
// outside the knack table. SlotKnack folds both into nullptr.
std::string SlotName(const CharacterState& state, int skill, int slot) {
    const KnackRec* knack = detail::SlotKnack(state, skill, slot);
    return knack != nullptr ? knack->Name.Trimmed() : "?";
}

std::string SchoolName(const CharacterState& state, int school) {
    return detail::ValidSchool(state, school) ? state.SchoolTab[school].Name.Trimmed() : "?";
}

std::string SchoolKnackName(const CharacterState& state, int school, int slot) {
    if (!detail::ValidSchool(state, school) || slot < 0 || slot >= kSchoolKnackSlots) return "?";
    // A valid slot may still hold a knack number outside the table, so that number is checked
    // before it serves as an index.
    const int k = state.SchoolTab[school].KnackIdx[slot];
    return detail::ValidKnack(state, k) ? state.KnackTab[k].Name.Trimmed() : "?";
}

// An advantage with one option is named alone; otherwise with the option's text, which is what
// the option list shows.
std::string OptionName(const CharacterState& state, int advantage, int option) {
    if (!detail::ValidOption(state, advantage, option)) return "?";
    const AdvantageRec& rec = state.AdvantageTab[advantage];
    std::string name = rec.Name.Trimmed();
    const std::string text = rec.Opt[option].Text.Trimmed();
    // OptUpper is the index of the last option: 0 means one option, 1 means two. A blank text adds
    // nothing, so no name ends in a bare colon.
    if (rec.OptUpper > 0 && !text.empty()) name += ": " + text;
    return name;
}

std::string ArcaneName(const std::array<FixedText<20>, kArcanaCount>& list, int row) {
    return row >= 0 && row < kArcanaCount ? list[row].Trimmed() : "?";
}

std::string LanguageName(const CharacterState& state, int entry) {
    return detail::ValidLanguage(entry) ? state.LanguageTab[entry].Name : "?";
}

}  // namespace

// An index or sub left at its default of -1 is out of range for the kinds that need it, giving for
// instance "raise knack ?".
std::string StepName(const CharacterState& state, StepKind kind, int index, int sub) {
    switch (kind) {
        case StepKind::RaiseTrait:
            return "raise " + TraitName(index);
        case StepKind::LowerTrait:
            return "lower " + TraitName(index);
        case StepKind::BuySkill:
            return "buy skill " + SkillName(state, index);
        case StepKind::DropSkill:
            return "drop skill " + SkillName(state, index);
        case StepKind::RaiseKnack:
            return "raise knack " + SlotName(state, index, sub);
        case StepKind::LowerKnack:
            return "lower knack " + SlotName(state, index, sub);
        case StepKind::BuyAdvantage:
            return "buy advantage " + OptionName(state, index, sub);
        case StepKind::DropAdvantage:
            return "drop advantage " + OptionName(state, index, sub);
        case StepKind::BuySchool:
            return "buy school " + SchoolName(state, index);
        case StepKind::DropSchool:
            return "drop school " + SchoolName(state, index);
        case StepKind::RaiseSchoolKnack:
            return "raise school knack " + SchoolKnackName(state, index, sub);
        case StepKind::BuySorcery:
            // BloodName gives nullptr outside 0 to 2, and appending a null pointer to a
            // std::string is undefined, hence the test first.
            return std::string("buy sorcery ") + (BloodName(index) != nullptr ? BloodName(index) : "?");
        case StepKind::DropSorcery:
            return "drop sorcery";
        case StepKind::TakeVirtue:
            return "take virtue " + ArcaneName(state.VertusTab, index);
        case StepKind::TakeHubris:
            return "take hubris " + ArcaneName(state.TraversTab, index);
        case StepKind::TakeNoArcane:
            return "take no arcane";
        case StepKind::LearnLanguage:
            return "learn language " + LanguageName(state, index);
        case StepKind::ForgetLanguage:
            return "forget language " + LanguageName(state, index);
        case StepKind::ReadWriteLanguage:
            return "read and write " + LanguageName(state, index);
        case StepKind::NoReadWriteLanguage:
            return "stop reading and writing " + LanguageName(state, index);
    }
    // Reached only by a value that is none of the enumerators, since each has its case above.
    return "?";
}

}  // namespace corsavia
