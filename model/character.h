#pragma once
// The character on the sheet as one value: every table and scalar of the state plus the texts
// of the sheet's name, player and arcane boxes. Two Characters are equal exactly when they are
// the same character; the history, the unsaved copy and the tests compare them whole; the save
// files read and write them whole. What only the windows need (the file last chosen) lives in
// the session's HandOver beside it.

#include <string>
#include <utility>

#include "model/character_state.h"

namespace corsavia {

struct Character {
    CharacterState State;
    std::string Name;
    std::string Player;
    std::string Arcane;

    // The texts as Save and Export take them; the nationality is the sheet box's, which the
    // character does not keep (it always starts as the nation's name).
    SheetTexts Texts(std::string nationality) const { return SheetTexts{Name, Player, Arcane, std::move(nationality)}; }
    // The character of a state and the sheet's texts (the nationality, which the character does
    // not keep, is left out).
    static Character Of(CharacterState state, const SheetTexts& texts) {
        return Character{std::move(state), texts.Name, texts.Player, texts.Arcane};
    }
    // The nation's whole 20-character name, as the nationality box shows it after New or Load.
    std::string NationName() const;

    bool operator==(const Character&) const = default;
};

}  // namespace corsavia
