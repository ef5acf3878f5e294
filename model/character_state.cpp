#include "model/character_state.h"

namespace corsavia {

CharacterState::CharacterState() {
    // A cleared table holds code 0 in every position of its fixed-width fields; the member
    // initialisers already give that, and every number and flag starts at 0.
}

PointsDisplay DisplayForPoints(std::int16_t points) {
    return PointsDisplay{std::to_string(points), points <= 0};
}

bool SpendPoints(CharacterState& state, int delta) {
    if (state.PointsHeld.Holding()) {
        state.PointsHeld.Add(delta);
        return true;
    }
    const std::int64_t balance = std::int64_t{state.Points} + delta;
    if (!PointsFit(balance)) return false;
    state.Points = static_cast<std::int16_t>(balance);
    state.PointsShown.Notify(DisplayForPoints(state.Points));
    return true;
}

}  // namespace corsavia
