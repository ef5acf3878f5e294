#include "rules/points_guard.h"
#include "rules/rules.h"
#include "rules/table_access.h"

namespace corsavia {

namespace {

using detail::Add;
using detail::ValidKnack;
using detail::ValidSchool;
using detail::ValidSkill;

constexpr int kOwnNationPrice = 25;
constexpr int kForeignPrice = 35;
// The purchase gives back a fixed 3 per school knack, whatever the knack's price and whether its
// rank was given: that is the school's published price.
constexpr int kKnackCredit = 3;

const KnackRec* SchoolKnack(const CharacterState& state, int school, int slot) {
    if (!ValidSchool(state, school) || slot < 0 || slot >= kSchoolKnackSlots) return nullptr;
    const int k = state.SchoolTab[school].KnackIdx[slot];
    return ValidKnack(state, k) ? &state.KnackTab[k] : nullptr;
}

KnackRec* SchoolKnack(CharacterState& state, int school, int slot) {
    return const_cast<KnackRec*>(SchoolKnack(static_cast<const CharacterState&>(state), school, slot));
}

}  // namespace

bool CanBuySchool(const CharacterState& state, int school) {
    return ValidSchool(state, school) && !IsSet(state.SchoolTab[school].Bought);
}

bool CanDropSchool(const CharacterState& state, int school) {
    return ValidSchool(state, school) && IsSet(state.SchoolTab[school].Bought);
}

int SchoolPrice(const CharacterState& state, int school) {
    if (!ValidSchool(state, school)) return 0;
    return state.SchoolTab[school].Nation == state.NationIndex ? kOwnNationPrice : kForeignPrice;
}

void RaiseSchoolKnack(CharacterState& state, int school, int slot, Host& host) {
    detail::PointsGuard guard(state, host);
    KnackRec* knack = SchoolKnack(state, school, slot);
    if (knack == nullptr || !IsSet(state.SchoolTab[school].Bought)) return;
    detail::RaiseHeldRank(state, *knack, state.SchoolTab[school].KnackRank[slot]);
}

SchoolOutcome BuySchool(CharacterState& state, int school, Host& host) {
    detail::PointsGuard guard(state, host);
    SchoolOutcome outcome;
    // A held school bought again would be charged and ranked twice.
    if (!CanBuySchool(state, school)) return outcome;
    MovePoints(state, -SchoolPrice(state, school));
    state.SchoolTab[school].Bought = kTrue;
    for (int i = 0; i < kSchoolSkillSlots; ++i) {
        const int n = state.SchoolTab[school].SkillIdx[i];
        if (!ValidSkill(state, n)) continue;
        if (!IsSet(state.SkillTab[n].Bought)) {
            outcome.SelectedSkill = n;
            BuySkill(state, n, host);
        }
        // The school's price includes its skills, bought now or before.
        MovePoints(state, state.SkillTab[n].Cost);
    }
    for (int j = 0; j < kSchoolKnackSlots; ++j) {
        RaiseSchoolKnack(state, school, j, host);
        MovePoints(state, kKnackCredit);
    }
    return guard.Close() ? outcome : SchoolOutcome{};
}

SchoolOutcome DropSchool(CharacterState& state, int school, Host& host) {
    detail::PointsGuard guard(state, host);
    SchoolOutcome outcome;
    if (!CanDropSchool(state, school)) return outcome;
    MovePoints(state, SchoolPrice(state, school));
    state.SchoolTab[school].Bought = kFalse;
    for (int i = 0; i < kSchoolSkillSlots; ++i) {
        const int n = state.SchoolTab[school].SkillIdx[i];
        if (!ValidSkill(state, n)) continue;
        if (IsSet(state.SkillTab[n].Bought)) {
            outcome.SelectedSkill = n;
            DropSkill(state, n, host);
        }
        MovePoints(state, -state.SkillTab[n].Cost);
    }
    SchoolRec& rec = state.SchoolTab[school];
    for (int j = 0; j < kSchoolKnackSlots; ++j) {
        KnackRec* knack = SchoolKnack(state, school, j);
        if (knack == nullptr) continue;
        const int held = rec.KnackRank[j];
        knack->Rank = Add(knack->Rank, -held);
        // The first rank was paid by the purchase's credit, so it is not refunded; a knack that
        // stood at the limit got no rank and is charged one here, against the credit it had.
        MovePoints(state, (held - 1) * knack->RankCost);
        rec.KnackRank[j] = 0;
    }
    return guard.Close() ? outcome : SchoolOutcome{};
}

std::string SchoolRow(const CharacterState& state, int school) {
    if (!ValidSchool(state, school)) return {};
    const SchoolRec& rec = state.SchoolTab[school];
    return (IsSet(rec.Bought) ? detail::kBoughtMarker : detail::kNotBoughtMarker) + rec.Name.Raw();
}

std::string SchoolKnackRow(const CharacterState& state, int school, int slot) {
    const KnackRec* knack = SchoolKnack(state, school, slot);
    if (knack == nullptr) return {};
    return std::to_string(knack->Rank) + " " + knack->Name.Raw();
}

}  // namespace corsavia
