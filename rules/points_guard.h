#pragma once
// Every rule operation that moves points runs under a guard on the points ledger: its charges and
// refunds are summed in full width, and it is kept only when the balance they leave still fits
// the 16-bit Points. Otherwise the character is put back as it was and the user is told why, so a
// balance of 32,767 never becomes -32,761 by a refund of 8. An operation called by another (a
// school buying its skills, a drop lowering a trait) is part of the caller's guard, so the whole
// click is kept or refused as one.
//
// The sum lives in the guard, not in the state: the state stays a plain value. MovePoints finds
// the open guard of the state it is given (guards of one thread form a chain, innermost first).
//
// An operation opens a guard first thing and closes it when it is done; leaving its scope closes
// it too, so an early return keeps what was done until then (never a change of points, since the
// operations return early before they charge).

#include <cstdint>
#include <optional>

#include "model/character_state.h"
#include "rules/host.h"

namespace corsavia::detail {

class PointsGuard {
public:
    // A caller that already holds a copy of the state as it is now lends it to the next operation
    // opened on that state while the loan is in scope: that operation's guard, when it is the
    // outermost, keeps the lent copy as the state it started from instead of copying the state once
    // more. Only the first such guard takes the loan (the state moves on after it). The caller
    // must not change the state between the loan and that operation.
    class Loan {
    public:
        Loan(const CharacterState& state, const CharacterState& copy);
        ~Loan();
        Loan(const Loan&) = delete;
        Loan& operator=(const Loan&) = delete;

    private:
        friend class PointsGuard;
        const CharacterState* state_;
        const CharacterState* copy_;
        Loan* outer_;
    };

    PointsGuard(CharacterState& state, Host& host);
    ~PointsGuard();
    PointsGuard(const PointsGuard&) = delete;
    PointsGuard& operator=(const PointsGuard&) = delete;

    // Keeps the operation, with one move of Points by the sum of its charges, or undoes it and
    // shows kPointsRangeMessage. False when it was undone.
    bool Close();

    // The guard that holds the moves of `state`, or none when no operation on it is running.
    static PointsGuard* Holding(const CharacterState& state);
    void Add(int delta) { sum_ += delta; }

private:
    CharacterState& state_;
    Host& host_;
    // Only the outermost guard of a state keeps the state it started from and sums the moves.
    std::optional<CharacterState> before_;
    // Or the copy a Loan lent it, kept by its lender.
    const CharacterState* lent_ = nullptr;
    std::int64_t sum_ = 0;
    PointsGuard* outer_ = nullptr;
    bool linked_ = false;
};

}  // namespace corsavia::detail
