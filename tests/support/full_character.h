#pragma once
// The largest character the tables can hold, for the benchmarks and the tests that need it: the full-capacity rules
// data (tests/fixtures/full-capacity.ini, 51 skills of 51 slots, 301 knacks, 13 schools) with every skill, school,
// advantage option, trait step, sorcery, language (read and written) and an arcane bought, as a non-player character on
// the largest budget. Points end far below zero, which no rule refuses.

#include <string>
#include <vector>

#include "model/character_state.h"
#include "rules/host.h"

namespace corsavia::bench {

// Answers the knack picker with the basic knacks that stand lowest, so that no purchase meets a
// knack at the rank limit; a message means the character is not what the benchmarks expect, so
// messages are kept for the caller to check.
class PickLowestHost : public Host {
public:
    explicit PickLowestHost(const CharacterState& state) : state_(state) {}
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void PickKnacks(KnackPicker& picker) override;

    std::vector<std::string> messages;

private:
    const CharacterState& state_;
};

std::string FullCapacityRulesPath();  // the fixture in the source tree
std::string ShippedRulesPath();       // data/system/corsavia.ini in the source tree

// Builds the character into `state` (replacing it) and returns its sheet texts. Ends the program
// with a message on stderr when the fixture does not fill every table or a purchase fails, since
// every figure measured on it would then be wrong.
SheetTexts BuildFullCharacter(CharacterState& state);

// Index of the advantage with this trimmed name; ends the program when there is none.
int AdvantageIndex(const CharacterState& state, const std::string& name);

}  // namespace corsavia::bench
