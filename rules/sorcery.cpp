/*
 * Buys and drops a character's sorcery, held as a single blood number in MagieBlood. A number from
 * 0 to 2 means sorcery is held and anything else that it is not, so the can-buy and can-drop tests
 * are exact opposites. Purchase and drop use the same price function, one taking the points and
 * the other returning them.
 */
#include <array>

#include "rules/points_guard.h"
#include "rules/rules.h"
#include "rules/table_access.h"

namespace corsavia {

namespace {

constexpr int kNoSorcery = -1;

bool ValidBlood(int blood) { return blood >= 0 && blood <= 2; }

}  // namespace

bool CanBuySorcery(const CharacterState& state) { return !ValidBlood(state.MagieBlood); }

bool CanDropSorcery(const CharacterState& state) { return ValidBlood(state.MagieBlood); }

const char* BloodName(int blood) {
    static constexpr std::array<const char*, 3> kBloodNames = {"Full Blooded", "Mixed Blood", "Half Blood"};
    return ValidBlood(blood) ? kBloodNames[blood] : nullptr;
}

int SorceryPrice(int blood) {
    switch (blood) {
        case 0:
        case 1:
            return 40;
        case 2:
            return 20;
        default:
            return 0;
    }
}

bool BuySorcery(CharacterState& state, int blood, Host& host) {
    detail::PointsGuard guard(state, host);
    // One blood at a time: the sheet offers no change without a drop first.
    if (!ValidBlood(blood) || !CanBuySorcery(state)) return false;
    if (!detail::ValidNation(state, state.NationIndex)) return false;
    const NationRec& nation = state.NationTab[state.NationIndex];
    // Only this refusal shows a message; the earlier ones return false silently.
    if (!IsSet(nation.MagieAllowed)) {
        host.ShowMessage("No magic in " + nation.Name.Raw());
        return false;
    }
    MovePoints(state, -SorceryPrice(blood));
    state.MagieBlood = static_cast<std::int16_t>(blood);
    return guard.Close();
}

void DropSorcery(CharacterState& state, Host& host) {
    detail::PointsGuard guard(state, host);
    if (!CanDropSorcery(state)) return;
    // The refund is priced from MagieBlood, so it must precede the clearing: -1 would price at 0.
    MovePoints(state, SorceryPrice(state.MagieBlood));
    state.MagieBlood = kNoSorcery;
}

}  // namespace corsavia
