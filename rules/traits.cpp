/*
 * Moves a trait one step up or down within its own minimum and maximum, charging or refunding the
 * same fixed cost.
 */
#include "rules/points_guard.h"
#include "rules/rules.h"
#include "rules/table_access.h"

namespace corsavia {

void RaiseTrait(CharacterState& state, int trait, Host& host) {
    detail::PointsGuard guard(state, host);
    if (!detail::ValidTrait(trait)) return;
    if (state.CaracValue[trait] >= state.CaracMax[trait]) return;
    state.CaracValue[trait] = static_cast<std::int16_t>(state.CaracValue[trait] + 1);
    MovePoints(state, -kTraitStepCost);
}

void LowerTrait(CharacterState& state, int trait, Host& host) {
    detail::PointsGuard guard(state, host);
    if (!detail::ValidTrait(trait)) return;
    // At the minimum nothing is refunded: the return comes before both the value and the points
    // change, keeping the two in step.
    if (state.CaracValue[trait] <= state.CaracMin[trait]) return;
    state.CaracValue[trait] = static_cast<std::int16_t>(state.CaracValue[trait] - 1);
    MovePoints(state, kTraitStepCost);
}

}  // namespace corsavia
