/*
 * Flattens a character's fixed-size tables and the sheet's text boxes into one self-contained
 * SheetContent. DescribeSheet fills the head of the sheet itself, has one helper per table append
 * the rows for advantages, schools and skills, and takes the points from AccountFor. The helpers
 * only read the character and each fills its own list, so their order does not matter. Names from
 * the tables and boxes go through Outside, while the Held members receive the bytes unconverted.
 */
#include "files/sheet_content.h"

#include <algorithm>

#include "model/text.h"
#include "rules/rules.h"

namespace corsavia {

namespace {

// The content is data for the printed sheet and for other programs (the JSON): a byte the code
// page leaves undefined is kept, as its C1 code point.
std::string Outside(std::string_view cp1252) {
    return Cp1252ToUtf8(TrimBlanks(cp1252), UndefinedBytes::AsControlCodes);
}

// The tables give their last index, not a count, so an upper of -1 means empty and the loops do
// not run. The cap keeps a too large upper inside the array: upper 12 with capacity 10 gives 9.
int LastIndex(int upper, int capacity) { return std::min(upper, capacity - 1); }

bool ValidKnack(const CharacterState& s, int k) { return k >= 0 && k < std::min<int>(s.KnackCount, kKnackCapacity); }

void DescribeSkills(const CharacterState& s, SheetContent& out) {
    for (int k = 0; k <= LastIndex(s.SkillUpper, kSkillCapacity); ++k) {
        const SkillRec& skill = s.SkillTab[k];
        if (!IsSet(skill.Bought)) continue;
        SheetSkill row{Outside(skill.Name.View()), Outside(skill.Kind.View()), skill.Cost, std::nullopt, {}};
        // The search ends at the first bought school with the skill in either slot, so when two
        // bought schools share a skill, the one earlier in the table is shown.
        for (int c = 0; c <= LastIndex(s.SchoolUpper, kSchoolCapacity) && !row.School; ++c) {
            const SchoolRec& school = s.SchoolTab[c];
            if (IsSet(school.Bought) && (school.SkillIdx[0] == k || school.SkillIdx[1] == k)) {
                row.School = Outside(school.Name.View());
            }
        }
        // j is the slot in the skill, not the position in row.Knacks: skipped slots make the two
        // differ, and both KnackRank and FreeRanks need the slot.
        for (int j = 0; j <= LastIndex(skill.KnackUpper, kSkillSlotCapacity); ++j) {
            const int index = skill.KnackIdx[j];
            if (!ValidKnack(s, index)) continue;
            const KnackRec& knack = s.KnackTab[index];
            // The values are positional and four neighbouring ones are ints, so swapping two of
            // them would still compile.
            row.Knacks.push_back(SheetKnackSlot{Outside(knack.Name.View()), Outside(knack.Kind.View()), knack.Rank,
                                                skill.KnackRank[j], FreeRanks(s, k, j), knack.RankCost,
                                                knack.Name.Raw()});
        }
        out.Skills.push_back(std::move(row));
    }
}

void DescribeSchools(const CharacterState& s, SheetContent& out) {
    for (int c = 0; c <= LastIndex(s.SchoolUpper, kSchoolCapacity); ++c) {
        const SchoolRec& school = s.SchoolTab[c];
        if (!IsSet(school.Bought)) continue;
        SheetSchool row;
        row.Name = Outside(school.Name.View());
        row.HeldName = school.Name.Raw();
        // A nation outside the table leaves the name empty; the school is still listed.
        if (school.Nation >= 0 && school.Nation < kNationCapacity)
            row.Nation = Outside(s.NationTab[school.Nation].Name.View());
        row.Price = SchoolPrice(s, c);
        for (int i = 0; i < kSchoolSkillSlots; ++i) {
            const int n = school.SkillIdx[i];
            // A skill is listed here whether or not it is itself marked as bought.
            if (n >= 0 && n <= LastIndex(s.SkillUpper, kSkillCapacity))
                row.Skills.push_back(Outside(s.SkillTab[n].Name.View()));
        }
        for (int j = 0; j < kSchoolKnackSlots; ++j) {
            if (!ValidKnack(s, school.KnackIdx[j])) continue;
            const KnackRec& knack = s.KnackTab[school.KnackIdx[j]];
            row.Knacks.push_back(SheetSchoolKnack{Outside(knack.Name.View()), Outside(knack.Kind.View()), knack.Rank,
                                                  school.KnackRank[j], knack.Name.Raw()});
        }
        out.Schools.push_back(std::move(row));
    }
}

void DescribeAdvantages(const CharacterState& s, SheetContent& out) {
    for (int a = 0; a <= LastIndex(s.AdvantageUpper, kAdvantageCapacity); ++a) {
        const AdvantageRec& rec = s.AdvantageTab[a];
        // No bought flag is read on the advantage itself: the row is built first and kept only if
        // at least one option was bought.
        SheetAdvantage row{Outside(rec.Name.View()), {}, rec.Name.Raw()};
        for (int o = 0; o <= LastIndex(rec.OptUpper, kOptionCapacity); ++o) {
            if (IsSet(rec.Opt[o].Bought))
                row.Options.push_back(
                    SheetOption{Outside(rec.Opt[o].Text.View()), rec.Opt[o].Cost, rec.Opt[o].Text.Raw()});
        }
        if (!row.Options.empty()) out.Advantages.push_back(std::move(row));
    }
}

}  // namespace

SheetContent DescribeSheet(const CharacterState& s, const SheetTexts& texts, std::optional<int> budget) {
    SheetContent out;
    out.HeldTexts = texts;
    out.Name = Outside(texts.Name);
    out.PlayerCharacter = IsSet(s.IsPC);
    out.Player = Outside(texts.Player);
    out.NationIndex = s.NationIndex;
    if (s.NationIndex >= 0 && s.NationIndex < kNationCapacity)
        out.Nation = Outside(s.NationTab[s.NationIndex].Name.View());
    out.RankMax = s.RankMax;
    for (int t = 0; t < kTraitCount; ++t) {
        out.Traits[t] = s.CaracValue[t];
        out.TraitMax[t] = s.CaracMax[t];
    }
    // The sign of ArcanePoints decides the kind, and 0 counts as a hubris. When no arcane is
    // chosen, text left in its box is not shown.
    if (IsSet(s.ArcaneChosen)) {
        out.Arcane = Outside(texts.Arcane);
        out.ArcaneVirtue = s.ArcanePoints > 0;
    }
    // A null from BloodName means no sorcery, and SorceryBlood then keeps its default of -1.
    if (const char* blood = BloodName(s.MagieBlood)) {
        out.Sorcery = blood;
        out.SorceryBlood = s.MagieBlood;
    }
    // Both bounds are inclusive. Native is derived from the price: a known language that costs 0
    // is native, one that costs 1 is not.
    for (int i = kFirstLanguage; i <= kLastLanguage; ++i) {
        const LanguageRec& lang = s.LanguageTab[i];
        if (!IsSet(lang.Known)) continue;
        out.Languages.push_back(
            SheetLanguage{Outside(lang.Name), IsSet(lang.ReadWrite), lang.Cost == 0, lang.Cost, lang.Name});
    }
    DescribeAdvantages(s, out);
    DescribeSchools(s, out);
    DescribeSkills(s, out);
    out.Points = AccountFor(s, budget);
    return out;
}

}  // namespace corsavia
