#pragma once
// The knack picker's rules: which lines it offers, its instruction text, and taking a
// double-clicked line. The dialog (or a script) drives it; the skill purchase reads what was
// picked in this opening only. The picks are the picker's own scratch: they live as long as one
// opening and are no part of the character.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/character_state.h"

namespace corsavia {

class KnackPicker {
public:
    // Opens the picker for skill `skill`, wanting `count` knacks (1 or 3): sets KnackPickCount and
    // starts with no knack selected.
    KnackPicker(const CharacterState& state, int skill, int count);

    // The basic knacks of the skill, in slot order, each at its full 31-character width.
    const std::vector<std::string>& Lines() const { return lines_; }
    // "2*CLICK To select N Knack" with N the number still wanted.
    std::string Instruction() const;
    // A double-click on line `line`: ignored (false) when that knack is already picked in this
    // opening, when the line does not exist or when the count is already reached; otherwise
    // stores the line cut to 20 characters into KnackPick(NbKnackSelected()) and returns true.
    bool Pick(int line);
    // The count is reached: the dialog closes itself.
    bool Done() const;
    int NbKnackSelected() const { return selected_; }
    int Count() const { return count_; }
    // What was picked, in order (n below kKnackPickCapacity); entries from NbKnackSelected() on
    // are cleared.
    const FixedText<20>& KnackPick(int n) const { return knackPick_[n]; }
    std::int16_t KnackPickCount() const { return knackPickCount_; }

private:
    std::vector<std::string> lines_;
    int count_;
    int selected_ = 0;
    std::array<FixedText<20>, kKnackPickCapacity> knackPick_{};
    std::int16_t knackPickCount_ = 0;
};

}  // namespace corsavia
