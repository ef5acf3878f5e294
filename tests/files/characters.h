#pragma once
// Characters for the file tests, built the way New builds them (nations, languages, advantages,
// arcana, a small rules text) and then given purchases by setting the state directly.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "files/save_file.h"
#include "model/catalogues.h"
#include "model/character.h"
#include "model/character_state.h"
#include "model/rules_file.h"
#include "support/after_load.h"
#include "support/state_differences.h"

namespace corsavia::testing {

inline std::string Crlf(const std::string& lf) {
    std::string out;
    for (char c : lf) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Knacks 0 Tapers, 1 Oils, 2 Signal Fires, 3 Brace, 4 Thrust, 5 Wheel, 6 Stand Fast, 7 Overhand;
// skills 0 Lamplighting (0 1 2), 1 Pike Drill (3 4 5); school 0 Tollbridge of Norrvik with the
// skills 1 and 0 and the knacks 3 5 6 7.
inline const char* kSmallRules = R"([VERSION]
Fixture
[SKILL]
Lamplighting
C
0
Tapers
Oils
[AKNACK]
Signal Fires

[SKILL]
Pike Drill
M
1
Brace
Thrust
[AKNACK]
Wheel

[SSCHOOL]
Tollbridge
Norrvik
Pike Drill
Lamplighting
Brace
Wheel
Stand Fast
Overhand
)";

// A fresh character of `nation` on the given rules file bytes, as New leaves it (100 points).
inline CharacterState FreshCharacter(const std::string& rules, int nation, bool pc) {
    CharacterState s;
    BuildNations(s);
    s.NationIndex = static_cast<std::int16_t>(nation);
    BuildLanguages(s);
    const RulesReport report = ReadRulesText(s, rules, "fixture.ini");
    EXPECT_TRUE(report.Ok()) << report.MessageText();
    BuildAdvantages(s);
    BuildArcana(s);
    s.IsPC = Flag(pc);
    s.RankMax = pc ? 3 : 5;
    s.MagieBlood = -1;
    const int favoured = s.NationTab[nation].FavTrait;
    for (int t = 0; t < kTraitCount; ++t) {
        s.CaracMin[t] = t == favoured ? 2 : 1;
        s.CaracValue[t] = s.CaracMin[t];
        s.CaracMax[t] = static_cast<std::int16_t>((pc ? 3 : 5) + (t == favoured ? 1 : 0));
    }
    s.Points = 100;
    return s;
}

// Ines of Norrvik, a player character who bought both skills, the school, a sorcery blood, an
// arcane, a language and one advantage option. Only the first three advantages are kept, so
// that the save file stays small enough to check by eye.
inline CharacterState SmallCharacter() {
    CharacterState s = FreshCharacter(Crlf(kSmallRules), 4, true);
    s.AdvantageUpper = 2;
    s.AdvantageTab[2].Opt[1].Bought = kTrue;
    s.Points = 12;
    s.CaracValue = {2, 1, 3, 1, 2};
    s.LanguageTab[11].Known = kTrue;
    s.LanguageTab[11].ReadWrite = kTrue;
    s.MagieBlood = 1;
    s.ArcaneChosen = kTrue;
    s.ArcanePoints = 10;
    s.ArcaneIndex = 8;
    // Lamplighting, buy mode 0: one rank in each basic knack.
    s.SkillTab[0].Bought = kTrue;
    s.SkillTab[0].KnackRank[0] = 1;
    s.SkillTab[0].KnackRank[1] = 1;
    s.KnackTab[0].Rank = 1;
    s.KnackTab[1].Rank = 1;
    // Pike Drill, buy mode 1: Brace picked for two ranks.
    s.SkillTab[1].Bought = kTrue;
    s.SkillTab[1].KnackRank[0] = 2;
    s.SkillTab[1].Pick[0] = 3;
    // Tollbridge: one rank in each of its knacks.
    s.SchoolTab[0].Bought = kTrue;
    for (int j = 0; j < 4; ++j) s.SchoolTab[0].KnackRank[j] = 1;
    s.KnackTab[3].Rank = 3;
    s.KnackTab[5].Rank = 1;
    s.KnackTab[6].Rank = 1;
    s.KnackTab[7].Rank = 1;
    return s;
}

inline SheetTexts SmallTexts(const CharacterState& s) {
    return SheetTexts{"Ines Varga", "Ana", "Courageous", s.NationTab[s.NationIndex].Name.Raw()};
}

// The three texts of a character, for the tests that keep a bare state and look at the texts a
// load leaves beside it.
struct BoxTexts {
    std::string Name;
    std::string Player;
    std::string Arcane;
    bool operator==(const BoxTexts&) const = default;
};

inline BoxTexts TextsOf(const Character& c) { return BoxTexts{c.Name, c.Player, c.Arcane}; }

// A read into the whole character made of `state` and `texts`, both given back whatever the
// outcome: a refused file must leave them as they were.
inline bool ReadInto(CharacterState& state, std::string_view bytes, const std::string& path, FileError& error,
                     BoxTexts& texts) {
    Character c{state, texts.Name, texts.Player, texts.Arcane};
    const bool read = ReadSaveBytes(c, bytes, path, error);
    state = c.State;
    texts = TextsOf(c);
    return read;
}

inline bool LoadInto(CharacterState& state, const std::string& path, FileError& error, BoxTexts& texts) {
    Character c{state, texts.Name, texts.Player, texts.Arcane};
    const bool read = LoadCharacter(c, path, error);
    state = c.State;
    texts = TextsOf(c);
    return read;
}

// The texts a load of a character with `texts` must leave.
inline BoxTexts SessionAfterLoad(const BoxTexts&, const SheetTexts& texts) {
    return BoxTexts{texts.Name, texts.Player, texts.Arcane};
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot open " << path;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string Fixture(const std::string& name) {
    return ReadFile(std::string(CORSAVIA_FIXTURES_DIR) + "/" + name);
}

// The CRLF lines of a file, without their line ends.
inline std::vector<std::string> LinesOf(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Bytes made readable in a failure message: code 0 as \0, line ends kept.
inline std::string Visible(const std::string& bytes) {
    std::string out;
    for (char c : bytes) {
        if (c == '\0')
            out += "\\0";
        else if (c == '\r')
            continue;
        else
            out += c;
    }
    return out;
}

}  // namespace corsavia::testing
