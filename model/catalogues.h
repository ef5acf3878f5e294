#pragma once
// The catalogues built into the program rather than read from the rules data file: the seven
// nations, the eleven languages with the price each nation pays for them, the 22 virtues and 22
// hubrises, and the 28 advantages with their options. Each builder overwrites its table of the
// state with the constants; New runs them all, Load only the nations and arcana.

#include "model/character_state.h"

namespace corsavia {

inline constexpr int kNationCount = 7;
inline constexpr int kAdvantageCount = 28;

void BuildNations(CharacterState& state);
// Uses NationIndex: run it after the nation of the new character is chosen.
void BuildLanguages(CharacterState& state);
void BuildArcana(CharacterState& state);
void BuildAdvantages(CharacterState& state);

// The entry of LanguageTab that is the native language of a nation (0..6).
int NativeLanguage(int nation);
// The name of a nation (0..6) as its record holds it, trimmed; what the start-up window offers
// before any catalogue is built.
const char* NationName(int nation);

}  // namespace corsavia
