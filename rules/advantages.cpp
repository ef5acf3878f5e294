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

// Sets the price of every skill of a kind and settles the difference for what was paid at the
// old price: each skill held, less each credit a held school gave for it. A school's skill costs
// the school nothing at either price (it gives the price back when bought and takes it again when
// dropped), so settling it as well would let a school and this advantage, bought and dropped in
// turn, make points from nothing.
void PriceSkills(CharacterState& state, std::string_view kind, std::int16_t cost) {
    int settled = 0;
    for (int s = 0; detail::ValidSkill(state, s); ++s) {
        SkillRec& skill = state.SkillTab[s];
        if (!skill.Kind.Matches(kind)) continue;
        const int paid = (IsSet(skill.Bought) ? 1 : 0) - detail::SchoolSkillCredits(state, s);
        settled += paid * (skill.Cost - cost);
        skill.Cost = cost;
    }
    if (settled != 0) MovePoints(state, settled);
}

// Solmeran Education prices the advanced knacks of civil skills. A knack has one price, so the
// ranks held in it are settled at the difference wherever they were raised: through a civil
// skill, through a skill of another kind sharing the knack, or with a school's "+" (whose first
// rank the purchase's fixed credit paid, so it is not settled).
void PriceCivilAdvancedKnacks(CharacterState& state, std::int16_t rankCost) {
    std::array<int, kKnackCapacity> cut{};  // old price minus new, per knack
    bool any = false;
    for (int s = 0; detail::ValidSkill(state, s); ++s) {
        const SkillRec& skill = state.SkillTab[s];
        if (!skill.Kind.Matches("C")) continue;
        for (int j = 0; j < SlotCount(skill); ++j) {
            KnackRec* knack = SlotKnack(state, s, j);
            if (knack == nullptr || !knack->Kind.Matches("A") || knack->RankCost == rankCost) continue;
            cut[skill.KnackIdx[j]] = knack->RankCost - rankCost;
            knack->RankCost = rankCost;
            any = true;
        }
    }
    if (!any) return;
    // One sum: a full sheet walks a thousand slots, and each MovePoints redraws the points label.
    int settled = 0;
    for (int s = 0; detail::ValidSkill(state, s); ++s) {
        const SkillRec& skill = state.SkillTab[s];
        if (!IsSet(skill.Bought)) continue;
        for (int j = 0; j < SlotCount(skill); ++j) {
            if (SlotKnack(state, s, j) == nullptr) continue;
            settled += cut[skill.KnackIdx[j]] * (skill.KnackRank[j] - FreeRanks(state, s, j));
        }
    }
    for (int c = 0; detail::ValidSchool(state, c); ++c) {
        const SchoolRec& school = state.SchoolTab[c];
        if (!IsSet(school.Bought)) continue;
        for (int j = 0; j < kSchoolKnackSlots; ++j) {
            if (!detail::ValidKnack(state, school.KnackIdx[j])) continue;
            settled += cut[school.KnackIdx[j]] * (school.KnackRank[j] - 1);
        }
    }
    if (settled != 0) MovePoints(state, settled);
}

void LinguistBought(CharacterState& state) {
    for (int i = kFirstLanguage; i <= kLastLanguage; ++i) {
        LanguageRec& lang = state.LanguageTab[i];
        if (lang.Cost <= 1) continue;
        lang.Cost = static_cast<std::int16_t>(lang.Cost - 1);
        lang.LinguistCut = kTrue;
        if (IsSet(lang.Known)) MovePoints(state, 1);
    }
}

void LinguistDropped(CharacterState& state) {
    for (int i = kFirstLanguage; i <= kLastLanguage; ++i) {
        LanguageRec& lang = state.LanguageTab[i];
        if (!IsSet(lang.LinguistCut)) continue;
        lang.Cost = static_cast<std::int16_t>(lang.Cost + 1);
        lang.LinguistCut = kFalse;
        if (IsSet(lang.Known)) MovePoints(state, -1);
    }
}

void ApplySpecialRule(CharacterState& state, const AdvantageRec& rec, int option, bool bought, Host& host) {
    if (rec.Name.Matches("Academy")) {
        PriceSkills(state, "M", bought ? kCheapSkill : kSkillPrice);
    } else if (rec.Name.Matches("University")) {
        PriceSkills(state, "C", bought ? kCheapSkill : kSkillPrice);
    } else if (rec.Name.Matches("Solmeran Education")) {
        PriceCivilAdvancedKnacks(state, bought ? kCheapAdvancedRank : kAdvancedRank);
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
    MovePoints(state, -opt.Cost);
    opt.Bought = kTrue;
    ApplySpecialRule(state, state.AdvantageTab[advantage], option, true, host);
}

void DropAdvantage(CharacterState& state, int advantage, int option, Host& host) {
    detail::PointsGuard guard(state, host);
    if (!CanDropAdvantage(state, advantage, option)) return;
    AdvantageOpt& opt = state.AdvantageTab[advantage].Opt[option];
    MovePoints(state, opt.Cost);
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
