// The JSON of random characters read back and set against the character it was made from: the
// facts (traits, skills bought with every knack's ranks, schools, options, languages, points) must
// all be there, as numbers and booleans. Each document is also written to the samples folder,
// which the next test validates against docs/character.schema.json.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "files/sheet_content.h"
#include "files/sheet_json.h"
#include "model/text.h"
#include "rules/breakdown.h"
#include "rules/sheet_walk.h"

namespace corsavia {
namespace {

using nlohmann::json;

// Puts a text of the character into the form the JSON is expected to hold: blanks trimmed while
// the bytes are still in the code page, then converted to UTF-8.
std::string Outside(std::string_view cp1252) { return Cp1252ToUtf8(TrimBlanks(cp1252)); }

// Walks the state's tables in index order and compares them with the document's arrays row by row,
// so the order of the rows is checked along with their content. The budget is the points the
// character had before spending. An ASSERT here leaves this function only, and the caller stops at
// its next HasFailure.
void ExpectFacts(const json& doc, const CharacterState& s, const SheetTexts& texts, int budget) {
    EXPECT_EQ(doc["format"], "corsavia-character");
    EXPECT_EQ(doc["version"], 1);
    EXPECT_EQ(doc["name"], Outside(texts.Name));
    EXPECT_EQ(doc["type"], IsSet(s.IsPC) ? "PC" : "NPC");
    // The texts carry a player name for NPCs too, and the document must drop it.
    EXPECT_EQ(doc["player"], IsSet(s.IsPC) ? Outside(texts.Player) : "");
    EXPECT_EQ(doc["nation"]["index"], s.NationIndex);
    // The order follows the index of CaracValue and CaracMax: brawn is 0, panache 4.
    const char* traits[] = {"brawn", "finesse", "wits", "resolve", "panache"};
    for (int t = 0; t < kTraitCount; ++t) {
        EXPECT_EQ(doc["traits"][traits[t]]["value"], s.CaracValue[t]);
        EXPECT_EQ(doc["traits"][traits[t]]["max"], s.CaracMax[t]);
    }

    std::size_t skills = 0;
    // SkillUpper is the last index, not a count, hence the <=. The document lists bought skills
    // alone, so k and the row number drift apart: with entries 0 and 2 bought, k = 2 is compared
    // with row 1.
    for (int k = 0; k <= s.SkillUpper; ++k) {
        const SkillRec& skill = s.SkillTab[k];
        if (!IsSet(skill.Bought)) continue;
        // Checked before indexing, because operator[] on a const json array does not check its
        // bounds.
        ASSERT_LT(skills, doc["skills"].size());
        const json& row = doc["skills"][skills++];
        EXPECT_EQ(row["name"], Outside(skill.Name.View()));
        EXPECT_EQ(row["cost"], skill.Cost);
        // A skill belongs to a school when a bought school names it in either of its two skill
        // slots. Its row then holds a string under "school", and otherwise something that is not a
        // string.
        bool inSchool = false;
        for (int c = 0; c <= s.SchoolUpper; ++c) {
            const SchoolRec& school = s.SchoolTab[c];
            inSchool = inSchool || (IsSet(school.Bought) && (school.SkillIdx[0] == k || school.SkillIdx[1] == k));
        }
        EXPECT_EQ(row["school"].is_string(), inSchool);
        // KnackUpper is a last index as well: 2 means three knacks.
        ASSERT_EQ(row["knacks"].size(), static_cast<std::size_t>(skill.KnackUpper + 1));
        for (int j = 0; j <= skill.KnackUpper; ++j) {
            const KnackRec& knack = s.KnackTab[skill.KnackIdx[j]];
            const json& slot = row["knacks"][j];
            EXPECT_EQ(slot["name"], Outside(knack.Name.View()));
            EXPECT_EQ(slot["kind"], Outside(knack.Kind.View()));
            // The rank comes from the knack's own entry in KnackTab, reached through KnackIdx,
            // while "held" on the next line is the rank kept in the skill's slot. The two are
            // separate numbers and must not be swapped.
            EXPECT_EQ(slot["rank"], knack.Rank);
            EXPECT_EQ(slot["held"], skill.KnackRank[j]);
            EXPECT_EQ(slot["rankCost"], knack.RankCost);
        }
    }
    // The loop compares just the rows it expects; this catches extra ones at the end.
    EXPECT_EQ(doc["skills"].size(), skills);

    std::size_t schools = 0;
    for (int c = 0; c <= s.SchoolUpper; ++c) {
        const SchoolRec& school = s.SchoolTab[c];
        if (!IsSet(school.Bought)) continue;
        ASSERT_LT(schools, doc["schools"].size());
        const json& row = doc["schools"][schools++];
        EXPECT_EQ(row["name"], Outside(school.Name.View()));
        // A school has a fixed number of knack slots, so there is no upper index to read as there
        // is for a skill.
        for (int j = 0; j < kSchoolKnackSlots; ++j) {
            EXPECT_EQ(row["knacks"][j]["held"], school.KnackRank[j]);
            EXPECT_EQ(row["knacks"][j]["rank"], s.KnackTab[school.KnackIdx[j]].Rank);
        }
    }
    EXPECT_EQ(doc["schools"].size(), schools);

    // Both sides are flattened to pairs of advantage and option in table order, so one comparison
    // finds a missing, extra or misplaced option.
    std::vector<std::pair<std::string, std::string>> options;
    for (int a = 0; a <= s.AdvantageUpper; ++a) {
        for (int o = 0; o <= s.AdvantageTab[a].OptUpper; ++o) {
            if (IsSet(s.AdvantageTab[a].Opt[o].Bought)) {
                options.emplace_back(Outside(s.AdvantageTab[a].Name.View()),
                                     Outside(s.AdvantageTab[a].Opt[o].Text.View()));
            }
        }
    }
    std::vector<std::pair<std::string, std::string>> written;
    for (const json& advantage : doc["advantages"]) {
        for (const json& option : advantage["options"]) written.emplace_back(advantage["name"], option["text"]);
    }
    EXPECT_EQ(written, options);

    std::vector<std::pair<std::string, bool>> languages;
    // Both bounds are inclusive. The language names are compared as they stand, without the
    // trimming and conversion the other names go through.
    for (int i = kFirstLanguage; i <= kLastLanguage; ++i) {
        if (IsSet(s.LanguageTab[i].Known))
            languages.emplace_back(s.LanguageTab[i].Name, IsSet(s.LanguageTab[i].ReadWrite));
    }
    std::vector<std::pair<std::string, bool>> spoken;
    for (const json& language : doc["languages"]) spoken.emplace_back(language["name"], language["readWrite"]);
    EXPECT_EQ(spoken, languages);

    // Option 0 is a real choice, so the test is >= 0; a negative value means no sorcery.
    if (s.MagieBlood >= 0) {
        EXPECT_EQ(doc["sorcery"]["option"], s.MagieBlood);
    } else {
        EXPECT_TRUE(doc["sorcery"].is_null());
    }
    if (IsSet(s.ArcaneChosen)) {
        // The sign of ArcanePoints tells the two kinds apart: above zero is a virtue, anything
        // else a hubris.
        EXPECT_EQ(doc["arcane"]["kind"], s.ArcanePoints > 0 ? "virtue" : "hubris");
        EXPECT_EQ(doc["arcane"]["name"], Outside(texts.Arcane));
    } else {
        EXPECT_TRUE(doc["arcane"].is_null());
    }

    const json& points = doc["points"];
    EXPECT_EQ(points["left"], s.Points);
    EXPECT_EQ(points["budget"], budget);
    // With a budget of 100 and 12 points left, the total spent must read 88. The get<int> calls
    // are needed because json values cannot be added to each other.
    EXPECT_EQ(points["left"].get<int>() + points["spent"]["total"].get<int>(), budget);
    const PointsBreakdown breakdown = Breakdown(s);
    // Each category's figure is looked up under its own name, so a sum filed under the wrong
    // category fails even when the total is right.
    for (int c = 0; c < kSpendCategoryCount; ++c) {
        EXPECT_EQ(points["spent"][std::string(SpendCategoryName(static_cast<SpendCategory>(c)))], breakdown.Spent[c]);
    }
}

// One rules file to draw characters from. The label goes into the failure trace and the sample's
// file name, so it has to differ between entries or the samples would overwrite each other.
struct Rules {
    const char* label;
    std::string path;
    int characters;
};

TEST(SheetJson, RandomCharactersCarryEveryFactAsNumbersAndBooleans) {
    const std::filesystem::path samples = CORSAVIA_JSON_SAMPLES_DIR;
    std::filesystem::create_directories(samples);
    const Rules rules[] = {{"shipped", std::string(CORSAVIA_DATA_DIR) + "/corsavia.ini", 30},
                           {"full", std::string(CORSAVIA_FIXTURES_DIR) + "/full-capacity.ini", 4}};
    // Names with the code page's accents, blanks to trim and a double quote the JSON must escape.
    const char* names[] = {"  In\xE8s V\xE1rga ", "Jo \"Blade\" Marr", "", "\x80uro \x9Cuvre"};
    // The seed is fixed and one walk serves both rules files, so adding or moving a draw changes
    // the characters that come after it.
    testing::SheetWalk walk(5772156);
    int written = 0;
    for (const Rules& r : rules) {
        // The first failure ends this loop and keeps the next rules file from starting, which
        // leaves the count at the end short as well.
        for (int n = 0; n < r.characters && !HasFailure(); ++n) {
            CharacterState state;
            // Initialisers in braces are evaluated from left to right, so the three draws happen
            // in a fixed order on any compiler.
            const NewChoices choices{walk.Below(7), walk.Coin(), walk.Below(4)};
            ASSERT_TRUE(NewCharacter(state, choices, r.path).Ok());
            // Read before the walk, whose steps change Points; afterwards the starting sum could
            // not be read from the state.
            const int budget = state.Points;
            const int steps = walk.Below(300);
            for (int i = 0; i < steps; ++i) walk.Step(state);
            // The player takes the name after the character's, so four characters in a row put
            // each name in both places. For n = 2 the name is empty and the player is the accented
            // one.
            SheetTexts texts{names[n % 4], names[(n + 1) % 4], IsSet(state.ArcaneChosen) ? "Fortunate" : "", ""};
            const std::string text = SheetJson(DescribeSheet(state, texts, budget));
            SCOPED_TRACE(std::string(r.label) + " character " + std::to_string(n));
            const json doc = json::parse(text);  // throws, and fails the test, on anything but JSON
            ExpectFacts(doc, state, texts, budget);
            // The temporary stream is closed at the end of the statement, so the sample is
            // complete before the next character. Names look like full-3.json.
            std::ofstream(samples / (std::string(r.label) + "-" + std::to_string(n) + ".json"), std::ios::binary)
                << text;
            ++written;
        }
    }
    // 30 shipped characters and 4 full ones; a change of either number in the table must be made
    // here too.
    EXPECT_EQ(written, 34);
}

// Every byte of a name reaches the JSON: the five the code page leaves undefined as their C1 code
// points (they used to become U+FFFD, and the name could not be rebuilt), DEL and the C1 controls
// escaped, so that the document never sends a control to the terminal it is shown on.
TEST(SheetJson, EveryByteOfATextRoundTripsAndNoControlIsSentRaw) {
    CharacterState state;
    // The character must be a PC: the player of an NPC is written empty, and the checks below need
    // that text.
    ASSERT_TRUE(NewCharacter(state, NewChoices{3, true, 0}, std::string(CORSAVIA_DATA_DIR) + "/corsavia.ini").Ok());
    std::string every;
    // The counter is an int because an unsigned char would wrap from 0xFF to 0 and never end the
    // loop.
    for (int byte = 0x20; byte <= 0xFF; ++byte) {
        if (byte != '"') every += static_cast<char>(byte);
    }
    const SheetTexts texts{every, "Ana\x7f\x81\x8d\x8f\x90\x9d", "", ""};
    const std::string text = SheetJson(DescribeSheet(state, texts, std::nullopt));
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Where char is signed, bytes from 0x80 up are negative and would fail the comparison with
        // 0x20.
        const auto byte = static_cast<unsigned char>(text[i]);
        ASSERT_TRUE(byte >= 0x20 || byte == '\n') << "raw control at " << i;
        ASSERT_NE(byte, 0x7F) << "raw DEL at " << i;
        // In UTF-8 the controls U+0080 to U+009F are the byte 0xC2 followed by 0x80 to 0x9F. A
        // second byte of 0xA0 or more is a printable character or the no-break space and may pass.
        if (byte == 0xC2 && i + 1 < text.size()) {
            ASSERT_FALSE(static_cast<unsigned char>(text[i + 1]) <= 0x9F) << "raw C1 control at " << i;
        }
    }
    // Pins the exact escape as well: four digits, in lower case.
    EXPECT_NE(text.find("\"player\": \"Ana\\u007f\\u0081\\u008d\\u008f\\u0090\\u009d\""), std::string::npos) << text;

    // Back from the code points to the code page: the very bytes.
    const json doc = json::parse(text);
    for (const char* key : {"name", "player"}) {
        std::string back;
        // The parser has already turned the escapes into code points. One between 0x80 and 0x9F
        // stands for an undefined byte of the same value, so U+0081 gives 0x81; the others go
        // through the code page, where U+20AC gives 0x80.
        for (const char32_t c : Utf8ToCodePoints(doc[key].get<std::string>())) {
            if (c >= 0x80 && c <= 0x9F) {
                back += static_cast<char>(c);
            } else {
                const std::optional<std::string> bytes = Utf8ToCp1252(CodePointsToUtf8(std::u32string_view(&c, 1)));
                ASSERT_TRUE(bytes.has_value()) << static_cast<unsigned>(c);
                back += *bytes;
            }
        }
        // The name begins with the blank 0x20, which is trimmed on the way out, so it is compared
        // with the trimmed text. The player has no blanks at its ends.
        EXPECT_EQ(back, std::string(key) == "name" ? std::string(TrimBlanks(every)) : texts.Player) << key;
    }
    // What a person reads still shows a mark for them.
    EXPECT_EQ(Cp1252ToUtf8("\x81"), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace corsavia
