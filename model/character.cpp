/*
 * Looks up the current nation's name, empty when the index is outside the table.
 */
#include "model/character.h"

namespace corsavia {

std::string Character::NationName() const {
    if (State.NationIndex < 0 || State.NationIndex >= kNationCapacity) return {};
    return State.NationTab[State.NationIndex].Name.Raw();
}

}  // namespace corsavia
