#include <array>
#include <string_view>

#include "rules/points_guard.h"
#include "rules/rules.h"
#include "rules/table_access.h"

namespace corsavia {

namespace {

using detail::SlotCount;
using detail::SlotKnack;
using detail::ValidOption;

// Skill prices under Academy (kind "M") and University (kind "C"), and their usual price.
constexpr std::int16_t kCheapSkill = 1;
constexpr std::int16_t kSkillPrice = 2;
constexpr std::int16_t kCheapAdvancedRank = 1;
constexpr std::int16_t kAdvancedRank = 3;
constexpr std::int16_t kLegendaryMax = 6;
constexpr std::int16_t kNpcMax = 5;

struct Reserved {
    std::string_view advantage;
    int nation;
};

constexpr std::array<Reserved, 2> kReserved = {{{"Solmeran Education", 1}, {"Skarnel", 2}}};

// Sets the price of every skill of a kind and settles the one point of difference for each
// skill held, so that its later drop refunds what the new price says.
void PriceSkills(CharacterState& state, std::string_view kind, std::int16_t cost, int settlePerHeld) {
    for (int s = 0; detail::ValidSkill(state, s); ++s) {
        SkillRec& skill = state.SkillTab[s];
        if (!skill.Kind.Matches(kind)) continue;
        skill.Cost = cost;
        if (IsSet(skill.Bought)) SpendPoints(state, settlePerHeld);
    }
}

// Solmeran Education prices the advanced knacks of civil skills; the ranks held through a
// civil skill are settled at the difference of the two prices.
void PriceCivilAdvancedKnacks(CharacterState& state, std::int16_t rankCost, int refundPerRank) {
    // The settlement is one sum: a full sheet walks a thousand slots, and each SpendPoints
    // redraws the points label.
    int settled = 0;
    for (int s = 0; detail::ValidSkill(state, s); ++s) {
        const SkillRec& skill = state.SkillTab[s];
        if (!skill.Kind.Matches("C")) continue;
        for (int j = 0; j < SlotCount(skill); ++j) {
            KnackRec* knack = SlotKnack(state, s, j);
            if (knack == nullptr || !knack->Kind.Matches("A")) continue;
            knack->RankCost = rankCost;
            if (IsSet(skill.Bought)) settled += refundPerRank * skill.KnackRank[j];
        }
    }
    if (settled != 0) SpendPoints(state, settled);
}

void LinguistBought(CharacterState& state) {
    for (int i = kFirstLanguage; i <= kLastLanguage; ++i) {
        LanguageRec& lang = state.LanguageTab[i];
        if (lang.Cost <= 1) continue;
        lang.Cost = static_cast<std::int16_t>(lang.Cost - 1);
        lang.LinguistCut = kTrue;
        if (IsSet(lang.Known)) SpendPoints(state, 1);
    }
}

void LinguistDropped(CharacterState& state) {
    for (int i = kFirstLanguage; i <= kLastLanguage; ++i) {
        LanguageRec& lang = state.LanguageTab[i];
        if (!IsSet(lang.LinguistCut)) continue;
        lang.Cost = static_cast<std::int16_t>(lang.Cost + 1);
        lang.LinguistCut = kFalse;
        if (IsSet(lang.Known)) SpendPoints(state, -1);
    }
}

void ApplySpecialRule(CharacterState& state, const AdvantageRec& rec, int option, bool bought, Host& host) {
    if (rec.Name.Matches("Academy")) {
        PriceSkills(state, "M", bought ? kCheapSkill : kSkillPrice, bought ? 1 : -1);
    } else if (rec.Name.Matches("University")) {
        PriceSkills(state, "C", bought ? kCheapSkill : kSkillPrice, bought ? 1 : -1);
    } else if (rec.Name.Matches("Solmeran Education")) {
        const int difference = kAdvancedRank - kCheapAdvancedRank;
        if (bought) {
            PriceCivilAdvancedKnacks(state, kCheapAdvancedRank, difference);
        } else {
            PriceCivilAdvancedKnacks(state, kAdvancedRank, -difference);
        }
    } else if (rec.Name.Matches("Linguist")) {
        if (bought) {
            LinguistBought(state);
        } else {
            LinguistDropped(state);
        }
    } else if (rec.Name.Matches("Legendary Trait")) {
        // The option is the trait. A player character pays for it and gains nothing: his
        // ceilings are set by his type.
        if (!detail::ValidTrait(option)) return;
        if (!IsSet(state.IsPC)) state.CaracMax[option] = bought ? kLegendaryMax : kNpcMax;
        if (!bought && state.CaracValue[option] > kNpcMax) LowerTrait(state, option, host);
    }
}

}  // namespace

bool CanBuyAdvantage(const CharacterState& state, int advantage, int option) {
    return ValidOption(state, advantage, option) && !IsSet(state.AdvantageTab[advantage].Opt[option].Bought);
}

bool CanDropAdvantage(const CharacterState& state, int advantage, int option) {
    return ValidOption(state, advantage, option) && IsSet(state.AdvantageTab[advantage].Opt[option].Bought);
}

void BuyAdvantage(CharacterState& state, int advantage, int option, Host& host) {
    detail::PointsGuard guard(state, host);
    // Holding an option twice would charge it twice and apply its rule twice.
    if (!CanBuyAdvantage(state, advantage, option)) return;
    AdvantageOpt& opt = state.AdvantageTab[advantage].Opt[option];
    SpendPoints(state, -opt.Cost);
    opt.Bought = kTrue;
    ApplySpecialRule(state, state.AdvantageTab[advantage], option, true, host);
}

void DropAdvantage(CharacterState& state, int advantage, int option, Host& host) {
    detail::PointsGuard guard(state, host);
    if (!CanDropAdvantage(state, advantage, option)) return;
    AdvantageOpt& opt = state.AdvantageTab[advantage].Opt[option];
    SpendPoints(state, opt.Cost);
    opt.Bought = kFalse;
    ApplySpecialRule(state, state.AdvantageTab[advantage], option, false, host);
}

std::string AdvantageOptionRow(const CharacterState& state, int advantage, int option) {
    if (!ValidOption(state, advantage, option)) return {};
    const AdvantageOpt& opt = state.AdvantageTab[advantage].Opt[option];
    // Short prices get a longer marker so that the texts roughly line up.
    const bool wide = opt.Cost >= 10;
    const char* marker = IsSet(opt.Bought) ? (wide ? " (\xA4) " : "   (\xA4) ") : (wide ? " ( ) " : "   ( ) ");
    return std::to_string(opt.Cost) + marker + opt.Text.Raw();
}

std::optional<std::string> NationRestriction(const CharacterState& state, int advantage) {
    if (!detail::ValidAdvantage(state, advantage)) return std::nullopt;
    const AdvantageRec& rec = state.AdvantageTab[advantage];
    for (const Reserved& reserved : kReserved) {
        if (!rec.Name.Matches(reserved.advantage) || state.NationIndex == reserved.nation) continue;
        return "Warning : " + rec.Name.Trimmed() + " Only to : " + state.NationTab[reserved.nation].Name.Trimmed();
    }
    return std::nullopt;
}

bool BuyAdvantageChecked(CharacterState& state, int advantage, int option, Host& host) {
    detail::PointsGuard guard(state, host);
    if (!ValidOption(state, advantage, option)) return false;
    const bool held = IsSet(state.AdvantageTab[advantage].Opt[option].Bought);
    if (held) return true;
    BuyAdvantage(state, advantage, option, host);
    if (const auto warning = NationRestriction(state, advantage)) {
        host.ShowMessage(*warning);
        DropAdvantage(state, advantage, option, host);
        return false;
    }
    return guard.Close();
}

}  // namespace corsavia
