#include "model/character_state.h"

namespace corsavia {

CharacterState::CharacterState() {
    // A cleared table holds code 0 in every position of its fixed-width fields; the member
    // initialisers already give that, and every number and flag starts at 0.
}

PointsDisplay DisplayForPoints(std::int16_t points) { return PointsDisplay{std::to_string(points), points <= 0}; }

}  // namespace corsavia
