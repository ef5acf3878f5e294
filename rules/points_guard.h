#pragma once
// Every rule operation that moves points runs under a guard on the points ledger: its charges and
// refunds are summed in full width, and it is kept only when the balance they leave still fits
// the 16-bit Points. Otherwise the character is put back as it was and the user is told why, so a
// balance of 32,767 never becomes -32,761 by a refund of 8. An operation called by another (a
// school buying its skills, a drop lowering a trait) is part of the caller's guard, so the whole
// click is kept or refused as one.
//
// An operation opens a guard first thing and closes it when it is done; leaving its scope closes
// it too, so an early return keeps what was done until then (never a change of points, since the
// operations return early before they charge).

#include <cstdint>
#include <optional>

#include "model/character_state.h"
#include "rules/host.h"
#include "rules/rules.h"

namespace corsavia::detail {

class PointsGuard {
public:
    PointsGuard(CharacterState& state, Host& host) : state_(state), host_(host) {
        // Inside another operation's guard: that one decides.
        if (state_.PointsHeld.Holding()) return;
        before_.emplace(state_);
        state_.PointsHeld.Begin();
    }
    ~PointsGuard() {
        if (before_) Close();
    }
    PointsGuard(const PointsGuard&) = delete;
    PointsGuard& operator=(const PointsGuard&) = delete;

    // Keeps the operation, with one move of Points by the sum of its charges, or undoes it and
    // shows kPointsRangeMessage. False when it was undone.
    bool Close() {
        if (!before_) return true;
        const std::int64_t sum = state_.PointsHeld.End();
        if (!PointsFit(state_.Points + sum)) {
            state_ = *before_;
            before_.reset();
            host_.ShowMessage(kPointsRangeMessage);
            return false;
        }
        // Kept: the copy is no longer wanted (and is not copied again to be dropped).
        before_.reset();
        // One move for the whole click: the label is redrawn once, with the balance it ends on.
        if (sum != 0) SpendPoints(state_, static_cast<int>(sum));
        return true;
    }

private:
    CharacterState& state_;
    Host& host_;
    std::optional<CharacterState> before_;
};

}  // namespace corsavia::detail
