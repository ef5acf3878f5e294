#include "rules/breakdown.h"

#include "rules/rules.h"
#include "rules/table_access.h"

namespace corsavia {

namespace {

using detail::SlotCount;
using detail::SlotKnack;

constexpr std::array<std::string_view, kSpendCategoryCount> kCategoryNames = {
    "traits", "skills", "knacks", "schools", "advantages", "sorcery", "arcane", "languages"};

int TraitSteps(const CharacterState& s) {
    int spent = 0;
    for (int t = 0; t < kTraitCount; ++t) spent += kTraitStepCost * (s.CaracValue[t] - s.CaracMin[t]);
    return spent;
}

// Skills and the ranks raised through them. A skill that a held school names is part of the
// school: the school gave back its price, so what it costs goes to the school's line.
void SkillsAndKnacks(const CharacterState& s, PointsBreakdown& out) {
    for (int k = 0; detail::ValidSkill(s, k); ++k) {
        const SkillRec& skill = s.SkillTab[k];
        const bool held = IsSet(skill.Bought);
        const int credits = detail::SchoolSkillCredits(s, k);
        const int price = (held ? skill.Cost : 0) - credits * skill.Cost;
        out[credits > 0 ? SpendCategory::Schools : SpendCategory::Skills] += price;
        if (!held) continue;
        for (int j = 0; j < SlotCount(skill); ++j) {
            const KnackRec* knack = SlotKnack(s, k, j);
            if (knack == nullptr) continue;
            out[SpendCategory::Knacks] += (skill.KnackRank[j] - FreeRanks(s, k, j)) * knack->RankCost;
        }
    }
}

// A school's price and the ranks raised with its "+": its first rank in each knack was paid by
// the purchase's credit of 3, which is what a rank of an advanced knack costs.
int SchoolPricesAndRanks(const CharacterState& s) {
    int spent = 0;
    for (int c = 0; detail::ValidSchool(s, c); ++c) {
        const SchoolRec& school = s.SchoolTab[c];
        if (!IsSet(school.Bought)) continue;
        spent += SchoolPrice(s, c);
        for (int j = 0; j < kSchoolKnackSlots; ++j) {
            const int k = school.KnackIdx[j];
            if (!detail::ValidKnack(s, k)) continue;
            spent += (school.KnackRank[j] - 1) * s.KnackTab[k].RankCost;
        }
    }
    return spent;
}

int AdvantageOptions(const CharacterState& s) {
    int spent = 0;
    for (int a = 0; detail::ValidAdvantage(s, a); ++a) {
        for (int o = 0; detail::ValidOption(s, a, o); ++o) {
            const AdvantageOpt& opt = s.AdvantageTab[a].Opt[o];
            if (IsSet(opt.Bought)) spent += opt.Cost;
        }
    }
    return spent;
}

int Languages(const CharacterState& s) {
    int spent = 0;
    for (int i = kFirstLanguage; i <= kLastLanguage; ++i) {
        const LanguageRec& lang = s.LanguageTab[i];
        if (!IsSet(lang.Known)) continue;
        spent += lang.Cost + (IsSet(lang.ReadWrite) ? kReadWriteCost : 0);
    }
    return spent;
}

}  // namespace

std::string_view SpendCategoryName(SpendCategory category) { return kCategoryNames[static_cast<int>(category)]; }

int PointsBreakdown::Total() const {
    int total = 0;
    for (int spent : Spent) total += spent;
    return total;
}

PointsBreakdown Breakdown(const CharacterState& s) {
    PointsBreakdown out;
    out[SpendCategory::Traits] = TraitSteps(s);
    SkillsAndKnacks(s, out);
    out[SpendCategory::Schools] += SchoolPricesAndRanks(s);
    out[SpendCategory::Advantages] = AdvantageOptions(s);
    out[SpendCategory::Sorcery] = SorceryPrice(s.MagieBlood);
    // ArcanePoints is what undoing the arcane gives back: 10 for a virtue, -10 for a hubris.
    out[SpendCategory::Arcane] = IsSet(s.ArcaneChosen) ? s.ArcanePoints : 0;
    out[SpendCategory::Languages] = Languages(s);
    return out;
}

PointsAccount AccountFor(const CharacterState& state, std::optional<int> budget) {
    PointsAccount account;
    account.Categories = Breakdown(state);
    account.Left = state.Points;
    const int total = account.Categories.Total();
    account.Budget = budget.value_or(account.Left + total);
    account.Spent = account.Budget - account.Left;
    account.Other = account.Spent - total;
    return account;
}

std::vector<AccountLine> AccountLines(const PointsAccount& account) {
    std::vector<AccountLine> lines;
    for (int c = 0; c < kSpendCategoryCount; ++c) {
        lines.push_back(AccountLine{SpendCategoryName(static_cast<SpendCategory>(c)), account.Categories.Spent[c]});
    }
    if (account.Other != 0) lines.push_back(AccountLine{"other", account.Other});
    lines.push_back(AccountLine{"total", account.Spent});
    return lines;
}

}  // namespace corsavia
