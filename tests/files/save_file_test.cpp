/*
 * Checks the character save format in both directions: what the writer puts into bytes, what the
 * readers accept or refuse, and what saving and loading do to files on disk. Characters are built
 * from rules text, changed by hand, written to memory and compared with a stored file or read
 * back. Loads start from a character and sheet texts that already hold other values, so a failed
 * load can be shown to leave them alone and a good one to replace them. Two readers, a quick one
 * and one that goes item by item, are held to equal results. The parameterised suites share one
 * pattern: a struct names a case, builds its input on demand and states the expected outcome.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include "characters.h"
#include "files/save_file.h"

namespace corsavia {
namespace {

using namespace corsavia::testing;
namespace fs = std::filesystem;

// Uses EXPECT, not ASSERT, because a gtest ASSERT returns without a value and so cannot stand in a
// function that returns a string. After a refusal the test goes on with an empty string, and later
// comparisons in it will fail as well; the first message is the one to read.
std::string Save(const CharacterState& s, const SheetTexts& texts) {
    std::string bytes;
    FileError error;
    EXPECT_TRUE(WriteSaveBytes(Character::Of(s, texts), bytes, error)) << error.MessageText();
    return bytes;
}

// CORSAVIA_DATA_DIR must be defined by the build. Tests that use these rules depend on the
// catalogue in that file, including positions such as advantage 23, so reordering its entries can
// break them.
std::string ShippedRules() { return ReadFile(std::string(CORSAVIA_DATA_DIR) + "/corsavia.ini"); }

// A character already in memory when a file is loaded: another nation, other rules, more skills
// and knacks than the small character.
CharacterState Dirty() {
    // The entries set below differ from what a small save file brings, so a load that forgets to
    // overwrite a table shows up in the comparison. Language 0 has the opposite role: a save file
    // holds languages 1 to 11 only, and its name must still be there after a load.
    CharacterState s = FreshCharacter(ShippedRules(), 1, false);
    s.SkillTab[3].Bought = kTrue;
    s.AdvantageTab[5].Opt[2].Bought = kTrue;
    s.LanguageTab[0].Name = "never used";
    return s;
}

// And the texts on the sheet at that moment.
BoxTexts DirtySession() {
    // The player's name is left empty on purpose of contrast: a load of the small character has to
    // change it from empty to a text, and the two others from one text to another.
    BoxTexts s;
    s.Name = "Old";
    s.Arcane = "Rash";
    return s;
}

// Gives the text as a fixed-width field holds it, filled up to N characters. Lamplighting has 12
// letters, so Padded<20> adds 8 blanks. N must be the width of the field being compared, such as
// 20 for a skill, 25 for an advantage, 30 for a school and 31 for a knack.
template <std::size_t N>
std::string Padded(const char* text) {
    return FixedText<N>(text).Raw();
}

// The record written after the last knack: two zeros, a name of 31 zero bytes and a one-character
// text that is a zero byte. The fields are filled with code 0 and not with blanks, so Padded
// cannot produce them. The strings are built by count because a zero inside a plain literal would
// end it early.
std::string ClearedKnackLine() { return "0,0,\"" + std::string(31, '\0') + "\",\"" + std::string(1, '\0') + "\""; }

// Pins the format itself. A round trip alone would still pass if writer and reader changed
// together, while this comparison with a stored file would not. The two strings are compared
// inside EXPECT_TRUE so that a failure prints them through Visible and not as raw bytes.
TEST(WriteSaveBytes, SmallCharacterGivesTheFixtureByteForByte) {
    const CharacterState s = SmallCharacter();
    const std::string bytes = Save(s, SmallTexts(s));
    const std::string expected = Fixture("small_character.sav");
    EXPECT_TRUE(bytes == expected) << "written:\n" << Visible(bytes) << "\nexpected:\n" << Visible(expected);
}

// Index 1 is the second line, as LinesOf counts from 0 while error messages count lines from 1.
// The two characters take the lowest nation with a positive balance and a higher one with a
// negative balance, so both signs and both types are seen.
TEST(WriteSaveBytes, TypeLineHoldsNationTypeAndPoints) {
    CharacterState npc = FreshCharacter(Crlf(kSmallRules), 0, false);
    npc.Points = 12;
    EXPECT_EQ(LinesOf(Save(npc, {})).at(1), "0,#FALSE#,12");
    CharacterState pc = FreshCharacter(Crlf(kSmallRules), 5, true);
    pc.Points = -7;
    EXPECT_EQ(LinesOf(Save(pc, {})).at(1), "5,#TRUE#,-7");
}

// The Upper fields hold the highest index in use, so an empty table is -1, while KnackCount is a
// true count and is 0 when empty. The tail is therefore three times -1 for schools, advantages and
// skills, then 0 for knacks, then the cleared record, which is written even with no knack before
// it.
TEST(WriteSaveBytes, EmptyTablesWriteMinusOneAndNoRecords) {
    CharacterState s = FreshCharacter("[VERSION]\r\nnothing\r\n", 2, true);
    // The advantages are emptied by hand; the assertions that follow confirm that the rules text
    // already leaves the other tables empty.
    s.AdvantageUpper = -1;
    ASSERT_EQ(s.SkillUpper, -1);
    ASSERT_EQ(s.SchoolUpper, -1);
    ASSERT_EQ(s.KnackCount, 0);
    // Only the first text is filled, as the values of the texts do not matter here. They must not
    // hold a line end, though, or the fixed offset of 20 lines would be wrong.
    const std::vector<std::string> lines = LinesOf(Save(s, {"A", "", "", ""}));
    // identity, type, 5 traits, 11 languages, sorcery, arcane: 20 lines before the school count.
    const std::vector<std::string> tail(lines.begin() + 20, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"-1", "-1", "-1", "0", ClearedKnackLine()}));
}

// A skill record has one line for each slot from 0 to KnackUpper. The first skill has KnackUpper 0
// and so one slot line, \"2,0\", which is rank 2 and knack 0. The second has -1 and goes straight
// from its heading line to its name.
TEST(WriteSaveBytes, SkillSlotsFollowKnackUpper) {
    CharacterState s =
        FreshCharacter(Crlf("[SKILL]\nOne\nC\n0\nSolo\n[AKNACK]\n\n[SKILL]\nNone\nC\n0\n[AKNACK]\n\n"), 0, true);
    s.AdvantageUpper = -1;
    ASSERT_EQ(s.SkillTab[0].KnackUpper, 0);
    ASSERT_EQ(s.SkillTab[1].KnackUpper, -1);
    s.SkillTab[0].KnackRank[0] = 2;
    const std::vector<std::string> lines = LinesOf(Save(s, {}));
    const std::vector<std::string> skills(lines.begin() + 22, lines.begin() + 31);
    EXPECT_EQ(skills, (std::vector<std::string>{"1", "#FALSE#,2,0", "2,0", "\"One                 \",0", "0,0,0",
                                                "\"C\"", "#FALSE#,2,-1", "\"None                \",0", "0,0,0"}));
}

// The number of records follows the knack count and is one higher. The first and last knacks are
// both checked, so a shift by one at either end is noticed.
TEST(WriteSaveBytes, FortyKnacksGiveFortyOneRecordsTheLastCleared) {
    std::string rules = "[SKILL]\nMany\nC\n0\n";
    for (int k = 0; k < 40; ++k) rules += "Knack " + std::to_string(k) + "\n";
    rules += "[AKNACK]\n\n";
    CharacterState s = FreshCharacter(Crlf(rules), 0, true);
    ASSERT_EQ(s.KnackCount, 40);
    const std::vector<std::string> lines = LinesOf(Save(s, {}));
    // Counts back from the end: 40 knack records, the cleared record and the count line itself
    // make 42 lines. Working from the end avoids adding up the lines of the skill before it.
    const std::size_t count = lines.size() - 42;
    EXPECT_EQ(lines[count], "40");
    EXPECT_EQ(lines[count + 1], "1,0,\"" + Padded<31>("Knack 0") + "\",\"B\"");
    EXPECT_EQ(lines[count + 40], "1,0,\"" + Padded<31>("Knack 39") + "\",\"B\"");
    EXPECT_EQ(lines[count + 41], ClearedKnackLine());
}

// Two kinds of text behave differently. Names from the rules fill a fixed width and keep their
// trailing blanks in the file, while the sheet texts and the language names are written at their
// own length. Blanks typed around a sheet text are part of it and must not be trimmed.
TEST(WriteSaveBytes, FixedFieldsKeepTheirPaddingFreeTextsTheirOwnLength) {
    CharacterState s = SmallCharacter();
    const std::vector<std::string> lines = LinesOf(Save(s, {" Ines ", "", "Courageous   ", ""}));
    EXPECT_EQ(lines[0], "\" Ines \",\"\"");
    // Language n stands at index n + 6, after one line of names, one for the type and five for the
    // traits. Index 16 is thus language 10.
    EXPECT_EQ(lines[16], "#TRUE#,0,#FALSE#,\"Norrvik\",#FALSE#");
    EXPECT_EQ(lines[19], "\"Courageous   \",#TRUE#,10,8");
    EXPECT_EQ(lines[21], "\"" + Padded<30>("Tollbridge") + "\",#TRUE#,4,1,0");
    EXPECT_EQ(lines[39], "\"" + Padded<20>("Lamplighting") + "\",0");
}

TEST(WriteSaveBytes, AnyNonZeroFlagIsWrittenTrue) {
    CharacterState s = SmallCharacter();
    // Flags are kept as numbers, and the writer tests them against zero, not against kTrue. Values
    // such as 1 and 7 must give #TRUE#, since the reader accepts just the two words.
    s.IsPC = 1;
    s.SchoolTab[0].Bought = 7;
    const std::vector<std::string> lines = LinesOf(Save(s, SmallTexts(s)));
    EXPECT_EQ(lines[1], "4,#TRUE#,12");
    // Skips the school name: 30 characters and its two quotes make 32, so the rest starts at the
    // comma before the flag.
    EXPECT_EQ(lines[21].substr(32), ",#TRUE#,4,1,0");
}

// One fault that the writer must refuse. The change is applied to a sound small character, so the
// refusal can come from nothing else. says is a part of the message, not the whole of it.
struct RefusalCase {
    const char* name;
    // gtest finds this function by the argument's type and uses it to print the parameter. Without
    // it the struct would be printed as raw bytes.
    friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
    std::function<void(CharacterState&, SheetTexts&)> change;
    const char* says;
};

class WriterRefuses : public ::testing::TestWithParam<RefusalCase> {};

// The output string starts filled so that the test can tell a writer that clears it from one that
// merely leaves it alone. A caller that overlooks the return value then holds an empty string and
// not a half-written character.
TEST_P(WriterRefuses, WritesNothingAndSaysWhy) {
    CharacterState s = SmallCharacter();
    SheetTexts texts = SmallTexts(s);
    GetParam().change(s, texts);
    std::string bytes = "left over";
    FileError error;
    EXPECT_FALSE(WriteSaveBytes(Character::Of(s, texts), bytes, error));
    EXPECT_TRUE(bytes.empty());
    EXPECT_NE(error.MessageText().find(GetParam().says), std::string::npos) << error.MessageText();
}

// The limits tried are the first values outside each range: 13 schools for -1..12, 302 knacks for
// a table of 301, 8 as a knack index where the last is 7. The player's name of 17u << 20
// characters, 17825792, is larger than a whole save file may be, and the refusal still names its
// length. The last argument turns the case name into the test name, so names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Characters, WriterRefuses,
    ::testing::Values(
        RefusalCase{"QuoteInName", [](CharacterState&, SheetTexts& t) { t.Name = "Ines \"la Rouge\""; },
                    "The character name holds a double quote"},
        RefusalCase{"QuoteInPlayer", [](CharacterState&, SheetTexts& t) { t.Player = "\""; },
                    "The player name holds a double quote"},
        RefusalCase{"QuoteInArcane", [](CharacterState&, SheetTexts& t) { t.Arcane = "Cou\"rageous"; },
                    "The arcane text holds a double quote"},
        // The reader refuses a longer text, so a file holding one could never be loaded again.
        RefusalCase{"NameLongerThanTheSheetTakes",
                    [](CharacterState&, SheetTexts& t) { t.Name = std::string(kMaxSheetTextLength + 1, 'n'); },
                    "The character name is 101 characters long, more than the 100 a save file carries"},
        RefusalCase{"PlayerLongerThanTheSheetTakes",
                    [](CharacterState&, SheetTexts& t) { t.Player = std::string(17u << 20, 'p'); },
                    "The player name is 17825792 characters long"},
        RefusalCase{"ArcaneLongerThanTheSheetTakes",
                    [](CharacterState&, SheetTexts& t) { t.Arcane = std::string(kMaxSheetTextLength + 1, 'a'); },
                    "The arcane text is 101 characters long"},
        // The rules reader refuses such a name; the writer still never writes an unreadable file.
        RefusalCase{"QuoteInAKnackName",
                    [](CharacterState& s, SheetTexts&) {
                        // The character is replaced inside the lambda, but the texts made from the
                        // small one stay, which is harmless for the check as they hold no quote.
                        // The name is set in memory after the rules are read, because these rules
                        // could not bring it in.
                        s = FreshCharacter(Crlf("[SKILL]\nPike\nM\n0\nThrust\n[AKNACK]\n\n"), 0, true);
                        s.KnackTab[0].Name.Set("The \"Long\" Thrust");
                    },
                    "the name of knack 0 (The \"Long\" Thrust) holds a double quote"},
        RefusalCase{"SchoolCountBeyondTheTable", [](CharacterState& s, SheetTexts&) { s.SchoolUpper = 13; },
                    "the school count is 13, outside -1..12"},
        RefusalCase{"KnackCountBeyondTheTable", [](CharacterState& s, SheetTexts&) { s.KnackCount = 302; },
                    "the knack count is 302"},
        RefusalCase{"OptionCountBeyondTheRecord",
                    [](CharacterState& s, SheetTexts&) { s.AdvantageTab[1].OptUpper = 11; },
                    "the option count of advantage 1 is 11"},
        RefusalCase{"KnackSlotsBeyondTheRecord", [](CharacterState& s, SheetTexts&) { s.SkillTab[1].KnackUpper = 51; },
                    "the knack slot count of skill 1 is 51"},
        RefusalCase{"SkillKnackOutsideTheKnacks", [](CharacterState& s, SheetTexts&) { s.SkillTab[1].KnackIdx[2] = 8; },
                    "the knack of slot 2 of skill 1 is 8, outside 0..7"},
        RefusalCase{"NationOutsideTheTable", [](CharacterState& s, SheetTexts&) { s.NationIndex = 7; },
                    "the nation is 7"},
        // A quote in a language's name is named before any other fault, one in a skill's name
        // before a fault in that skill's numbers.
        RefusalCase{"QuoteInALanguageNameBeforeAnEarlierFault",
                    [](CharacterState& s, SheetTexts&) {
                        // Two faults at once fix their order. The nation stands on the second line
                        // of the file, before the languages, and yet the quote is the one
                        // reported, so the language names must be looked at before the numbers.
                        s.NationIndex = 7;
                        s.LanguageTab[3].Name = "Lun\"arel";
                    },
                    "The character cannot be saved: the name of language 3 (Lun\"arel) holds a double quote"},
        RefusalCase{"QuoteInASkillNameBeforeItsSlotCount",
                    [](CharacterState& s, SheetTexts&) {
                        // Within a skill the name is checked before the slot count, although the
                        // file has the count first. 51 is one above the highest slot index a
                        // record may have.
                        s.SkillTab[1].KnackUpper = 51;
                        s.SkillTab[1].Name.Set("Pike \"Drill\"");
                    },
                    "The character cannot be saved: the name of skill 1 (Pike \"Drill\") holds a double quote"},
        RefusalCase{"OfAQuoteAndAnEarlierCountTheCount",
                    [](CharacterState& s, SheetTexts&) {
                        // A quote in a knack's name gets no such precedence. The school count
                        // comes earlier and is reported, so an edit that checks all names first
                        // would break this case.
                        s.SchoolUpper = 13;
                        s.KnackTab[0].Name.Set("\"");
                    },
                    "the school count is 13, outside -1..12"}),
    [](const auto& info) { return std::string(info.param.name); });

// Both members are functions, so the character is built when a test runs and failures inside the
// builders are reported under that test. texts is given the finished character because SmallTexts
// needs it.
struct RoundTripCase {
    const char* name;
    friend void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }
    std::function<CharacterState()> character;
    std::function<SheetTexts(const CharacterState&)> texts;
};

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Checks two things in turn: the loaded character equals the saved one, and writing it again gives
// the same bytes. The second catches a field that is read and written but left out of the
// comparison operator.
TEST_P(RoundTrip, LoadGivesTheCharacterBackAndSavingAgainTheSameBytes) {
    const CharacterState saved = GetParam().character();
    const SheetTexts texts = GetParam().texts(saved);
    const std::string bytes = Save(saved, texts);

    CharacterState loaded = Dirty();
    // Keeps the state from before the load. AfterLoad needs it as well as the saved character,
    // since what a file does not carry, such as language 0, must come from the target.
    const CharacterState target = loaded;
    BoxTexts session = DirtySession();
    const BoxTexts sessionBefore = session;
    FileError error;
    // A failed load ends the test here, since the comparisons after it would only repeat that
    // nothing was loaded.
    ASSERT_TRUE(ReadInto(loaded, bytes, "Ines.sav", error, session)) << error.MessageText();
    const CharacterState expected = AfterLoad(saved, target);
    EXPECT_TRUE(loaded == expected) << "differs in:" << Differences(loaded, expected);
    EXPECT_TRUE(session == SessionAfterLoad(sessionBefore, texts));

    // The load delivers its texts in the session, so they are put back into the form that Save
    // takes. The order of the values matters: name, player, arcane, then a fourth text that is
    // empty here.
    const SheetTexts reloaded{session.Name, session.Player, session.Arcane, ""};
    EXPECT_TRUE(Save(loaded, reloaded) == bytes);
}

// Sets values at the ends of their ranges: nation 6 of 0 to 6, sorcery blood 2 of -1 to 2, arcane
// index 21 of -1 to 21. The last skill, knack and school are changed too, because a loop that
// stops one short would lose exactly those.
CharacterState FullCatalogueCharacter() {
    CharacterState s = FreshCharacter(ShippedRules(), 6, false);
    s.Points = 0;
    s.SkillTab[0].Bought = kTrue;
    s.SkillTab[0].Pick = {2, 4, 5, 0};
    // SkillUpper is itself the last valid index, while KnackCount below is a count and needs the -
    // 1.
    s.SkillTab[s.SkillUpper].Bought = kTrue;
    s.SkillTab[s.SkillUpper].Cost = 1;
    s.KnackTab[s.KnackCount - 1].Rank = 5;
    s.KnackTab[s.KnackCount - 1].RankCost = 1;
    s.SchoolTab[s.SchoolUpper].Bought = kTrue;
    s.AdvantageTab[13].Opt[9].Bought = kTrue;
    s.AdvantageTab[23].Opt[0].Bought = kTrue;  // the option text with accented letters
    s.LanguageTab[3].Known = kTrue;
    s.LanguageTab[3].LinguistCut = kTrue;
    s.LanguageTab[3].Cost = 1;
    s.ArcaneChosen = kTrue;
    s.ArcanePoints = -10;
    s.ArcaneIndex = 21;
    s.MagieBlood = 2;
    s.CaracMax[0] = 6;
    return s;
}

// 301 knacks: six skills of 50 basic knacks and a seventh of one.
std::string FullKnackRules() {
    // Fills the knack table to the limit: 6 times 50 plus 1 is 301, the highest count the reader
    // accepts. The last knack has index 300.
    std::string rules;
    // Runs on across the skills so that the knack names stay distinct; tests look for \"Knack
    // number 300\" by name.
    int knack = 0;
    for (int skill = 0; skill < 7; ++skill) {
        rules += "[SKILL]\nSkill " + std::to_string(skill) + "\nC\n2\n";
        for (int j = 0; j < (skill < 6 ? 50 : 1); ++j) rules += "Knack number " + std::to_string(knack++) + "\n";
        rules += "[AKNACK]\n\n";
    }
    return Crlf(rules);
}

// Uses the last index in both places where it can go wrong, as a pick of a skill and as an entry
// of the knack table. -1 is the lowest value a pick may have.
CharacterState FullKnackCharacter() {
    CharacterState s = FreshCharacter(FullKnackRules(), 3, true);
    // If the rules gave fewer knacks, the index 300 used below would no longer be the last one in
    // use, and the case would not test the limit.
    EXPECT_EQ(s.KnackCount, 301);
    s.SkillTab[6].Bought = kTrue;
    s.SkillTab[6].Pick = {300, -1, -1, 0};
    s.KnackTab[300].Rank = 1;
    return s;
}

SheetTexts NamedTexts(const CharacterState& s) { return SmallTexts(s); }

// These cases run through both tests of the suite, the comparison after a load and the check that
// the quick reader takes the file. gtest joins cases and tests when it starts, so a TEST_P further
// down is included too.
INSTANTIATE_TEST_SUITE_P(
    Characters, RoundTrip,
    ::testing::Values(
        RoundTripCase{"SmallCharacter", SmallCharacter, NamedTexts},
        RoundTripCase{"FullCatalogueNonPlayer", FullCatalogueCharacter,
                      [](const CharacterState&) {
                          return SheetTexts{"Zora", "", "", ""};
                      }},
        RoundTripCase{"EmptyTables",
                      [] {
                          // Even empty rules text leaves advantages in place for this purpose, so
                          // the table is closed by hand with -1.
                          CharacterState s = FreshCharacter("", 0, true);
                          s.AdvantageUpper = -1;
                          return s;
                      },
                      [](const CharacterState&) { return SheetTexts{}; }},
        RoundTripCase{"FullKnackTable", FullKnackCharacter, NamedTexts},
        // Free texts carry commas, line ends, blanks and code 0 through unchanged.
        RoundTripCase{"AwkwardTexts", SmallCharacter,
                      [](const CharacterState&) {
                          // The length is given because a string made from the bare literal would
                          // stop at the zero in the middle. 18 covers the 17 characters written
                          // and the zero that ends the literal, so the name also finishes with
                          // code 0.
                          return SheetTexts{std::string(" Ines,\r\nde\0Varga ", 18), "a,b", std::string(3, '\0'), ""};
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

// The writer makes its buffer once, as large as this character's file can be: long language
// names are room it must count.
TEST(WriteSaveBytes, LongLanguageNamesAreWrittenWhole) {
    // Language names come under no limit of 100 characters, unlike the three sheet texts. Eleven
    // names of 5000 add 55000 bytes, far more than fixed widths would suggest, so a buffer sized
    // without them would be too small.
    CharacterState s = SmallCharacter();
    // Gives language l its own letter, a plus l, so a name that ends up at the wrong language is
    // noticed. Language 3 gets d, which is what the check on index 9 expects.
    for (int l = kFirstLanguage; l <= kLastLanguage; ++l) s.LanguageTab[l].Name = std::string(5000, 'a' + l);
    const SheetTexts texts{std::string(kMaxSheetTextLength, 'n'), std::string(kMaxSheetTextLength, 'p'),
                           std::string(kMaxSheetTextLength, 'a'), ""};
    const std::string bytes = Save(s, texts);
    EXPECT_EQ(LinesOf(bytes).at(9), "#FALSE#,3,#FALSE#,\"" + std::string(5000, 'd') + "\",#FALSE#");
    Character loaded;
    FileError error;
    ASSERT_TRUE(ReadSaveBytes(loaded, bytes, "l.sav", error)) << error.MessageText();
    EXPECT_EQ(loaded.State.LanguageTab[kLastLanguage].Name, std::string(5000, 'a' + kLastLanguage));
    EXPECT_EQ(loaded.Arcane, texts.Arcane);
}

// Even with the table full, the cleared record follows the last knack. A reader therefore has to
// read a record at position 301 for which the table has no entry, and must not store it there.
TEST(ReadSaveBytes, FullKnackTableEndsWithTheRecordThatHasNoSlot) {
    const CharacterState s = FullKnackCharacter();
    const std::vector<std::string> lines = LinesOf(Save(s, {}));
    // 301 knack records, the cleared one and the count line make 303 lines from the end.
    EXPECT_EQ(lines[lines.size() - 303], "301");
    EXPECT_EQ(lines[lines.size() - 2], "1,1,\"" + Padded<31>("Knack number 300") + "\",\"B\"");
    EXPECT_EQ(lines.back(), ClearedKnackLine());
}

// RankMax is not taken from the file but set from the type it holds: 3 for a player character, 5
// for any other. Starting from 0, 3 and 5 shows that the earlier value has no influence, for
// instance that 5 comes down to 3 when a player character is loaded over another.
TEST(ReadSaveBytes, RankMaxFollowsTheLoadedType) {
    for (const bool pc : {true, false}) {
        CharacterState saved = SmallCharacter();
        saved.IsPC = Flag(pc);
        const std::string bytes = Save(saved, {});
        for (const int before : {0, 3, 5}) {
            CharacterState s;  // as at program start, when no New has run
            s.RankMax = static_cast<std::int16_t>(before);
            BoxTexts session;
            FileError error;
            ASSERT_TRUE(ReadInto(s, bytes, "x.sav", error, session)) << error.MessageText();
            EXPECT_EQ(s.RankMax, pc ? 3 : 5);
            // The nation and virtue names are not carried by the file as tables, yet they must be
            // usable after a load into a character on which nothing else has run.
            EXPECT_EQ(s.NationTab[4].Name.Trimmed(), "Norrvik");
            EXPECT_EQ(s.VertusTab[8].Trimmed(), "Courageous");
        }
    }
}

// The item reader treats a comma and a line end as the same kind of separator, so the layout of
// lines carries no meaning for it. The reference is the file as written, and the variants must
// give an equal character.
TEST(ReadSaveBytes, AcceptsOtherLineEndsItemsAcrossLinesAndBlankLinesAtTheEnd) {
    const std::string crlf = Fixture("small_character.sav");
    // Every separator of the file but the final line end, changed.
    const std::string body = crlf.substr(0, crlf.size() - 2);
    // Works through the body once and does not look again at what it has put in. It pays no heed
    // to quotes, so it is usable only while the small file has no comma or line end inside a text.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string out;
        for (std::size_t i = 0; i < body.size(); ++i) {
            if (body.compare(i, from.size(), from) == 0) {
                out += to;
                // Skips the rest of the match; the loop itself adds the last 1.
                i += from.size() - 1;
            } else {
                out += body[i];
            }
        }
        return out + "\r\n";
    };
    // The reference and the variants all start from Dirty, so the parts that no file holds agree
    // and the comparison shows differences in reading alone.
    CharacterState reference = Dirty();
    BoxTexts session;
    FileError error;
    ASSERT_TRUE(ReadInto(reference, crlf, "a.sav", error, session)) << error.MessageText();
    const std::vector<std::pair<const char*, std::string>> variants = {
        {"LF", replaced("\r\n", "\n")},
        {"CR", replaced("\r\n", "\r")},
        {"one item a line", replaced(",", "\r\n")},
        {"all on one line", replaced("\r\n", ",")},
        {"blank lines after the last record", crlf + "\r\n  \r\n\t\n"},
        {"no line end after the last record", body},
    };
    for (const auto& [name, bytes] : variants) {
        CharacterState s = Dirty();
        EXPECT_TRUE(ReadInto(s, bytes, "a.sav", error, session)) << name << ": " << error.MessageText();
        EXPECT_TRUE(s == reference) << name << " differs in:" << Differences(s, reference);
    }
}

// ---------------------------------------------------------------------------------------------
// Malformed files. The small fixture has these lines: 1 names, 2 type, 3-7 traits, 8-18
// languages, 19 sorcery, 20 arcane, 21 school count, 22-26 the school, 27 advantage count, 28-34
// three advantages, 35 skill count, 36-42 and 43-49 two skills, 50 knack count, 51-58 eight
// knacks, 59 the cleared record.

std::string WithLine(int number, const std::string& text) {
    // The number counts from 1, like the lines in error messages and in the list above; at throws
    // if it is past the end. The text may hold a line end of its own, which moves the lines after
    // it down.
    std::vector<std::string> lines = LinesOf(Fixture("small_character.sav"));
    lines.at(number - 1) = text;
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
}

std::string WithoutLastLine() {
    std::vector<std::string> lines = LinesOf(Fixture("small_character.sav"));
    lines.pop_back();
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
}

// A damaged file and the refusal it must get. line counts from 1 and is compared exactly; says
// needs only to occur in the message. The bytes come from a function, so the stored file is read
// when the test runs.
struct BadFile {
    const char* name;
    friend void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }
    std::function<std::string()> bytes;
    int line;
    const char* says;
};

class MalformedSave : public ::testing::TestWithParam<BadFile> {};

// The path is only a label here, as the bytes come from memory. It must turn up in the error, and
// the full message must be the path, the line and the reason joined in that form.
TEST_P(MalformedSave, IsRefusedWithItsLineAndTheStateIsUntouched) {
    CharacterState s = Dirty();
    const CharacterState before = s;
    BoxTexts session = DirtySession();
    FileError error;
    EXPECT_FALSE(ReadInto(s, GetParam().bytes(), "/x/SAVE/Ines.sav", error, session));
    EXPECT_TRUE(session == DirtySession());
    EXPECT_EQ(error.Path, "/x/SAVE/Ines.sav");
    EXPECT_EQ(error.Line, GetParam().line) << error.What;
    EXPECT_NE(error.What.find(GetParam().says), std::string::npos) << error.What;
    EXPECT_EQ(error.MessageText(), "/x/SAVE/Ines.sav, line " + std::to_string(GetParam().line) + ": " + error.What);
    EXPECT_TRUE(s == before) << "changed:" << Differences(s, before);
}

// Changes the first occurrence only. If from is absent, the EXPECT reports it and replace then
// throws for the invalid position, so a case cannot quietly run on an unchanged file.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

INSTANTIATE_TEST_SUITE_P(
    Files, MalformedSave,
    ::testing::Values(
        BadFile{"EmptyFile", [] { return std::string(); }, 1,
                "expected a text in double quotes for the character name, found the end of the file"},
        BadFile{"NameNotQuoted", [] { return WithLine(1, "Ines,\"Ana\""); }, 1,
                "expected a text in double quotes for the character name, found \"Ines\""},
        BadFile{"JunkAfterClosingQuote", [] { return WithLine(1, "\"Ines\"x,\"Ana\""); }, 1,
                "after the text of the character name"},
        BadFile{"QuoteRunsOnToAnotherText", [] { return WithLine(1, "\"Ines,Ana"); }, 8,
                "after the text of the character name"},
        // A field that is a text is named once: "the text of option 0", never "the text of the text".
        BadFile{"JunkAfterAnOptionText", [] { return WithLine(29, "#FALSE#,1,\"No malus\"x"); }, 29,
                "expected a comma or a line end after the text of option 0 of advantage 0, found \"x\""},
        BadFile{"FileEndsInsideAText",
                [] {
                    // The last four bytes are the zero character of the closing text, its quote,
                    // CR and LF. What is left ends just after an opening quote.
                    const std::string full = Fixture("small_character.sav");
                    return full.substr(0, full.size() - 4);
                },
                59, "the text of the record after the last knack has no closing double quote"},
        BadFile{"NameLongerThanTheSheetTakes", [] { return WithLine(1, "\"" + std::string(101, 'n') + "\",\"Ana\""); },
                1, "the character name is longer than 100 characters"},
        // The name runs over two lines: the player's text starts on the second.
        BadFile{"PlayerLongerThanTheSheetTakes",
                [] { return WithLine(1, "\"Ines\r\nVarga\",\"" + std::string(101, 'p') + "\""); }, 2,
                "the player name is longer than 100 characters"},
        BadFile{"ArcaneLongerThanTheSheetTakes",
                [] { return WithLine(20, "\"" + std::string(101, 'a') + "\",#TRUE#,10,8"); }, 20,
                "the arcane text is longer than 100 characters"},
        BadFile{"NationBeyondTheTable", [] { return WithLine(2, "7,#TRUE#,12"); }, 2,
                "expected a number from 0 to 6 for the nation, found \"7\""},
        BadFile{"NationNegative", [] { return WithLine(2, "-1,#TRUE#,12"); }, 2, "from 0 to 6 for the nation"},
        BadFile{"TypeMisspelled", [] { return WithLine(2, "4,#true#,12"); }, 2,
                "expected #TRUE# or #FALSE# for the type"},
        BadFile{"TypeAsANumber", [] { return WithLine(2, "4,-1,12"); }, 2, "#TRUE# or #FALSE# for the type"},
        BadFile{"PointsBeyondSixteenBits", [] { return WithLine(2, "4,#TRUE#,40000"); }, 2,
                "expected a whole number (16 bits) for the points, found \"40000\""},
        BadFile{"PointsBelowSixteenBits", [] { return WithLine(2, "4,#TRUE#,-32769"); }, 2, "for the points"},
        BadFile{"PointsNotWhole", [] { return WithLine(2, "4,#TRUE#,12.5"); }, 2, "found \"12.5\""},
        BadFile{"PointsQuoted", [] { return WithLine(2, "4,#TRUE#,\"12\""); }, 2, "found the text \"12\""},
        BadFile{"PointsWithBlanks", [] { return WithLine(2, "4,#TRUE#, 12"); }, 2, "found \" 12\""},
        BadFile{"PointsEmpty", [] { return WithLine(2, "4,#TRUE#,"); }, 2, "found an empty item"},
        BadFile{"MissingItemShiftsTheRest", [] { return WithLine(2, "4,#TRUE#"); }, 8,
                "expected a whole number (16 bits) for the value of Panache, found \"#FALSE#\""},
        BadFile{"LanguageNameNotQuoted", [] { return WithLine(8, "#FALSE#,1,#FALSE#,Brennach,#FALSE#"); }, 8,
                "a text in double quotes for the name of language 1"},
        BadFile{"SorceryBloodBeyondTheOptions", [] { return WithLine(19, "3"); }, 19,
                "from -1 to 2 for the sorcery blood"},
        BadFile{"ArcaneIndexBeyondTheList", [] { return WithLine(20, "\"Courageous\",#TRUE#,10,22"); }, 20,
                "from -1 to 21 for the arcane index"},
        BadFile{"SchoolCountNotANumber", [] { return WithLine(21, "x"); }, 21,
                "expected a whole number (16 bits) for the school count, found \"x\""},
        BadFile{"SchoolCountBeyondTheTable", [] { return WithLine(21, "13"); }, 21,
                "expected a number from -1 to 12 for the school count, found \"13\""},
        BadFile{"SchoolNationBeyondTheTable",
                [] { return Replace(Fixture("small_character.sav"), "#TRUE#,4,1,0", "#TRUE#,9,1,0"); }, 22,
                "for the nation of school 0"},
        BadFile{"SchoolSkillBeyondTheSkills",
                [] { return Replace(Fixture("small_character.sav"), "#TRUE#,4,1,0", "#TRUE#,4,2,0"); }, 22,
                "expected a skill index from 0 to 1 for skill 0 of school 0 (the file has 2 skills), found \"2\""},
        BadFile{"SchoolKnackBeyondTheKnacks", [] { return WithLine(23, "8,1"); }, 23,
                "expected a knack index from 0 to 7 for the knack of slot 0 of school 0 (the file has 8 knacks), "
                "found \"8\""},
        BadFile{"AdvantageCountBeyondTheTable", [] { return WithLine(27, "31"); }, 27,
                "from -1 to 30 for the advantage count"},
        BadFile{"OptionCountBeyondTheRecord", [] { return WithLine(32, "\"" + Padded<25>("Appearance") + "\",11"); },
                32, "from 0 to 10 for the option count of advantage 2"},
        BadFile{"OptionCountMinusOne", [] { return WithLine(32, "\"" + Padded<25>("Appearance") + "\",-1"); }, 32,
                "from 0 to 10 for the option count of advantage 2, found \"-1\""},
        BadFile{"SkillCountBeyondTheTable", [] { return WithLine(35, "51"); }, 35, "from -1 to 50 for the skill count"},
        BadFile{"SkillBoughtNotAFlag", [] { return WithLine(36, "#YES#,2,2"); }, 36,
                "expected #TRUE# or #FALSE# for whether skill 0 is bought, found \"#YES#\""},
        BadFile{"KnackSlotsBeyondTheRecord", [] { return WithLine(36, "#TRUE#,2,51"); }, 36,
                "from -1 to 50 for the knack slot count of skill 0"},
        BadFile{"SkillKnackBeyondTheKnacks", [] { return WithLine(37, "1,8"); }, 37,
                "for the knack of slot 0 of skill 0 (the file has 8 knacks), found \"8\""},
        BadFile{"SkillKnackNegative", [] { return WithLine(38, "1,-1"); }, 38, "for the knack of slot 1 of skill 0"},
        // Indexes are checked once the knack count is read: the first bad one is named, not the
        // farthest from the bounds.
        BadFile{"OfTwoKnacksBeyondTheKnacksTheFirst",
                [] { return Replace(WithLine(37, "1,9"), "\r\n1,9\r\n1,1\r\n", "\r\n1,9\r\n1,12\r\n"); }, 37,
                "for the knack of slot 0 of skill 0 (the file has 8 knacks), found \"9\""},
        BadFile{"OfTwoNegativeKnacksTheFirst",
                [] { return Replace(WithLine(37, "1,-1"), "\r\n1,-1\r\n1,1\r\n", "\r\n1,-1\r\n1,-5\r\n"); }, 37,
                "for the knack of slot 0 of skill 0 (the file has 8 knacks), found \"-1\""},
        BadFile{"ABadSchoolKnackBeforeAWorseSkillKnack",
                [] { return Replace(WithLine(23, "9,1"), "\r\n1,0\r\n1,1\r\n", "\r\n1,30\r\n1,1\r\n"); }, 23,
                "for the knack of slot 0 of school 0 (the file has 8 knacks), found \"9\""},
        BadFile{"PickBeyondTheKnacks", [] { return WithLine(41, "0,0,9"); }, 41, "from -1 to 7 for pick 2 of skill 0"},
        BadFile{"PickBelowMinusOne", [] { return WithLine(48, "-2,0,0"); }, 48, "for pick 0 of skill 1"},
        BadFile{"KnackCountBeyondTheTable", [] { return WithLine(50, "302"); }, 50,
                "expected a number from 0 to 301 for the knack count, found \"302\""},
        BadFile{"KnackCountNegative", [] { return WithLine(50, "-1"); }, 50, "from 0 to 301 for the knack count"},
        BadFile{"KnackNameNotQuoted", [] { return WithLine(51, "1,1,Tapers,\"B\""); }, 51,
                "a text in double quotes for the name of knack 0"},
        BadFile{"MoreKnacksCountedThanWritten", [] { return WithLine(50, "9"); }, 60,
                "for the record after the last knack, found the end of the file"},
        BadFile{"FewerKnacksCountedThanWritten", [] { return WithLine(50, "7"); }, 59, "expected nothing after"},
        BadFile{"KnackCountBelowAnIndexInUse", [] { return Replace(WithoutLastLine(), "\r\n8\r\n", "\r\n7\r\n"); }, 26,
                "for the knack of slot 3 of school 0 (the file has 7 knacks), found \"7\""},
        BadFile{"GarbageAfterTheLastRecord", [] { return Fixture("small_character.sav") + "\r\nx\r\n"; }, 61,
                "expected nothing after the record that follows the last knack, found \"x"},
        BadFile{"CommaAfterTheLastRecord",
                [] {
                    // A comma in place of the final line end announces one more item, so the file
                    // is refused although nothing follows but a line end.
                    const std::string full = Fixture("small_character.sav");
                    return full.substr(0, full.size() - 2) + ",\r\n";
                },
                59, "expected nothing after"},
        BadFile{"TruncatedInsideTheSkills",
                [] {
                    const std::string full = Fixture("small_character.sav");
                    return full.substr(0, full.find("\"Pike Drill"));
                },
                47, "for the name of skill 1, found the end of the file"}),
    [](const auto& info) { return std::string(info.param.name); });

// A number is read in place when it is a few digits and a separator, and the long way
// otherwise (a sign, leading zeros past five digits, the last bytes of the file): both give the
// same value, or the same refusal on the same line.
TEST(ReadSaveBytes, NumbersOfEveryFormReadAsTheyStand) {
    // says decides the outcome: nullptr means the file must load and value counts; otherwise the
    // refusal must match and value is ignored.
    struct Case {
        const char* points;
        int value;         // when accepted
        const char* says;  // when refused
    };
    // The cases lie on both sides of each limit: 32767 and 32768, -32768 and -32769. Length counts
    // as well as value: 000012 with six digits is read as 12, while 0000012 with seven is refused,
    // though its value would fit.
    const Case cases[] = {
        {"0", 0, nullptr},
        {"7", 7, nullptr},
        {"32767", 32767, nullptr},
        {"-1", -1, nullptr},
        {"-0", 0, nullptr},
        {"-32768", -32768, nullptr},
        {"000012", 12, nullptr},
        {"32768", 0, "expected a whole number (16 bits) for the points, found \"32768\""},
        {"99999", 0, "expected a whole number (16 bits) for the points, found \"99999\""},
        {"-32769", 0, "expected a whole number (16 bits) for the points, found \"-32769\""},
        {"0000012", 0, "expected a whole number (16 bits) for the points, found \"0000012\""},
        {"12x", 0, "expected a whole number (16 bits) for the points, found \"12x\""},
        {"+12", 0, "expected a whole number (16 bits) for the points, found \"+12\""},
        {"", 0, "expected a whole number (16 bits) for the points, found an empty item"},
    };
    for (const Case& c : cases) {
        // Adds the number tried to any failure inside the loop, where the line of the check alone
        // would not tell the cases apart.
        SCOPED_TRACE(c.points);
        Character loaded;
        FileError error;
        const bool read = ReadSaveBytes(loaded, WithLine(2, std::string("4,#TRUE#,") + c.points), "p.sav", error);
        if (c.says == nullptr) {
            ASSERT_TRUE(read) << error.MessageText();
            EXPECT_EQ(loaded.State.Points, c.value);
        } else {
            EXPECT_FALSE(read);
            EXPECT_EQ(error.MessageText(), std::string("p.sav, line 2: ") + c.says);
        }
    }
}

// A name is taken whole when it fills its width and holds no quote and no line end; one that
// holds a line end is read the long way, and the lines after it are counted from there.
TEST(ReadSaveBytes, ALineEndInsideAFixedWidthNameCountsAsALine) {
    // The new name still fills its width: 4 letters, CR and LF, 8 letters and 6 blanks make 20.
    // Only the line end inside it is unusual, so the test shows that this, and not a wrong length,
    // is handled.
    std::string bytes =
        Replace(Fixture("small_character.sav"), "\"" + Padded<20>("Lamplighting") + "\"", "\"Lamp\r\nlighting      \"");
    Character loaded;
    FileError error;
    ASSERT_TRUE(ReadSaveBytes(loaded, bytes, "n.sav", error)) << error.MessageText();
    EXPECT_EQ(loaded.State.SkillTab[0].Name.Raw(), "Lamp\r\nlighting      ");
    // The last line of the file, a knack record, is now one line further down.
    const std::size_t last = bytes.rfind("0,0,\"");
    ASSERT_NE(last, std::string::npos);
    bytes.replace(last, 1, "x");
    EXPECT_FALSE(ReadSaveBytes(loaded, bytes, "n.sav", error));
    EXPECT_EQ(error.Line, static_cast<int>(LinesOf(Fixture("small_character.sav")).size()) + 1) << error.What;
}

// Cuts the file at each length from 0 up to three bytes short of the whole. The same character and
// session are used throughout, so a change made by one attempt would be seen at once, and ASSERT
// stops at the first bad length.
TEST(ReadSaveBytes, EveryTruncationIsRefusedAndChangesNothing) {
    const std::string full = Fixture("small_character.sav");
    CharacterState s = Dirty();
    const CharacterState before = s;
    BoxTexts session = DirtySession();
    // Only the final line end may go: cutting anything else leaves a text open or a record short.
    for (std::size_t size = 0; size + 2 < full.size(); ++size) {
        FileError error;
        ASSERT_FALSE(ReadInto(s, std::string_view(full).substr(0, size), "cut.sav", error, session)) << size;
        ASSERT_TRUE(session == DirtySession()) << size;
        ASSERT_GT(error.Line, 0) << size;
        ASSERT_TRUE(s == before) << size;
    }
}

// ---------------------------------------------------------------------------------------------
// The two ways of reading. A file exactly as the writer writes it is read the quick way; any
// other, sound or not, is read item by item, which also words every refusal. Each case below
// strays from the written form in one way.

struct Deviation {
    const char* name;
    friend void PrintTo(const Deviation& c, std::ostream* os) { *os << c.name; }
    std::function<std::string()> bytes;
    const char* says;  // the refusal, "line N: ...", or nullptr for a file that loads
};

class QuickReaderGivesUp : public ::testing::TestWithParam<Deviation> {};

// Runs the quick reader, the item reader and the normal entry point on the same bytes, from equal
// starting characters. The last must agree with the item reader in result, message and character.
TEST_P(QuickReaderGivesUp, AndTheFileIsReadItemByItem) {
    const std::string bytes = GetParam().bytes();
    const Character before{Dirty(), "Old", "", "Rash"};

    Character quick = before;
    EXPECT_FALSE(ReadSaveBytesQuickly(quick, bytes));
    // The quick reader must leave its target as it was when it gives up. The item reader starts
    // from that target next, so values left from an abandoned attempt could mix with a good load
    // or survive a refusal.
    EXPECT_TRUE(quick == before) << "changed:" << Differences(quick.State, before.State);

    Character careful = before;
    FileError carefulError;
    const bool read = ReadSaveBytesItemByItem(careful, bytes, "", carefulError);
    Character loaded = before;
    FileError error;
    const bool loads = ReadSaveBytes(loaded, bytes, "", error);
    EXPECT_EQ(loads, read);
    if (GetParam().says == nullptr) {
        ASSERT_TRUE(loads) << error.MessageText();
        EXPECT_TRUE(loaded == careful) << "differs in:" << Differences(loaded.State, careful.State);
        // Guards against a load that reports success and does nothing, in which case the two
        // characters would be equal for the wrong reason.
        EXPECT_FALSE(loaded == before);
    } else {
        EXPECT_FALSE(loads);
        EXPECT_EQ(error.MessageText(), GetParam().says);
        EXPECT_EQ(error.MessageText(), carefulError.MessageText());
        EXPECT_TRUE(loaded == before) << "changed:" << Differences(loaded.State, before.State);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, QuickReaderGivesUp,
    ::testing::Values(
        // Read alike by the reader item by item, but not as the writer writes them.
        Deviation{"CrAlone", [] { return Replace(Fixture("small_character.sav"), "4,#TRUE#,12\r\n", "4,#TRUE#,12\r"); },
                  nullptr},
        Deviation{"LfAlone", [] { return Replace(Fixture("small_character.sav"), "4,#TRUE#,12\r\n", "4,#TRUE#,12\n"); },
                  nullptr},
        Deviation{"LeadingZero", [] { return WithLine(2, "4,#TRUE#,012"); }, nullptr},
        Deviation{"ZeroWithALeadingZero", [] { return WithLine(2, "4,#TRUE#,00"); }, nullptr},
        Deviation{"MinusZero", [] { return WithLine(2, "4,#TRUE#,-0"); }, nullptr},
        Deviation{"NegativeWithALeadingZero", [] { return WithLine(2, "4,#TRUE#,-012"); }, nullptr},
        Deviation{"SixDigits", [] { return WithLine(2, "4,#TRUE#,000012"); }, nullptr},
        Deviation{"NameShorterThanItsField",
                  [] {
                      // 12 characters where the field has 20. The quick reader relies on the
                      // closing quote standing at the full width, so a shorter name has to go the
                      // other way.
                      return Replace(Fixture("small_character.sav"), "\"" + Padded<20>("Lamplighting") + "\"",
                                     "\"Lamplighting\"");
                  },
                  nullptr},
        Deviation{"NameLongerThanItsField",
                  [] {
                      // 27 characters for a field of 20. The item reader still accepts the file,
                      // so the length of a fixed-width name is no reason for a refusal, unlike
                      // that of a sheet text.
                      return Replace(Fixture("small_character.sav"), "\"" + Padded<20>("Lamplighting") + "\"",
                                     "\"" + Padded<20>("Lamplighting") + "cut off\"");
                  },
                  nullptr},
        Deviation{"BlankLinesAfterTheLastRecord", [] { return Fixture("small_character.sav") + "\r\n \r\n"; }, nullptr},
        Deviation{"NoLineEndAfterTheLastRecord",
                  [] {
                      // The writer ends the last record with CR and LF, so a file without them is
                      // not in the written form, though it loads.
                      const std::string full = Fixture("small_character.sav");
                      return full.substr(0, full.size() - 2);
                  },
                  nullptr},
        // Refused, with the words of the reader item by item.
        Deviation{"LfThenCr",
                  [] { return Replace(Fixture("small_character.sav"), "4,#TRUE#,12\r\n", "4,#TRUE#,12\n\r"); },
                  "line 3: expected a whole number (16 bits) for the maximum of Brawn, found an empty item"},
        Deviation{"Empty", [] { return std::string(); },
                  "line 1: expected a text in double quotes for the character name, found the end of the file"},
        Deviation{"PlusSign", [] { return WithLine(2, "4,#TRUE#,+12"); },
                  "line 2: expected a whole number (16 bits) for the points, found \"+12\""},
        Deviation{"AboveSixteenBits", [] { return WithLine(2, "4,#TRUE#,32768"); },
                  "line 2: expected a whole number (16 bits) for the points, found \"32768\""},
        Deviation{"BelowSixteenBits", [] { return WithLine(2, "4,#TRUE#,-32769"); },
                  "line 2: expected a whole number (16 bits) for the points, found \"-32769\""},
        Deviation{"NotPlainDigits", [] { return WithLine(2, "4,#TRUE#,1x"); },
                  "line 2: expected a whole number (16 bits) for the points, found \"1x\""},
        Deviation{"MinusAlone", [] { return WithLine(2, "4,#TRUE#,-"); },
                  "line 2: expected a whole number (16 bits) for the points, found \"-\""},
        Deviation{"EmptyNumber", [] { return WithLine(2, "4,,12"); },
                  "line 2: expected #TRUE# or #FALSE# for the type (#TRUE# for a player character), found an "
                  "empty item"},
        Deviation{"FlagInSmallLetters", [] { return WithLine(2, "4,#true#,12"); },
                  "line 2: expected #TRUE# or #FALSE# for the type (#TRUE# for a player character), found "
                  "\"#true#\""},
        Deviation{"FlagWithMore", [] { return WithLine(2, "4,#TRUE#x,12"); },
                  "line 2: expected #TRUE# or #FALSE# for the type (#TRUE# for a player character), found "
                  "\"#TRUE#x\""},
        Deviation{"CountAboveItsTable", [] { return WithLine(21, "13"); },
                  "line 21: expected a number from -1 to 12 for the school count, found \"13\""},
        Deviation{"IndexAboveTheKnacks", [] { return WithLine(37, "1,8"); },
                  "line 37: expected a knack index from 0 to 7 for the knack of slot 0 of skill 0 (the file has 8 "
                  "knacks), found \"8\""},
        Deviation{"TextNotQuoted", [] { return WithLine(1, "Ines,\"Ana\""); },
                  "line 1: expected a text in double quotes for the character name, found \"Ines\""},
        Deviation{"QuoteInsideAName",
                  [] {
                      // The name keeps its 20 characters, so its closing quote stands where the
                      // quick reader expects it. Only a look at the characters between finds the
                      // inner quote, which ends the text after Lamp and leaves the l to be
                      // reported.
                      return Replace(Fixture("small_character.sav"), "\"Lamplighting        \"",
                                     "\"Lamp\"lighting       \"");
                  },
                  "line 40: expected a comma or a line end after the text of the name of skill 0, found \"l\""},
        Deviation{"QuoteInsideANumber", [] { return WithLine(2, "4,#TRUE#,1\"2"); },
                  "line 2: expected a whole number (16 bits) for the points, found \"1\"2\""},
        Deviation{"SheetTextTooLong", [] { return WithLine(1, "\"" + std::string(101, 'n') + "\",\"Ana\""); },
                  "line 1: the character name is longer than 100 characters"},
        Deviation{"TextWithoutClosingQuoteAtTheEnd",
                  [] {
                      const std::string full = Fixture("small_character.sav");
                      return full.substr(0, full.size() - 3) + "\r\n";
                  },
                  "line 59: the text of the record after the last knack has no closing double quote"},
        Deviation{"ItemAfterTheLastRecord",
                  [] {
                      const std::string full = Fixture("small_character.sav");
                      return full.substr(0, full.size() - 2) + ",0\r\n";
                  },
                  "line 59: expected nothing after the record that follows the last knack, found \",0??\""},
        Deviation{"LineAfterTheLastRecord", [] { return Fixture("small_character.sav") + "0\r\n"; },
                  "line 60: expected nothing after the record that follows the last knack, found \"0??\""}),
    [](const auto& info) { return std::string(info.param.name); });

// What the quick way takes, it reads exactly as the reader item by item: also where a text holds
// what a separator or a line end looks like, and at the widest numbers.
TEST(ReadSaveBytes, TheQuickWayReadsEveryItemAsTheReaderItemByItem) {
    // Beside comparing the two readers, a case has its own check with values written out. Two
    // readers that make the same mistake would agree with each other but not with these.
    struct Case {
        const char* name;
        std::string bytes;
        std::function<void(const Character&)> check;
    };
    const std::string small = Fixture("small_character.sav");
    const Case cases[] = {
        {"comma and quote-free line end inside texts",
         Replace(Replace(small, "\"Ines Varga\",\"Ana\"", "\"Ines, la Rouge\",\"A\r\nna\""), "\"Lamplighting        \"",
                 "\"Lamp,\r\nlighting     \""),
         [](const Character& c) {
             EXPECT_EQ(c.Name, "Ines, la Rouge");
             EXPECT_EQ(c.Player, "A\r\nna");
             // The comma and the line end sit inside a name that still fills 20 characters: 4
             // letters, a comma, CR and LF, 8 letters and 5 blanks. The next check, on the second
             // skill, shows that reading went on from the right place.
             EXPECT_EQ(c.State.SkillTab[0].Name.Raw(), "Lamp,\r\nlighting     ");
             EXPECT_EQ(c.State.SkillTab[1].Name.Trimmed(), "Pike Drill");
         }},
        {"widest numbers", WithLine(2, "4,#TRUE#,-32768"),
         [](const Character& c) { EXPECT_EQ(c.State.Points, -32768); }},
        {"highest number", WithLine(2, "4,#TRUE#,32767"), [](const Character& c) { EXPECT_EQ(c.State.Points, 32767); }},
        {"five digits", WithLine(2, "4,#TRUE#,10203"), [](const Character& c) { EXPECT_EQ(c.State.Points, 10203); }},
        {"zero", WithLine(2, "4,#FALSE#,0"),
         [](const Character& c) {
             EXPECT_EQ(c.State.Points, 0);
             EXPECT_EQ(c.State.IsPC, kFalse);
             // RankMax is not in the file, so the quick reader has to set it from the type as the
             // item reader does.
             EXPECT_EQ(c.State.RankMax, 5);
         }},
        {"negative", WithLine(3, "-3,-12,-999"),
         [](const Character& c) {
             EXPECT_EQ(c.State.CaracMax[0], -3);
             EXPECT_EQ(c.State.CaracMin[0], -12);
             EXPECT_EQ(c.State.CaracValue[0], -999);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both readers begin with the same filled character, because what a file does not hold
        // stays as it was and would otherwise make the results differ.
        Character quick{Dirty(), "Old", "", "Rash"};
        Character careful = quick;
        // Calls the quick reader directly. Through ReadSaveBytes a refusal would be hidden, since
        // the item reader would then load the file just as well.
        ASSERT_TRUE(ReadSaveBytesQuickly(quick, c.bytes));
        FileError error;
        ASSERT_TRUE(ReadSaveBytesItemByItem(careful, c.bytes, "q.sav", error)) << error.MessageText();
        EXPECT_TRUE(quick == careful) << "differs in:" << Differences(quick.State, careful.State);
        c.check(quick);
        // Language 0, which no file holds, is kept.
        EXPECT_EQ(quick.State.LanguageTab[0].Name, "never used");
    }
}

// Every file the writer writes is read the quick way, else saving and loading would slow down
// without a word.
TEST_P(RoundTrip, TheWrittenFileIsReadTheQuickWay) {
    const CharacterState saved = GetParam().character();
    const SheetTexts texts = GetParam().texts(saved);
    const std::string bytes = Save(saved, texts);
    Character quick{Dirty(), "Old", "", "Rash"};
    Character careful = quick;
    ASSERT_TRUE(ReadSaveBytesQuickly(quick, bytes));
    FileError error;
    ASSERT_TRUE(ReadSaveBytesItemByItem(careful, bytes, "q.sav", error)) << error.MessageText();
    EXPECT_TRUE(quick == careful) << "differs in:" << Differences(quick.State, careful.State);
}

// ---------------------------------------------------------------------------------------------
// The file-level wrappers.

class SaveFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number and the test name keep tests apart that run at the same time in
        // separate processes. The folder is removed before it is made, since process numbers come
        // round again and an aborted run leaves its folder behind.
        folder_ = fs::temp_directory_path() / ("corsavia-save-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

    fs::path folder_;
};

// The second save must move the first version to the name with ~ added and put the new one in its
// place. The count of two entries shows that no temporary file is left over.
TEST_F(SaveFolder, SaveThenLoadKeepsTheReplacedFileAsBackup) {
    CharacterState first = SmallCharacter();
    CharacterState second = SmallCharacter();
    second.Points = 0;
    const std::string path = PathOf("Ines.sav");
    FileError error;
    ASSERT_TRUE(SaveCharacter(Character::Of(first, SmallTexts(first)), path, error)) << error.MessageText();
    ASSERT_TRUE(SaveCharacter(Character::Of(second, SmallTexts(second)), path, error)) << error.MessageText();
    EXPECT_EQ(ReadFile(path), Save(second, SmallTexts(second)));
    // The small character's own bytes are in the backup, so it holds the version that was replaced
    // and not a copy of the new one.
    EXPECT_EQ(ReadFile(path + "~"), Fixture("small_character.sav"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2);

    Character loaded;
    ASSERT_TRUE(LoadCharacter(loaded, path, error)) << error.MessageText();
    // Points is the one value in which the two versions differ, so 0 proves that the load took the
    // newer file.
    EXPECT_EQ(loaded.State.Points, 0);
    EXPECT_EQ(loaded.Name, "Ines Varga");
    EXPECT_EQ(loaded.Player, "Ana");
    EXPECT_EQ(loaded.Arcane, "Courageous");
}

TEST_F(SaveFolder, ABackupThatCannotBeKeptStillSavesAndSaysSo) {
    const CharacterState s = SmallCharacter();
    const std::string path = PathOf("Ines.sav");
    // A folder with something in it stands at the backup's name, and a file cannot take its place.
    // The first save is not affected, because it replaces nothing and needs no backup.
    fs::create_directories(PathOf("Ines.sav~/in the way"));
    FileError error;
    ASSERT_TRUE(SaveCharacter(Character::Of(s, SheetTexts{"first", "", "", ""}), path, error)) << error.MessageText();
    // Here success comes with a filled error. A caller that looks at the error only after false
    // would not learn that the backup is lacking.
    ASSERT_TRUE(SaveCharacter(Character::Of(s, SmallTexts(s)), path, error));
    EXPECT_EQ(ReadFile(path), Fixture("small_character.sav"));
    // rfind with position 0 tests whether the message begins with this text. The reason after the
    // colon comes from the system and is left open.
    EXPECT_EQ(error.MessageText().rfind(
                  path + " was saved, but the version it replaced could not be kept as " + path + "~: ", 0),
              0u)
        << error.MessageText();
    // The obstacle must survive with its contents: saving may not clear away what it finds at the
    // backup's name.
    EXPECT_TRUE(fs::is_directory(PathOf("Ines.sav~/in the way")));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2);
}

// The bytes are built and checked before a file is made, so a refused text leaves no empty file
// behind. The path is recorded in the error, while the message itself starts with the reason.
TEST_F(SaveFolder, RefusedTextWritesNoFile) {
    const CharacterState s = SmallCharacter();
    const std::string path = PathOf("Quote.sav");
    FileError error;
    EXPECT_FALSE(SaveCharacter(Character::Of(s, SheetTexts{"Ines \"X\"", "", "", ""}), path, error));
    EXPECT_EQ(error.Path, path);
    EXPECT_EQ(error.MessageText().rfind("The character name holds a double quote", 0), 0u);
    EXPECT_FALSE(fs::exists(path));
}

// The same refusal with an earlier save in place. Its contents stay, and the single entry in the
// folder shows that it was not moved to the backup name before the check.
TEST_F(SaveFolder, TooLongATextTouchesNoFile) {
    const CharacterState s = SmallCharacter();
    const std::string path = PathOf("Ines.sav");
    FileError error;
    ASSERT_TRUE(SaveCharacter(Character::Of(s, SmallTexts(s)), path, error)) << error.MessageText();
    const std::string before = ReadFile(path);
    SheetTexts texts = SmallTexts(s);
    texts.Name = std::string(kMaxSheetTextLength + 1, 'x');
    EXPECT_FALSE(SaveCharacter(Character::Of(s, texts), path, error));
    EXPECT_EQ(error.MessageText().rfind("The character name is 101 characters long", 0), 0u) << error.MessageText();
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1)
        << "a backup or temporary file";
}

// Every table full, every number at its widest, every text as long as the sheet takes and made of
// the letters the format writes widest: the largest save file the writer can make must load.
TEST_F(SaveFolder, TheLargestSaveTheWriterMakesLoads) {
    // These rules have to fill the tables; the assertion checks it for the knacks. With fewer
    // entries the file would be smaller, and the test would say nothing about the largest one.
    CharacterState s = FreshCharacter(ReadFile(std::string(CORSAVIA_FIXTURES_DIR) + "/full-capacity.ini"), 0, false);
    ASSERT_EQ(s.KnackCount, kKnackCapacity);
    // The lowest 16-bit number has five digits and a sign, six characters, one more than 32767
    // has.
    constexpr std::int16_t kWidest = -32768;
    s.Points = kWidest;
    for (int t = 0; t < kTraitCount; ++t) s.CaracMax[t] = s.CaracMin[t] = s.CaracValue[t] = kWidest;
    for (auto& l : s.LanguageTab) l.Cost = kWidest;
    s.ArcanePoints = kWidest;
    for (auto& school : s.SchoolTab) school.KnackRank.fill(kWidest);
    for (auto& adv : s.AdvantageTab) {
        for (auto& opt : adv.Opt) opt.Cost = kWidest;
    }
    for (auto& skill : s.SkillTab) {
        skill.Cost = kWidest;
        skill.KnackRank.fill(kWidest);
    }
    for (auto& knack : s.KnackTab) {
        knack.Rank = kWidest;
        knack.RankCost = kWidest;
    }
    // The sheet texts may have 100 characters, so this takes them to the limit. The same text must
    // come back unchanged, which also shows that bytes above the ASCII range pass through.
    const std::string longest(kMaxSheetTextLength, '\xE9');
    const SheetTexts texts{longest, longest, longest, ""};
    const std::string path = PathOf("Largest.sav");
    FileError error;
    ASSERT_TRUE(SaveCharacter(Character::Of(s, texts), path, error)) << error.MessageText();
    // Ties the two limits together: if tables or texts grow, the size the loader accepts must stay
    // above what the writer can make, or a character could be saved and then not loaded.
    EXPECT_LT(fs::file_size(path), kMaxSaveFileSize);
    CharacterState loaded;
    BoxTexts session;
    ASSERT_TRUE(LoadInto(loaded, path, error, session)) << error.MessageText();
    EXPECT_EQ(session.Name, longest);
    EXPECT_EQ(session.Arcane, longest);
    EXPECT_EQ(loaded.KnackTab[kKnackCapacity - 1].Rank, kWidest);

    // Lengthening fills the file with zero bytes to one byte over the limit. The message is about
    // the size and not about surplus text after the last record, so the size is checked before the
    // contents are read.
    fs::resize_file(path, kMaxSaveFileSize + 1);
    const CharacterState before = loaded;
    const BoxTexts sessionBefore = session;
    EXPECT_FALSE(LoadInto(loaded, path, error, session));
    EXPECT_EQ(error.MessageText(), path + ": too large (more than 16 MiB)");
    EXPECT_TRUE(loaded == before);
    EXPECT_TRUE(session == sessionBefore);
}

// Load must never wait on a named pipe that nobody writes into.
TEST_F(SaveFolder, ANamedPipeIsRefusedWithoutWaiting) {
    CharacterState s = Dirty();
    const CharacterState before = s;
    BoxTexts session = DirtySession();
    const std::string pipe = PathOf("Pipe.sav");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    FileError error;
    EXPECT_FALSE(LoadInto(s, pipe, error, session));
    EXPECT_EQ(error.MessageText(), pipe + ": not a plain file");
    EXPECT_TRUE(s == before);
    EXPECT_TRUE(session == DirtySession());
}

// Saving does not create the folder it is to write into. The first step that fails is making the
// temporary file, which is placed in the same folder as the target, and the message says so.
TEST_F(SaveFolder, MissingFolderSaysWhy) {
    const CharacterState s = SmallCharacter();
    const std::string path = PathOf("SAVE/Ines.sav");
    FileError error;
    EXPECT_FALSE(SaveCharacter(Character::Of(s, SmallTexts(s)), path, error));
    EXPECT_EQ(error.MessageText(), "Cannot create a temporary file beside " + path + ": No such file or directory");
}

// Three failures in turn: a file that is not there, a folder in place of a file and a file with
// bad contents. The first two have no line number, as no contents were read. One character serves
// for all three and must be unchanged at the end.
TEST_F(SaveFolder, UnreadableFilesNameThePathAndTheReason) {
    CharacterState s = Dirty();
    const CharacterState before = s;
    BoxTexts session = DirtySession();
    FileError error;
    const std::string missing = PathOf("Nobody.sav");
    EXPECT_FALSE(LoadInto(s, missing, error, session));
    EXPECT_EQ(error.MessageText(), "Cannot read " + missing + ": No such file or directory");
    EXPECT_FALSE(LoadInto(s, folder_.string(), error, session));
    EXPECT_EQ(error.MessageText(), folder_.string() + ": not a plain file");

    const std::string broken = PathOf("Broken.sav");
    // The unnamed stream is closed at the end of the statement, so the bytes are on disk before
    // the load. Binary mode keeps CR and LF as they are.
    std::ofstream(broken, std::ios::binary) << WithLine(21, "x");
    EXPECT_FALSE(LoadInto(s, broken, error, session));
    EXPECT_EQ(error.MessageText(),
              broken + ", line 21: expected a whole number (16 bits) for the school count, found \"x\"");
    EXPECT_TRUE(s == before);
    EXPECT_TRUE(session == DirtySession());

    // Into a whole character: its texts stay too.
    Character character{before, "Kept", "Me", "Rash"};
    const Character characterBefore = character;
    EXPECT_FALSE(LoadCharacter(character, broken, error));
    EXPECT_TRUE(character == characterBefore);
}

// An empty result means that there is no objection. A balance of 0 is accepted, so all points may
// be spent, and from -1 down the message ends with the balance itself, sign included.
TEST(BalanceRefusal, OnlyANegativeBalanceIsRefused) {
    CharacterState s;
    s.Points = 0;
    EXPECT_EQ(BalanceRefusal(s), std::nullopt);
    s.Points = -1;
    EXPECT_EQ(BalanceRefusal(s), "No ! no ! no ! You need More Points : -1");
    s.Points = -23;
    EXPECT_EQ(BalanceRefusal(s), "No ! no ! no ! You need More Points : -23");
}

}  // namespace
}  // namespace corsavia
