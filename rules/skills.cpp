#include <algorithm>
#include <array>

#include "rules/knack_picker.h"
#include "rules/points_guard.h"
#include "rules/rules.h"
#include "rules/table_access.h"

namespace corsavia {

namespace {

using detail::Add;
using detail::SlotCount;
using detail::SlotKnack;
using detail::ValidSkill;

constexpr int kNoKnack = -1;

bool PricedMode(int mode) { return mode == kModeBasics || mode == kModePickOne || mode == kModePickThree; }

// What one purchase did while serving the skill's slots.
struct Serving {
    bool served = false;
    int warningSlot = -1;  // the latest slot whose knack already stood at RankMax
    // A slot takes its free ranks once per purchase, even if two picks' cut names match it.
    std::array<bool, kSkillSlotCapacity> slotServed{};
};

// Gives `ranks` to slot j of skill s, remembering a knack that was already at the limit.
void Serve(CharacterState& state, int s, int j, int ranks, Serving& serving) {
    KnackRec* knack = SlotKnack(state, s, j);
    if (knack == nullptr || serving.slotServed[j]) return;
    serving.slotServed[j] = true;
    if (knack->Rank == state.RankMax) serving.warningSlot = std::max(serving.warningSlot, j);
    knack->Rank = Add(knack->Rank, ranks);
    state.SkillTab[s].KnackRank[j] = static_cast<std::int16_t>(ranks);
    serving.served = true;
}

// The picks made in this opening of the picker give `ranks` to every slot whose knack they
// name. A pick not made, or naming none of the skill's knacks, leaves Pick(n) at "no knack": an
// old Pick value would make "-" and Drop count free ranks this purchase never gave.
void ServePicks(CharacterState& state, int s, int count, int ranks, Host& host, Serving& serving) {
    KnackPicker picker(state, s, count);
    host.PickKnacks(picker);
    SkillRec& skill = state.SkillTab[s];
    for (int n = 0; n < count; ++n) {
        skill.Pick[n] = kNoKnack;
        if (n >= picker.NbKnackSelected()) continue;
        const FixedText<20> pick = picker.KnackPick(n);
        for (int j = 0; j < SlotCount(skill); ++j) {
            const KnackRec* knack = SlotKnack(state, s, j);
            if (knack == nullptr || !knack->Name.Matches(pick.View())) continue;
            Serve(state, s, j, ranks, serving);
            skill.Pick[n] = skill.KnackIdx[j];
        }
    }
}

std::string RankWarning(const KnackRec& knack) {
    return "Warning ! Knack " + knack.Name.Trimmed() +
           " is allready level 3 !, Please lower it if you want to purchase it";
}

}  // namespace

bool CanBuySkill(const CharacterState& state, int skill) {
    return ValidSkill(state, skill) && !IsSet(state.SkillTab[skill].Bought);
}

bool CanDropSkill(const CharacterState& state, int skill) {
    return ValidSkill(state, skill) && IsSet(state.SkillTab[skill].Bought);
}

int FreeRanks(const CharacterState& state, int skill, int slot) {
    const KnackRec* knack = SlotKnack(state, skill, slot);
    if (knack == nullptr) return 0;
    const SkillRec& rec = state.SkillTab[skill];
    const int k = rec.KnackIdx[slot];
    switch (rec.BuyMode) {
        case kModeBasics:
            return knack->Kind.Matches("B") ? 1 : 0;
        case kModePickOne:
            return k == rec.Pick[0] ? 2 : 0;
        case kModePickThree:
            return (k == rec.Pick[0] || k == rec.Pick[1] || k == rec.Pick[2]) ? 1 : 0;
        default:
            return 0;
    }
}

void BuySkill(CharacterState& state, int skill, Host& host) {
    detail::PointsGuard guard(state, host);
    // Buying a held skill again would give its free ranks twice.
    if (!CanBuySkill(state, skill)) return;
    SkillRec& rec = state.SkillTab[skill];
    // A purchase that does not go through leaves the character as it was, the picks it recorded
    // included: otherwise a refused purchase would change the save file and count as a change.
    const auto picksBefore = rec.Pick;
    Serving serving;
    switch (rec.BuyMode) {
        case kModeBasics:
            for (int j = 0; j < SlotCount(rec); ++j) {
                const KnackRec* knack = SlotKnack(state, skill, j);
                if (knack != nullptr && knack->Kind.Matches("B")) Serve(state, skill, j, 1, serving);
            }
            break;
        case kModePickOne:
            ServePicks(state, skill, 1, 2, host, serving);
            break;
        case kModePickThree:
            ServePicks(state, skill, 3, 1, host, serving);
            break;
        default:
            break;
    }
    if (!serving.served) {
        rec.Pick = picksBefore;
        return;
    }
    rec.Bought = kTrue;
    MovePoints(state, -rec.Cost);
    if (serving.warningSlot >= 0) {
        // The text says 3 whatever the limit: it is the message players know.
        host.ShowMessage(RankWarning(*SlotKnack(state, skill, serving.warningSlot)));
        DropSkill(state, skill, host);
        rec.Pick = picksBefore;
    }
}

void DropSkill(CharacterState& state, int skill, Host& host) {
    detail::PointsGuard guard(state, host);
    // A skill not held has nothing to give back; refunding its price would be a gift.
    if (!CanDropSkill(state, skill)) return;
    SkillRec& rec = state.SkillTab[skill];
    rec.Bought = kFalse;
    if (PricedMode(rec.BuyMode)) {
        for (int j = 0; j < SlotCount(rec); ++j) {
            KnackRec* knack = SlotKnack(state, skill, j);
            if (knack == nullptr) continue;
            const int held = rec.KnackRank[j];
            knack->Rank = Add(knack->Rank, -held);
            MovePoints(state, (held - FreeRanks(state, skill, j)) * knack->RankCost);
            rec.KnackRank[j] = 0;
        }
    }
    MovePoints(state, rec.Cost);
}

void RaiseKnack(CharacterState& state, int skill, int slot, Host& host) {
    detail::PointsGuard guard(state, host);
    KnackRec* knack = SlotKnack(state, skill, slot);
    if (knack == nullptr || !IsSet(state.SkillTab[skill].Bought)) return;
    detail::RaiseHeldRank(state, *knack, state.SkillTab[skill].KnackRank[slot]);
}

void LowerKnack(CharacterState& state, int skill, int slot, Host& host) {
    detail::PointsGuard guard(state, host);
    KnackRec* knack = SlotKnack(state, skill, slot);
    if (knack == nullptr || !IsSet(state.SkillTab[skill].Bought)) return;
    SkillRec& rec = state.SkillTab[skill];
    if (!PricedMode(rec.BuyMode)) return;
    if (rec.KnackRank[slot] <= FreeRanks(state, skill, slot)) return;
    knack->Rank = Add(knack->Rank, -1);
    rec.KnackRank[slot] = Add(rec.KnackRank[slot], -1);
    MovePoints(state, knack->RankCost);
}

std::string SkillRow(const CharacterState& state, int skill) {
    if (!ValidSkill(state, skill)) return {};
    const SkillRec& rec = state.SkillTab[skill];
    return (IsSet(rec.Bought) ? detail::kBoughtMarker : detail::kNotBoughtMarker) + rec.Name.Raw();
}

std::string KnackRow(const CharacterState& state, int skill, int slot) {
    const KnackRec* knack = SlotKnack(state, skill, slot);
    if (knack == nullptr) return {};
    return std::to_string(knack->Rank) + " (" + knack->Kind.Raw() + ")  " + knack->Name.Raw();
}

}  // namespace corsavia
