#include "rules/points_guard.h"
#include "rules/rules.h"

namespace corsavia {

namespace {

// The arcane box's text for the arcane taken, or empty when none is.
std::string TakenArcaneText(const CharacterState& state) {
    if (!IsSet(state.ArcaneChosen) || state.ArcaneIndex < 0 || state.ArcaneIndex >= kArcanaCount) return {};
    if (state.ArcanePoints > 0) return state.VertusTab[state.ArcaneIndex].Raw();
    if (state.ArcanePoints < 0) return state.TraversTab[state.ArcaneIndex].Raw();
    return {};
}

}  // namespace

std::string TakeArcane(CharacterState& state, ArcaneList list, int row, Host& host) {
    detail::PointsGuard guard(state, host);
    // No row selected: Ok only closes the dialog.
    if (row < 0 || row >= kArcanaCount) return TakenArcaneText(state);
    if (IsSet(state.ArcaneChosen)) MovePoints(state, state.ArcanePoints);
    const bool virtue = list == ArcaneList::Vertus;
    state.ArcaneChosen = kTrue;
    state.ArcaneIndex = static_cast<std::int16_t>(row);
    // What undoing it gives back: a virtue's price, or a hubris's gift taken back.
    state.ArcanePoints = static_cast<std::int16_t>(virtue ? kArcaneValue : -kArcaneValue);
    MovePoints(state, virtue ? -kArcaneValue : kArcaneValue);
    guard.Close();
    return TakenArcaneText(state);
}

bool TakeNoArcane(CharacterState& state, Host& host) {
    detail::PointsGuard guard(state, host);
    if (!IsSet(state.ArcaneChosen)) return true;
    state.ArcaneChosen = kFalse;
    state.ArcaneIndex = -1;
    MovePoints(state, state.ArcanePoints);
    state.ArcanePoints = 0;
    return guard.Close();
}

}  // namespace corsavia
