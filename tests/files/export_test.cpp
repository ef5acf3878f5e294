/*
 * Checks the plain text sheet that ExportText builds from a character's state and four texts, and
 * the file that ExportSheet writes from it. The tests start from SmallCharacter or a fresh
 * character, change the state tables directly, export, and split the result with LinesOf to
 * compare lines by position or from a section title. Small rules texts written for a test make
 * lines reach their length limits exactly. The last test works in a temporary folder of its own,
 * because it looks at what is on disk after a replacement and after a refused write.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include "characters.h"
#include "files/export_sheet.h"

namespace corsavia {
namespace {

using namespace corsavia::testing;
namespace fs = std::filesystem;

// The lines of the knacks section, after its title and rule.
std::vector<std::string> KnackLines(const std::string& text) {
    const std::vector<std::string> lines = LinesOf(text);
    const auto title = std::find(lines.begin(), lines.end(), "Knacks :");
    EXPECT_NE(title, lines.end());
    // Two lines are skipped, the title and its rule. The knacks are the last section, so the rest
    // of the text belongs to them.
    return std::vector<std::string>(title + 2, lines.end());
}

// A fresh player character of the first nation on `rules`, nothing bought.
CharacterState Plain(const std::string& rules) { return FreshCharacter(Crlf(rules), 0, true); }

TEST(ExportText, SmallCharacterGivesTheFixtureLineForLine) {
    const CharacterState s = SmallCharacter();
    const std::string text = ExportText(s, SmallTexts(s));
    EXPECT_EQ(LinesOf(text), LinesOf(Fixture("small_character.txt")));
    // LinesOf drops line ends, so the comparison above gives readable differences but would accept
    // a missing final CRLF; this one compares the exact bytes.
    EXPECT_TRUE(text == Fixture("small_character.txt"));
}

TEST(ExportText, NonPlayerHeaderShowsNoPlayerAndArcaneIsTrimmed) {
    CharacterState s = SmallCharacter();
    s.IsPC = kFalse;
    // "Ana" is passed on purpose: with IsPC false the player's name must not reach the header.
    const std::vector<std::string> lines = LinesOf(ExportText(s, {"Ines ", "Ana", "  Courageous ", "Norrvik"}));
    EXPECT_EQ(lines[0], "Nom           :  Ines      Non Player Caractere");
    EXPECT_EQ(lines[2], "Nationality   :  Norrvik");
    EXPECT_EQ(lines[12], "Arcane        : Courageous");
    // The text "Courageous" is still passed below, so "none" has to come from the flag and not
    // from an empty text.
    s.ArcaneChosen = kFalse;
    EXPECT_EQ(LinesOf(ExportText(s, {"Ines", "", "Courageous", ""}))[12], "Arcane        : none");
}

TEST(ExportText, NothingBoughtKeepsTheTitlesAndRules) {
    CharacterState s = Plain(kSmallRules);
    const std::vector<std::string> lines = LinesOf(ExportText(s, {"A", "B", "", "Brennach"}));
    const std::vector<std::string> tail(lines.end() - 7, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"Langages      : Brennach ", "", "Avantages :", "-----------", "",
                                              "Knacks :", "--------"}));
    // With no knack to list, the rule is the last line and title + 2 is exactly the end, which
    // gives an empty vector.
    EXPECT_EQ(KnackLines(ExportText(s, {})), (std::vector<std::string>{}));
}

TEST(ExportText, SchoolLinesTrimTheNameAndListRankZeroKnacksOnlyThere) {
    CharacterState s = SmallCharacter();
    s.SchoolTab[0].Name.Set("The Long Bridge of Tollbridges");  // all 30 characters in use
    s.KnackTab[6].Rank = 0;                                     // Stand Fast
    // This entry was Wheel (5). Wheel is now reached only through the school, so it drops out of
    // the knacks section although its rank is 1; Stand Fast is now reached through Pike Drill but
    // stays out because its rank is 0.
    s.SkillTab[1].KnackIdx[2] = 6;                              // reached through a bought skill as well
    const std::vector<std::string> lines = LinesOf(ExportText(s, SmallTexts(s)));
    EXPECT_EQ(lines[20], "School  : The Long Bridge of Tollbridges");
    // The heading is 10 characters plus the 30 of the name, and the rule is as long.
    EXPECT_EQ(lines[21], std::string(40, '-'));
    EXPECT_EQ(lines[24], FixedText<31>("Stand Fast").Raw() + " 0");
    EXPECT_EQ(KnackLines(ExportText(s, SmallTexts(s))), (std::vector<std::string>{"Brace 3, Oils 1, Tapers 1"}));
}

TEST(ExportText, AdvantageLinesOnePerBoughtOption) {
    CharacterState s = FreshCharacter(Crlf(kSmallRules), 0, true);
    s.AdvantageTab[14].Opt[0].Bought = kTrue;
    // Option 1 between the two is left unbought and must give no line.
    s.AdvantageTab[14].Opt[2].Bought = kTrue;
    s.AdvantageTab[23].Opt[0].Bought = kTrue;
    const std::vector<std::string> lines = LinesOf(ExportText(s, {}));
    const auto title = std::find(lines.begin(), lines.end(), "Avantages :");
    ASSERT_NE(title, lines.end());
    // Four lines are taken: the three bought options and the empty line that closes the section.
    EXPECT_EQ(std::vector<std::string>(title + 2, title + 6),
              (std::vector<std::string>{
                  FixedText<25>("Keen Sens").Raw() + " +1k0 Hearing roll",
                  FixedText<25>("Keen Sens").Raw() + " +1k0 touch roll",
                  FixedText<25>("Scoundrel").Raw() + " Donne Malandrin et r\xE9putation de -10 (+1d\xE9 )", ""}));
}

TEST(ExportText, KnacksAreSortedWithoutRegardToCaseAndListedOnce) {
    CharacterState s = Plain(
        "[SKILL]\nFirst\nC\n0\nbeta\nGamma\noils\n[AKNACK]\n\n"
        "[SKILL]\nSecond\nC\n0\nOils\nalpha\nGamma\nDelta\n[AKNACK]\n\n");
    // Knacks are numbered as the rules first name them: beta 0, Gamma 1, oils 2, Oils 3, alpha 4,
    // Delta 5. The second Gamma adds no new number.
    for (int k = 0; k < s.KnackCount; ++k) s.KnackTab[k].Rank = 1;
    s.KnackTab[1].Rank = 2;  // Gamma, reached through both skills
    s.SkillTab[0].Bought = kTrue;
    s.SkillTab[1].Bought = kTrue;
    // Names that differ only in case are two knacks; the exact bytes put "Oils" first.
    EXPECT_EQ(KnackLines(ExportText(s, {})),
              (std::vector<std::string>{"alpha 1, beta 1, Delta 1, Gamma 2, Oils 1, oils 1"}));
}

TEST(ExportText, AKnacksLineIsWrittenOnceItPassesFiftyCharacters) {
    std::string rules = "[SKILL]\nMany\nC\n0\n";
    // The zero before one-digit numbers keeps the entries equally long and makes alphabetical
    // order the same as numerical order.
    for (int k = 1; k <= 12; ++k) rules += "Knack" + std::string(k < 10 ? "0" : "") + std::to_string(k) + "\n";
    rules += "[AKNACK]\n\n";
    CharacterState s = Plain(rules);
    for (int k = 0; k < s.KnackCount; ++k) s.KnackTab[k].Rank = 1;
    s.SkillTab[0].Bought = kTrue;
    // Four entries make 42 characters, the fifth 53: the line goes out with it.
    EXPECT_EQ(
        KnackLines(ExportText(s, {})),
        (std::vector<std::string>{"Knack01 1, Knack02 1, Knack03 1, Knack04 1, Knack05 1",
                                  "Knack06 1, Knack07 1, Knack08 1, Knack09 1, Knack10 1", "Knack11 1, Knack12 1"}));

    // Exactly 50 characters do not end the line.
    s = Plain("[SKILL]\nThree\nC\n0\n" + std::string(22, 'a') + "\n" + std::string(22, 'b') + "\nc\n[AKNACK]\n\n");
    for (int k = 0; k < s.KnackCount; ++k) s.KnackTab[k].Rank = 1;
    s.SkillTab[0].Bought = kTrue;
    // 22 letters and " 1" make 24 characters; two such entries with ", " between them make 50, so
    // "c 1" still joins the line.
    EXPECT_EQ(KnackLines(ExportText(s, {})),
              (std::vector<std::string>{std::string(22, 'a') + " 1, " + std::string(22, 'b') + " 1, c 1"}));
}

TEST(ExportText, EveryBoughtSkillCountsBeyondTwentyOne) {
    std::string rules;
    for (int k = 0; k < 25; ++k)
        rules += "[SKILL]\nSkill" + std::to_string(k) + "\nC\n0\nK" + std::to_string(k) + "\n[AKNACK]\n\n";
    CharacterState s = Plain(rules);
    for (int k = 0; k < 25; ++k) {
        s.SkillTab[k].Bought = kTrue;
        // Each skill brings one new knack, so knack k belongs to skill k.
        s.KnackTab[k].Rank = 1;
    }
    std::string all;
    // The separator is put back after each line, so an entry at a line's end also ends in ", " and
    // the search does not depend on where lines break. The leading K and the space after the
    // number keep K2 from matching K12 or K20.
    for (const std::string& line : KnackLines(ExportText(s, {}))) all += line + ", ";
    for (int k = 0; k < 25; ++k) EXPECT_NE(all.find("K" + std::to_string(k) + " 1, "), std::string::npos) << k;
}

TEST(ExportText, ALanguagesLineContinuesOnceItPassesSeventyCharacters) {
    CharacterState s = Plain(kSmallRules);
    for (int l = kFirstLanguage; l <= kLastLanguage; ++l) s.LanguageTab[l].Known = kTrue;
    // Only one language can be read and written, so the (L/E) mark must appear once.
    s.LanguageTab[4].ReadWrite = kTrue;
    std::vector<std::string> lines = LinesOf(ExportText(s, {}));
    // 68 characters before Orvanne, 76 after it: Ostrel starts the next line.
    EXPECT_EQ(lines[14], "Langages      : Brennach Solmera Lunarel Hight Dravenn(L/E) Dravenn Orvanne ");
    EXPECT_EQ(lines[15], "Langages      : Ostrel Vetrani Zhevria Norrvik Lissara ");

    // Exactly 70 characters do not end the line; the next language still goes on it.
    for (int l = kFirstLanguage; l <= kLastLanguage; ++l) s.LanguageTab[l].Known = kFalse;
    // The 16 characters of the label, 53 of the name and one space make 70. "Ab " brings the line
    // to 73, which ends it, and "Cd" starts the next.
    s.LanguageTab[1] = LanguageRec{std::string(53, 'x'), 0, kTrue, kFalse, kFalse};
    s.LanguageTab[2] = LanguageRec{"Ab", 0, kTrue, kFalse, kFalse};
    s.LanguageTab[3] = LanguageRec{"Cd", 0, kTrue, kFalse, kFalse};
    lines = LinesOf(ExportText(s, {}));
    EXPECT_EQ(lines[14], "Langages      : " + std::string(53, 'x') + " Ab ");
    EXPECT_EQ(lines[15], "Langages      : Cd ");
    EXPECT_EQ(lines[16], "");
}

class ExportFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder.
        folder_ = fs::temp_directory_path() / ("corsavia-export-" + std::to_string(::getpid()));
        // Process ids come round again, so a folder left by an interrupted run is cleared before
        // the files are counted.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path folder_;
};

TEST_F(ExportFolder, ReplacesTheFileAndKeepsNoBackup) {
    const CharacterState s = SmallCharacter();
    const std::string path = (folder_ / "Ines.txt").string();
    FileError error;
    // The first export puts a different sheet at the path, so the second has something to replace.
    ASSERT_TRUE(ExportSheet(Character{s, "Old", "", ""}, "", path, error)) << error.MessageText();
    ASSERT_TRUE(ExportSheet(Character::Of(s, SmallTexts(s)), SmallTexts(s).Nationality, path, error))
        << error.MessageText();
    EXPECT_EQ(ReadFile(path), Fixture("small_character.txt"));
    // One entry means that neither a backup nor a temporary file stayed beside the sheet.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);

    // PERSO was never created, and the export must fail rather than make it.
    const std::string nowhere = (folder_ / "PERSO" / "Ines.txt").string();
    EXPECT_FALSE(ExportSheet(Character::Of(s, SmallTexts(s)), SmallTexts(s).Nationality, nowhere, error));
    // The error names the file that was asked for, not the temporary one that could not be
    // created.
    EXPECT_EQ(error.Path, nowhere);
    EXPECT_EQ(error.MessageText(), "Cannot create a temporary file beside " + nowhere + ": No such file or directory");
}

}  // namespace
}  // namespace corsavia
