#include "rules/points_guard.h"

#include "rules/rules.h"

namespace corsavia {

namespace detail {

namespace {
// The innermost open guard of this thread; each links to the one opened before it.
thread_local PointsGuard* innermost = nullptr;
// The innermost loan of this thread not taken yet; each links to the one made before it.
thread_local PointsGuard::Loan* loans = nullptr;
}  // namespace

PointsGuard::Loan::Loan(const CharacterState& state, const CharacterState& copy)
    : state_(&state), copy_(&copy), outer_(loans) {
    loans = this;
}

PointsGuard::Loan::~Loan() {
    // Taken or not, the loan ends with its scope.
    loans = outer_;
}

PointsGuard::PointsGuard(CharacterState& state, Host& host) : state_(state), host_(host) {
    // Inside another operation's guard on the same state: that one decides.
    if (Holding(state_) != nullptr) return;
    if (loans != nullptr && loans->state_ == &state_ && loans->copy_ != nullptr) {
        lent_ = loans->copy_;
        // Taken once: a later operation in the same scope starts from a state that moved on.
        loans->copy_ = nullptr;
    } else {
        before_.emplace(state_);
    }
    outer_ = innermost;
    innermost = this;
    linked_ = true;
}

PointsGuard::~PointsGuard() {
    if (before_ || lent_ != nullptr) Close();
}

PointsGuard* PointsGuard::Holding(const CharacterState& state) {
    for (PointsGuard* guard = innermost; guard != nullptr; guard = guard->outer_) {
        if (&guard->state_ == &state) return guard;
    }
    return nullptr;
}

bool PointsGuard::Close() {
    if (linked_) {
        // Guards close in the reverse order of their opening (they are scoped).
        innermost = outer_;
        linked_ = false;
    }
    if (!before_ && lent_ == nullptr) return true;
    const std::int64_t sum = sum_;
    if (!PointsFit(state_.Points + sum)) {
        if (before_) {
            state_ = std::move(*before_);
        } else {
            state_ = *lent_;
        }
        before_.reset();
        lent_ = nullptr;
        host_.ShowMessage(kPointsRangeMessage);
        return false;
    }
    // Kept: the copy is dropped, not copied once more to be dropped.
    before_.reset();
    lent_ = nullptr;
    // One move for the whole click.
    if (sum != 0) MovePoints(state_, static_cast<int>(sum));
    return true;
}

}  // namespace detail

bool MovePoints(CharacterState& state, int delta) {
    if (detail::PointsGuard* guard = detail::PointsGuard::Holding(state)) {
        guard->Add(delta);
        return true;
    }
    const std::int64_t balance = std::int64_t{state.Points} + delta;
    if (!PointsFit(balance)) return false;
    state.Points = static_cast<std::int16_t>(balance);
    return true;
}

}  // namespace corsavia
