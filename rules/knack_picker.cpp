#include "rules/knack_picker.h"

#include <algorithm>

#include "rules/table_access.h"

namespace corsavia {

namespace {

// KnackPick holds four names but a purchase never asks for more than three.
constexpr int kMostPicks = kKnackPickCapacity - 1;

}  // namespace

KnackPicker::KnackPicker(const CharacterState& state, int skill, int count)
    : count_(std::clamp(count, 0, kMostPicks)), knackPickCount_(static_cast<std::int16_t>(count_)) {
    if (!detail::ValidSkill(state, skill)) return;
    const SkillRec& rec = state.SkillTab[skill];
    for (int j = 0; j < detail::SlotCount(rec); ++j) {
        const KnackRec* knack = detail::SlotKnack(state, skill, j);
        if (knack != nullptr && knack->Kind.Matches("B")) lines_.push_back(knack->Name.Raw());
    }
}

std::string KnackPicker::Instruction() const {
    return "2*CLICK To select " + std::to_string(count_ - selected_) + " Knack";
}

bool KnackPicker::Pick(int line) {
    if (Done() || line < 0 || line >= static_cast<int>(lines_.size())) return false;
    const std::string& text = lines_[line];
    for (int i = 0; i < selected_; ++i) {
        if (knackPick_[i].Matches(text)) return false;
    }
    // The stored pick keeps only 20 characters, so a longer name no longer matches its knack.
    knackPick_[selected_].Set(std::string_view(text).substr(0, FixedText<20>::kWidth));
    ++selected_;
    return true;
}

bool KnackPicker::Done() const { return selected_ >= count_; }

}  // namespace corsavia
