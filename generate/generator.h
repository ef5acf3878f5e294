#pragma once
// The random character generator: a fresh character as New makes it, then ordinary purchases,
// each one the sheet would allow, chosen by a profile's weights until nothing affordable is left.
// Everything it draws comes from one RandomSource seeded by the request, so the same seed, the
// same choices and the same data files give the same character, byte for byte in its save file.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "generate/profiles.h"
#include "generate/random.h"
#include "model/character.h"
#include "rules/rules.h"

namespace corsavia {

struct NpcRequest {
    std::optional<int> Nation;  // 0..6, or none for one drawn at random
    bool IsPC = false;
    int BudgetOption = 1;                    // as the start-up window's: 0 "50 pts" .. 3 "400 pts"
    std::optional<std::string> ProfileName;  // none for one drawn at random
    std::uint64_t Seed = 0;
};

struct NpcResult {
    Character Made;
    int Nation = 0;
    std::string ProfileName;
    std::uint64_t Seed = 0;
    int Budget = 0;
    // Purchases the rules turned down or that would have gone past a limit, taken back at once.
    // Always 0 on sound data; a test watches it.
    int TakenBack = 0;
};

// Why a character could not be made: the rules file, or a profile the book does not hold.
struct NpcFailure {
    std::string What;
};

// Makes one character from the rules data file at `rulesPath`. `usedNames` holds the names
// already given in this batch; the new one is added to it. False with `failure` set when the
// rules file cannot be read or the profile is unknown.
bool GenerateCharacter(const NpcRequest& request, const ProfileBook& book, const std::string& rulesPath,
                       std::set<std::string>& usedNames, NpcResult& result, NpcFailure& failure);

// A name for a character of `nation` from its syllables, not in `usedNames`.
std::string DrawName(const NameTable& table, RandomSource& random, const std::set<std::string>& usedNames);

// The names a profile gives that the rules and catalogues of `state` (after New) do not hold:
// a skill, knack, school, advantage, arcane or language spelled wrong weighs nothing, silently.
std::vector<ProfileError> UnknownProfileNames(const ProfileBook& book, const CharacterState& state,
                                              const std::string& path);

}  // namespace corsavia
