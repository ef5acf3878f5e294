#include <array>
#include <string_view>

#include "model/catalogues.h"
#include "rules/rules.h"
#include "rules/table_access.h"

namespace corsavia {

namespace {

enum class PriceRule { EveryOption, FirstThenLess };

struct NationPrice {
    std::string_view advantage;
    PriceRule rule;
    std::int16_t cost;  // every option's price, or for FirstThenLess the first option's
};

// The one advantage each nation buys cheaper; the option texts of the catalogue announce these
// prices to the user.
constexpr std::array<NationPrice, kNationCount> kNationPriceTab = {{
    {"Legendary Trait", PriceRule::EveryOption, 1},
    {"University", PriceRule::EveryOption, 2},
    {"Academy", PriceRule::EveryOption, 2},
    {"Commision", PriceRule::FirstThenLess, 1},
    {"Large", PriceRule::EveryOption, 3},
    {"Left-handed", PriceRule::EveryOption, 1},
    {"Toughness", PriceRule::EveryOption, 3},
}};

// Commision's further ranks each cost 2 less than the catalogue says.
constexpr int kCommisionCut = 2;

}  // namespace

int StartingBudget(const NewChoices& choices) {
    if (choices.IsPC) return 100;
    switch (choices.BudgetOption) {
        case 0:
            return 50;
        case 1:
            return 100;
        case 2:
            return 200;
        default:
            return 400;
    }
}

void ApplyNationPrice(CharacterState& state) {
    if (state.NationIndex < 0 || state.NationIndex >= kNationCount) return;
    const NationPrice& price = kNationPriceTab[state.NationIndex];
    for (int a = 0; detail::ValidAdvantage(state, a); ++a) {
        AdvantageRec& rec = state.AdvantageTab[a];
        if (!rec.Name.Matches(price.advantage)) continue;
        for (int o = 0; detail::ValidOption(state, a, o); ++o) {
            std::int16_t& cost = rec.Opt[o].Cost;
            if (price.rule == PriceRule::EveryOption || o == 0) {
                cost = price.cost;
            } else {
                cost = static_cast<std::int16_t>(cost - kCommisionCut);
            }
        }
    }
}

void StartFromRules(CharacterState& fresh, const NewChoices& choices) {
    BuildAdvantages(fresh);
    BuildArcana(fresh);

    fresh.MagieBlood = -1;
    fresh.ArcaneChosen = kFalse;
    fresh.IsPC = Flag(choices.IsPC);
    const std::int16_t traitMax = RankLimit(choices.IsPC);
    for (int t = 0; t < kTraitCount; ++t) {
        fresh.CaracValue[t] = 1;
        fresh.CaracMax[t] = traitMax;
        fresh.CaracMin[t] = 1;
    }
    if (choices.Nation && detail::ValidNation(fresh, *choices.Nation)) {
        fresh.NationIndex = static_cast<std::int16_t>(*choices.Nation);
    } else if (!detail::ValidNation(fresh, fresh.NationIndex)) {
        // Kept from a state that never held a real nation: start from the first one.
        fresh.NationIndex = 0;
    }
    BuildLanguages(fresh);
    fresh.RankMax = RankLimit(choices.IsPC);

    const int fav = fresh.NationTab[fresh.NationIndex].FavTrait;
    if (detail::ValidTrait(fav)) {
        fresh.CaracValue[fav] = 2;
        fresh.CaracMin[fav] = 2;
        fresh.CaracMax[fav] = choices.IsPC ? 4 : 5;
    }
    // Set directly: MovePoints moves a balance, this starts one; the sheet refreshes the label
    // when it opens.
    fresh.Points = static_cast<std::int16_t>(StartingBudget(choices));
    ApplyNationPrice(fresh);
}

RulesReport NewCharacter(CharacterState& state, const NewChoices& choices, const std::string& rulesPath) {
    // The rules reader leaves the state as it was when the file is missing or broken; the nations
    // it needs are put back too. Past the read nothing can fail, so the rest is built in place
    // rather than on a copy of the whole character.
    const auto nations = state.NationTab;
    const std::int16_t nationUpper = state.NationUpper;
    BuildNations(state);
    RulesReport report = LoadRulesFile(state, rulesPath);
    if (!report.Ok()) {
        state.NationTab = nations;
        state.NationUpper = nationUpper;
        return report;
    }
    StartFromRules(state, choices);
    return report;
}

}  // namespace corsavia
