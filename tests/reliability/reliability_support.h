#pragma once
// Shared by the reliability tests: the run's seed (printed, and taken from CORSAVIA_SEED when set
// so that a failure can be replayed), case counts that a sanitizer build scales down, a walk that
// builds characters the way a user at the sheet does, what a save and load must give back, and a
// field-by-field account of where two characters differ.

#include <gtest/gtest.h>

#include "files/characters.h"
#include "support/state_differences.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "files/save_file.h"
#include "model/catalogues.h"
#include "model/character_state.h"
#include "rules/rules.h"
#include "rules/scripted_host.h"

namespace corsavia::reliability {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizerBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitizerBuild = true;
#else
inline constexpr bool kSanitizerBuild = false;
#endif
#else
inline constexpr bool kSanitizerBuild = false;
#endif

inline std::string ShippedRulesPath() { return std::string(CORSAVIA_DATA_DIR) + "/corsavia.ini"; }
inline std::string FullCapacityRulesPath() { return std::string(CORSAVIA_FIXTURES_DIR) + "/full-capacity.ini"; }

inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot open " << path;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A whole number from the environment, or `fallback` when the variable is unset or not a number.
inline std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 0);
    return (end != nullptr && *end == '\0') ? value : fallback;
}

// How many cases a test runs: CORSAVIA_RELIABILITY_SCALE (a percentage, default 100) applies to
// every count; a sanitizer build runs `sanitizerCount` unless the scale is given.
inline std::uint64_t CaseCount(std::uint64_t normalCount, std::uint64_t sanitizerCount) {
    const char* scale = std::getenv("CORSAVIA_RELIABILITY_SCALE");
    if (scale == nullptr || *scale == '\0') return kSanitizerBuild ? sanitizerCount : normalCount;
    const std::uint64_t percent = EnvNumber("CORSAVIA_RELIABILITY_SCALE", 100);
    const std::uint64_t count = normalCount * percent / 100;
    return count == 0 ? 1 : count;
}

// The tests that walk every byte of a file take every `PositionStride()`-th one:
// CORSAVIA_RELIABILITY_STRIDE when set, otherwise every byte.
inline std::size_t PositionStride() {
    const std::uint64_t stride = EnvNumber("CORSAVIA_RELIABILITY_STRIDE", 1);
    return stride == 0 ? 1 : static_cast<std::size_t>(stride);
}

// The seed of this run: CORSAVIA_SEED when set, otherwise a fresh one, printed either way.
inline std::uint64_t RunSeed() {
    static const std::uint64_t seed = [] {
        const std::uint64_t fresh = (static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
        const std::uint64_t value = EnvNumber("CORSAVIA_SEED", fresh);
        std::cout << "[          ] seed " << value << " (CORSAVIA_SEED=" << value << " replays this run)" << std::endl;
        return value;
    }();
    return seed;
}

// Each case has its own generator, so a failing case replays without the ones before it.
inline std::mt19937_64 CaseEngine(std::uint64_t seed, std::uint64_t index) {
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ull * (index + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return std::mt19937_64(z ^ (z >> 31));
}

inline std::string Replay(std::uint64_t seed, std::uint64_t index) {
    return "CORSAVIA_SEED=" + std::to_string(seed) + ", case " + std::to_string(index);
}

// ---------------------------------------------------------------------------------------------
// Random choices.

class Dice {
public:
    explicit Dice(std::mt19937_64& engine) : engine_(engine) {}
    int Below(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(engine_); }
    bool OneIn(int n) { return Below(n) == 0; }
    bool Coin() { return OneIn(2); }

    // A free text as typed on the sheet, or given to the command-line tool: any byte but the
    // double quote, Windows-1252 letters and symbols above 0x7F, commas, line ends, now and then
    // code 0, blanks at either end; now and then as long as the sheet's boxes allow.
    std::string FreeText() {
        std::string out;
        constexpr int kLongest = static_cast<int>(kMaxSheetTextLength);
        const int length = OneIn(8) ? 0 : OneIn(20) ? kLongest : Below(OneIn(10) ? kLongest : 24);
        static constexpr std::string_view kCommon =
            "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789'-.";
        static constexpr std::string_view kHigh = "\xE9\xE8\xEA\xE0\xE7\xF4\xFB\xEF\xC9\xD6\xDF\xA4\x80\x9C\xFF\xA0";
        for (int i = 0; i < length; ++i) {
            switch (Below(10)) {
                case 0:
                    out += kHigh[Below(static_cast<int>(kHigh.size()))];
                    break;
                case 1: {
                    char c = static_cast<char>(Below(256));
                    if (c == '"') c = '\'';
                    if (c == '\0' && !OneIn(4)) c = ' ';
                    out += c;
                    break;
                }
                case 2:
                    out += OneIn(3) ? (OneIn(2) ? "\r\n" : "\n") : ",";
                    break;
                default:
                    out += kCommon[Below(static_cast<int>(kCommon.size()))];
                    break;
            }
        }
        if (OneIn(6)) out = "  " + out + " ";
        if (out.size() > kMaxSheetTextLength) out.resize(kMaxSheetTextLength);
        return out;
    }

private:
    std::mt19937_64& engine_;
};

// The sheet's texts for a character: the nationality box shows the nation's name.
inline SheetTexts RandomTexts(Dice& dice, const CharacterState& s) {
    return SheetTexts{dice.FreeText(), dice.FreeText(), dice.FreeText(), s.NationTab[s.NationIndex].Name.Raw()};
}

// Answers for the pickers one operation may open (a school opens up to two): mostly basic knacks
// of the skills concerned, sometimes a knack the picker does not offer, sometimes an early close.
inline ScriptedHost RandomHost(Dice& dice, const CharacterState& s, std::vector<int> skills) {
    std::vector<std::string> picks;
    for (int skill : skills) {
        if (skill < 0 || skill > s.SkillUpper) continue;
        const SkillRec& rec = s.SkillTab[skill];
        const int count = dice.Below(5);
        for (int i = 0; i < count; ++i) {
            if (dice.OneIn(12)) {
                picks.push_back(ScriptedHost::kClosePicker);
            } else if (dice.OneIn(8) && s.KnackCount > 0) {
                picks.push_back(s.KnackTab[dice.Below(s.KnackCount)].Name.Trimmed());
            } else if (rec.KnackUpper >= 0) {
                picks.push_back(s.KnackTab[rec.KnackIdx[dice.Below(rec.KnackUpper + 1)]].Name.Trimmed());
            }
        }
    }
    return ScriptedHost(picks);
}

inline NewChoices RandomChoices(Dice& dice) { return NewChoices{dice.Below(kNationCount), dice.Coin(), dice.Below(4)}; }

inline int RandomBoughtSkill(Dice& dice, const CharacterState& s) {
    std::vector<int> bought;
    for (int k = 0; k <= s.SkillUpper; ++k) {
        if (IsSet(s.SkillTab[k].Bought)) bought.push_back(k);
    }
    return bought.empty() ? dice.Below(s.SkillUpper + 1) : bought[dice.Below(static_cast<int>(bought.size()))];
}

// One thing a user does at the sheet, purchases more often than drops so that characters grow.
inline void RandomStep(Dice& dice, CharacterState& s) {
    const int skill = dice.Below(s.SkillUpper + 1);
    const int advantage = dice.Below(s.AdvantageUpper + 1);
    const int option = dice.Below(s.AdvantageTab[advantage].OptUpper + 1);
    const int school = dice.Below(s.SchoolUpper + 1);
    ScriptedHost host;
    switch (dice.Below(20)) {
        case 0:
        case 1:
            RaiseTrait(s, dice.Below(kTraitCount), host);
            break;
        case 2:
            LowerTrait(s, dice.Below(kTraitCount), host);
            break;
        case 3:
        case 4:
        case 5: {
            ScriptedHost host = RandomHost(dice, s, {skill});
            BuySkill(s, skill, host);
            break;
        }
        case 6:
            DropSkill(s, skill, host);
            break;
        case 7:
        case 8: {
            const int bought = RandomBoughtSkill(dice, s);
            RaiseKnack(s, bought, dice.Below(s.SkillTab[bought].KnackUpper + 1), host);
            break;
        }
        case 9: {
            const int bought = RandomBoughtSkill(dice, s);
            LowerKnack(s, bought, dice.Below(s.SkillTab[bought].KnackUpper + 1), host);
            break;
        }
        case 10:
        case 11: {
            ScriptedHost host;
            BuyAdvantageChecked(s, advantage, option, host);
            break;
        }
        case 12:
            DropAdvantage(s, advantage, option, host);
            break;
        case 13: {
            const SchoolRec& rec = s.SchoolTab[school];
            ScriptedHost host = RandomHost(dice, s, {rec.SkillIdx[0], rec.SkillIdx[1]});
            BuySchool(s, school, host);
            break;
        }
        case 14:
            if (dice.OneIn(3)) {
                DropSchool(s, school, host);
            } else {
                RaiseSchoolKnack(s, school, dice.Below(kSchoolKnackSlots), host);
            }
            break;
        case 15: {
            ScriptedHost host;
            if (dice.Coin()) {
                BuySorcery(s, dice.Below(3), host);
            } else {
                DropSorcery(s, host);
            }
            break;
        }
        case 16:
            if (dice.OneIn(4)) {
                TakeNoArcane(s, host);
            } else {
                TakeArcane(s, dice.Coin() ? ArcaneList::Vertus : ArcaneList::Travers, dice.Below(kArcanaCount), host);
            }
            break;
        case 17:
        case 18:
            ClickLanguage(s, kFirstLanguage + dice.Below(kLastLanguage), !dice.OneIn(3), host);
            break;
        case 19:
            ClickReadWrite(s, kFirstLanguage + dice.Below(kLastLanguage), !dice.OneIn(3), host);
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// What a save and load must give back.

// What a load of the saved character must give (the same expectation as the save file tests).
inline CharacterState ExpectedAfterLoad(const CharacterState& saved, const CharacterState& target) {
    return testing::AfterLoad(saved, target);
}

using testing::BoxTexts;
using testing::ReadInto;

// The texts a loaded character gives back to the sheet.
inline SheetTexts LoadedTexts(const BoxTexts& loaded, const CharacterState& s) {
    return SheetTexts{loaded.Name, loaded.Player, loaded.Arcane, s.NationTab[s.NationIndex].Name.Raw()};
}

using testing::Differences;
using testing::Printable;

// The first byte at which two files differ, for failure messages.
inline std::string FirstDifference(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    const std::size_t from = i < 20 ? 0 : i - 20;
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at byte " +
           std::to_string(i) + ": " + Printable(a.substr(from, 50)) + " / " + Printable(b.substr(from, 50));
}

}  // namespace corsavia::reliability
