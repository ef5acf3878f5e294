/*
 * Feeds rules texts, inline or from disk, to the reader and checks the skill, knack and school
 * tables it fills in a CharacterState. SplitItems is tested alone, ReadRulesText on strings and
 * LoadRulesFile on paths. Nations have to be in the state before a read, because schools refer to
 * them by name. A refused text leaves the state as it was, while a notice does not stop the read.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "model/catalogues.h"
#include "model/rules_file.h"
#include "support/state_differences.h"

namespace corsavia {
namespace {

// The input must have bare line feeds: a CR LF already in it would become CR CR LF.
std::string Crlf(const std::string& lf) {
    std::string out;
    for (char c : lf) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// A [SKILL] record is a name, a letter, a number, basic knacks up to [AKNACK], then advanced
// knacks up to an empty line. A [SSCHOOL] record is eight items: name, nation, two skills, four
// knacks. Oils stands in two skills and Stand Fast in none, so the text covers both a shared knack
// and one that a school creates.
const char* kExample = R"([VERSION]
Edition two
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
Overhand

[SKILL]
Salon Manners
C
2
Bowing
Small Talk
Oils
Toasting
[AKNACK]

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

CharacterState WithNations() {
    CharacterState s;
    BuildNations(s);
    return s;
}

// KnackUpper is the last used slot, so the loop includes it; a skill without knacks has -1 and
// gives an empty list.
std::vector<int> SkillKnacks(const CharacterState& s, int skill) {
    std::vector<int> out;
    for (int j = 0; j <= s.SkillTab[skill].KnackUpper; ++j) out.push_back(s.SkillTab[skill].KnackIdx[j]);
    return out;
}

TEST(ReadRulesText, ReadsTheWorkedExample) {
    CharacterState s = WithNations();
    const RulesReport report = ReadRulesText(s, Crlf(kExample), "corsavia.ini");
    ASSERT_TRUE(report.Ok()) << report.MessageText();
    EXPECT_TRUE(report.Notices.empty());
    // Lamplighting brings 3 knacks, Pike Drill 4, Salon Manners 3 new ones since Oils already has
    // index 1, and the school adds Stand Fast: 3 + 4 + 3 + 1 = 11.
    ASSERT_EQ(s.KnackCount, 11);
    const char* names[] = {"Tapers",   "Oils",   "Signal Fires", "Brace",    "Thrust",    "Wheel",
                           "Overhand", "Bowing", "Small Talk",   "Toasting", "Stand Fast"};
    // One letter per knack index: B when first met before [AKNACK], A when first met after it or
    // in a school. The letter goes with the rank cost, 1 for B and 3 for A.
    const char* kinds = "BBABBAABBBA";
    for (int k = 0; k < 11; ++k) {
        EXPECT_EQ(s.KnackTab[k].Name.Raw(), FixedText<31>(names[k]).Raw());
        EXPECT_EQ(s.KnackTab[k].Kind[0], kinds[k]);
        EXPECT_EQ(s.KnackTab[k].RankCost, kinds[k] == 'A' ? 3 : 1);
        EXPECT_EQ(s.KnackTab[k].Rank, 0);
    }
    EXPECT_EQ(s.SkillUpper, 2);
    EXPECT_EQ(SkillKnacks(s, 0), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(SkillKnacks(s, 1), (std::vector<int>{3, 4, 5, 6}));
    EXPECT_EQ(SkillKnacks(s, 2), (std::vector<int>{7, 8, 1, 9}));
    EXPECT_EQ(s.SkillTab[0].Name.Raw(), "Lamplighting        ");
    EXPECT_EQ(s.SkillTab[1].Kind[0], 'M');
    EXPECT_EQ(s.SkillTab[1].BuyMode, 1);
    EXPECT_EQ(s.SkillTab[2].BuyMode, 2);
    for (int i = 0; i <= 2; ++i) {
        EXPECT_EQ(s.SkillTab[i].Cost, 2);
        EXPECT_FALSE(IsSet(s.SkillTab[i].Bought));
    }
    EXPECT_EQ(s.SchoolUpper, 0);
    const SchoolRec& school = s.SchoolTab[0];
    EXPECT_EQ(school.Name.Raw(), FixedText<30>("Tollbridge").Raw());
    EXPECT_EQ(school.Nation, 4);
    // Slots follow the order of the school's own lines, not of the skill table: Pike Drill, skill
    // 1, comes before Lamplighting, skill 0.
    EXPECT_EQ(school.SkillIdx[0], 1);
    EXPECT_EQ(school.SkillIdx[1], 0);
    EXPECT_EQ((std::vector<int>(school.KnackIdx.begin(), school.KnackIdx.begin() + 4)),
              (std::vector<int>{3, 5, 10, 6}));
    // Records past the end stay cleared.
    EXPECT_EQ(s.SkillTab[3], SkillRec{});
    EXPECT_EQ(s.KnackTab[11], KnackRec{});
}

TEST(ReadRulesText, LineEndConventionsAndCommasReadAlike) {
    CharacterState lf = WithNations();
    CharacterState crlf = WithNations();
    CharacterState cr = WithNations();
    ASSERT_TRUE(ReadRulesText(lf, kExample, "x").Ok());
    ASSERT_TRUE(ReadRulesText(crlf, Crlf(kExample), "x").Ok());
    std::string crOnly = kExample;
    for (char& c : crOnly) {
        if (c == '\n') c = '\r';
    }
    ASSERT_TRUE(ReadRulesText(cr, crOnly, "x").Ok());
    EXPECT_TRUE(testing::Same(crlf, lf));
    EXPECT_TRUE(testing::Same(cr, lf));

    CharacterState commas = WithNations();
    // A comma ends an item as a line end does, so a comma right before a line end, or two commas
    // together, leave the empty item that closes an advanced list. There is no [VERSION] record,
    // and only the three tables are compared.
    const char* packed =
        "[SKILL], Lamplighting ,C,0,\"Tapers\",  Oils,[AKNACK],Signal Fires,\n"
        "[SKILL],Pike Drill,M,1,Brace,Thrust,[AKNACK],Wheel,Overhand,,"
        "[SKILL],Salon Manners,C,2,Bowing,Small Talk,Oils,Toasting,[AKNACK],\n"
        "[SSCHOOL],Tollbridge,Norrvik,Pike Drill,Lamplighting,Brace,Wheel,Stand Fast,Overhand\n";
    ASSERT_TRUE(ReadRulesText(commas, packed, "x").Ok());
    EXPECT_TRUE(testing::Same(lf.SkillTab, commas.SkillTab));
    EXPECT_TRUE(testing::Same(lf.KnackTab, commas.KnackTab));
    EXPECT_TRUE(testing::Same(lf.SchoolTab, commas.SchoolTab));
}

TEST(SplitItems, QuotesBlanksAndEmptyItems) {
    std::vector<Item> items;
    std::string error;
    int line = 0;
    ASSERT_TRUE(SplitItems("  a b  ,\" x, y \"\r\n\r\n\"q\" junk,last\n", items, error, line));
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0], (Item{"a b", 1}));
    EXPECT_EQ(items[1], (Item{" x, y ", 1}));
    EXPECT_EQ(items[2], (Item{"", 2}));
    EXPECT_EQ(items[3], (Item{"q", 3}));
    EXPECT_EQ(items[4], (Item{"last", 3}));

    EXPECT_FALSE(SplitItems("ok\n\"never closed\nmore", items, error, line));
    EXPECT_EQ(line, 2);
}

// Items are looked for eight bytes at a time: a separator of each kind at every place of a word,
// after items of every length, ends the item there, and blanks before it are dropped.
TEST(SplitItems, FindsEachSeparatorWhereverItStands) {
    for (const std::string separator : {",", "\n", "\r", "\r\n"}) {
        // With the two blanks, the separator stands at offsets 2 to 21, which covers all eight
        // places of a word, with up to two full words before it.
        for (std::size_t length = 0; length < 20; ++length) {
            std::string word;
            // Every other byte has its top bit set, which a scan of whole words must not take for
            // a separator.
            for (std::size_t i = 0; i < length; ++i) word += static_cast<char>(i % 2 == 0 ? 'a' + i : '\xE9');
            const std::string text = word + "  " + separator + "z" + std::string(length, 'y') + " \t";
            std::vector<Item> items;
            std::string error;
            int line = 0;
            ASSERT_TRUE(SplitItems(text, items, error, line));
            const int next = separator == "," ? 1 : 2;
            EXPECT_EQ(items, (std::vector<Item>{{word, 1}, {"z" + std::string(length, 'y'), next}}))
                << "separator " << int(separator[0]) << ", item of " << length;
        }
    }
}

// Small files that each show one rule of the reader.
struct EdgeCase {
    const char* name;
    const char* text;
    std::function<void(const CharacterState&, const RulesReport&)> check;
};

class RulesEdgeCase : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(RulesEdgeCase, Reads) {
    CharacterState s = WithNations();
    const RulesReport report = ReadRulesText(s, GetParam().text, "r.ini");
    ASSERT_TRUE(report.Ok()) << report.MessageText();
    GetParam().check(s, report);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RulesEdgeCase,
    ::testing::Values(
        EdgeCase{"SharedKnackKeepsItsFirstKind",
                 "[SKILL]\nA\nC\n0\nParry\n[AKNACK]\n\n[SKILL]\nB\nM\n0\n[AKNACK]\nParry\n\n",
                 [](const CharacterState& s, const RulesReport&) {
                     // Parry is basic in A and advanced in B. The first meeting makes the record
                     // and fixes kind and cost; the second only points to it, so the cost stays 1.
                     EXPECT_EQ(s.KnackCount, 1);
                     EXPECT_EQ(s.KnackTab[0].Kind[0], 'B');
                     EXPECT_EQ(s.KnackTab[0].RankCost, 1);
                     EXPECT_EQ(s.SkillTab[1].KnackIdx[0], 0);
                 }},
        EdgeCase{"SameKnackTwiceInOneSkillFillsTwoSlots", "[SKILL]\nA\nC\n0\nParry\nParry\n[AKNACK]\n\n",
                 [](const CharacterState& s, const RulesReport&) {
                     EXPECT_EQ(s.SkillTab[0].KnackUpper, 1);
                     EXPECT_EQ(s.SkillTab[0].KnackIdx[1], 0);
                     EXPECT_EQ(s.KnackCount, 1);
                 }},
        EdgeCase{"SkillWithoutKnacks", "[SKILL]\nEmpty\nC\n0\n[AKNACK]\n\n",
                 [](const CharacterState& s, const RulesReport&) { EXPECT_EQ(s.SkillTab[0].KnackUpper, -1); }},
        EdgeCase{"EmptyBasicNameIsAKnack", "[SKILL]\nA\nC\n0\n\n\n[AKNACK]\n\n",
                 [](const CharacterState& s, const RulesReport&) {
                     // An empty line ends the advanced list only. Among basic knacks it is a knack
                     // with a blank name, and the second one matches the first: two slots, one
                     // record.
                     EXPECT_EQ(s.KnackCount, 1);
                     EXPECT_EQ(s.SkillTab[0].KnackUpper, 1);
                     EXPECT_EQ(s.KnackTab[0].Name.Raw(), std::string(31, ' '));
                 }},
        EdgeCase{"SchoolKnackOfNoSkillIsAdvanced",
                 "[SKILL]\nA\nM\n0\nCut\n[AKNACK]\n\n[SSCHOOL]\nS\nNowhere\nA\nA\nCut\nLunge\nLunge\nFeint\n",
                 [](const CharacterState& s, const RulesReport& r) {
                     // Cut already has index 0, so the first Lunge makes index 1, the second finds
                     // it and Feint makes index 2. Unknown knacks, unlike unknown skills, are
                     // created without a notice.
                     EXPECT_TRUE(r.Notices.empty());
                     EXPECT_EQ(s.SchoolTab[0].Nation, 0);  // unknown nation: no message
                     EXPECT_EQ(s.KnackTab[1].Kind[0], 'A');
                     EXPECT_EQ(s.KnackTab[1].RankCost, 3);
                     EXPECT_EQ(s.SchoolTab[0].KnackIdx[2], 1);
                     EXPECT_EQ(s.KnackCount, 3);
                 }},
        EdgeCase{"SchoolBeforeItsSkillsGetsOneNoticePerSkill",
                 "[SSCHOOL]\nEarly\nSolmera\nLater \nAlso\nk1\nk2\nk3\nk4\n[SKILL]\nLater\nC\n0\n[AKNACK]\n\n",
                 [](const CharacterState& s, const RulesReport& r) {
                     ASSERT_EQ(r.Notices.size(), 2u);
                     EXPECT_EQ(r.Notices[0].Text, "anomalie interne ! Later");
                     EXPECT_EQ(r.Notices[0].Line, 4);
                     EXPECT_EQ(r.Notices[1].Text, "anomalie interne ! Also");
                     EXPECT_EQ(s.SchoolTab[0].SkillIdx[0], 0);
                     EXPECT_EQ(s.SchoolTab[0].Nation, 1);
                 }},
        EdgeCase{"CaseCountsBlanksDoNot", "[SKILL]\nA\nC\n0\nParry\nparry\n\" Parry \"\n[AKNACK]\n\n",
                 [](const CharacterState& s, const RulesReport&) {
                     // The quotes keep the blanks around Parry through the splitting, but the name
                     // comparison ignores them and finds index 0. Lower-case parry is a different
                     // name and makes the second record.
                     EXPECT_EQ(s.KnackCount, 2);
                     EXPECT_EQ(s.SkillTab[0].KnackIdx[2], 0);
                 }},
        EdgeCase{"KindKeepsOneLetterAndEmptyModeIsZero", "[SKILL]\nA\nCivil\n\n[AKNACK]\n\n",
                 [](const CharacterState& s, const RulesReport&) {
                     EXPECT_EQ(s.SkillTab[0].Kind.Raw(), "C");
                     EXPECT_EQ(s.SkillTab[0].BuyMode, 0);
                 }},
        EdgeCase{"LongKnackNameIsNeverFoundAgain",
                 "[SKILL]\nA\nC\n0\nAn extremely long knack name of forty\nAn extremely long knack name of "
                 "forty\n[AKNACK]\n\n",
                 [](const CharacterState& s, const RulesReport&) {
                     // The stored name is cut to 31 characters while the search uses the whole
                     // name from the file, so the second line cannot match the first and makes
                     // another record.
                     EXPECT_EQ(s.KnackCount, 2);
                     EXPECT_EQ(s.KnackTab[0].Name.Raw(), "An extremely long knack name of");
                 }},
        EdgeCase{"LongSkillNameIsCutAndNotFoundByASchool",
                 "[SKILL]\nA skill name that is long\nC\n0\n[AKNACK]\n\n"
                 "[SSCHOOL]\nS\nDravenn\nA skill name that is long\nA skill name that is long\nk1\nk2\nk3\nk4\n",
                 [](const CharacterState& s, const RulesReport& r) {
                     EXPECT_EQ(s.SkillTab[0].Name.Raw(), "A skill name that is");
                     EXPECT_EQ(r.Notices.size(), 2u);
                 }},
        EdgeCase{"StrayItemsAndSeveralVersionsAreIgnored",
                 "; a comment\n[VERSION]\none\n[VERSION]\ntwo\nstray words\n[SKILL]\nA\nC\n3\n[AKNACK]\n\n",
                 [](const CharacterState& s, const RulesReport&) {
                     // Items that start no record are passed over, and [VERSION] takes just the
                     // one item after it. The number 3 is read as it stands.
                     EXPECT_EQ(s.SkillUpper, 0);
                     EXPECT_EQ(s.SkillTab[0].BuyMode, 3);
                 }},
        EdgeCase{"NothingButAVersion", "[VERSION]\nv\n",
                 [](const CharacterState& s, const RulesReport&) {
                     // The Upper fields hold the last used index, so -1 means an empty table,
                     // while KnackCount is a count and stays 0.
                     EXPECT_EQ(s.SkillUpper, -1);
                     EXPECT_EQ(s.SchoolUpper, -1);
                     EXPECT_EQ(s.KnackCount, 0);
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

std::string ManySkills(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "[SKILL]\nSkill " + std::to_string(i) + "\nC\n0\n[AKNACK]\n\n";
    return text;
}

std::string OneSkillWithKnacks(int count) {
    std::string text = "[SKILL]\nBig\nC\n0\n";
    for (int i = 0; i < count; ++i) text += "K" + std::to_string(i) + "\n";
    return text + "[AKNACK]\n\n";
}

std::string ManyKnacks(int count) {
    std::string text;
    int made = 0;
    for (int s = 0; made < count; ++s) {
        text += "[SKILL]\nS" + std::to_string(s) + "\nC\n0\n";
        for (int j = 0; j < 50 && made < count; ++j) text += "K" + std::to_string(made++) + "\n";
        text += "[AKNACK]\n\n";
    }
    return text;
}

std::string ManySchools(int count) {
    std::string text = "[SKILL]\nA\nM\n0\n[AKNACK]\n\n";
    for (int i = 0; i < count; ++i) text += "[SSCHOOL]\nS" + std::to_string(i) + "\nBrennach\nA\nA\nw\nx\ny\nz\n";
    return text;
}

struct BadCase {
    const char* name;
    std::string text;
    int line;
    const char* says;
};

class MalformedRules : public ::testing::TestWithParam<BadCase> {};

TEST_P(MalformedRules, IsRefusedWithItsLineAndTheStateIsUntouched) {
    CharacterState s = WithNations();
    // The state is filled first and then changed once more, so a reader that cleared or reloaded
    // the tables before refusing the text would be noticed. Some cases fail late, such as the 52nd
    // skill after 51 good ones.
    ASSERT_TRUE(ReadRulesText(s, kExample, "good.ini").Ok());
    s.SkillTab[0].Bought = kTrue;  // something a character did since
    const CharacterState before = s;
    const RulesReport report = ReadRulesText(s, GetParam().text, "bad.ini");
    EXPECT_EQ(report.Result, RulesReport::Outcome::Malformed);
    EXPECT_EQ(report.Line, GetParam().line) << report.Error;
    EXPECT_NE(report.Error.find(GetParam().says), std::string::npos) << report.Error;
    EXPECT_EQ(report.MessageText().rfind("bad.ini, line " + std::to_string(GetParam().line) + ": ", 0), 0u);
    EXPECT_TRUE(testing::Same(before, s));
}

// The line is that of the offending item, or the last line with an item when the text ends too
// early. 40000 is a whole number but above 32767, the top of a signed 16-bit value, and gets the
// same error as 1.5.
INSTANTIATE_TEST_SUITE_P(
    Files, MalformedRules,
    ::testing::Values(
        BadCase{"FiftySecondSkill", ManySkills(52), 51 * 6 + 1, "52nd skill"},
        BadCase{"FiftySecondKnackOfASkill", OneSkillWithKnacks(52), 56, "52nd knack"},
        BadCase{"ThreeHundredSecondKnack", ManyKnacks(302), 6 * 56 + 4 + 2, "302nd knack"},
        BadCase{"FourteenthSchool", ManySchools(14), 6 + 13 * 9 + 1, "14th school"},
        BadCase{"EndsInsideAdvancedList", "[SKILL]\nA\nC\n0\n[AKNACK]\nLunge\n", 6, "ends inside"},
        BadCase{"EndsInsideBasicList", "[SKILL]\nA\nC\n0\nx\n", 5, "ends inside"},
        BadCase{"EndsInsideSchool", "[SKILL]\nA\nM\n0\n[AKNACK]\n\n[SSCHOOL]\nS\nBrennach\nA\n", 10, "ends inside"},
        BadCase{"EndsAfterVersionTag", "[VERSION]\n", 1, "ends inside"},
        BadCase{"BuyModeNotAWholeNumber", "[SKILL]\nA\nC\n1.5\n[AKNACK]\n\n", 4, "not a whole number"},
        BadCase{"BuyModeBeyondSixteenBits", "[SKILL]\nA\nC\n40000\n[AKNACK]\n\n", 4, "not a whole number"},
        BadCase{"QuoteInsideAKnackName", "[SKILL]\nA\nC\n0\nThe \"Long\" Thrust\n[AKNACK]\n\n", 5, "double quote"},
        BadCase{"QuoteInsideASkillName", "[SKILL]\nSay \"hi\"\nC\n0\n[AKNACK]\n\n", 2, "double quote"},
        BadCase{"UnclosedQuote", "[SKILL]\n\"A\nC\n0\n", 2, "never closed"},
        // A quote never closed is named even after a fault of a record before it.
        BadCase{"UnclosedQuoteAfterABadBuyMode", "[SKILL]\nA\nC\nx\n[AKNACK]\n\n[SKILL]\n\"B\nC\n0\n", 8,
                "never closed"},
        BadCase{"ByteOrderMarkBeforeALaterTag",
                "[SKILL]\nA\nC\n0\n[AKNACK]\n\n\xEF\xBB\xBF[SKILL]\nB\nC\n0\n[AKNACK]\n\n", 7,
                "a byte order mark (the bytes EF BB BF) stands before the tag [SKILL]"}),
    [](const auto& info) { return std::string(info.param.name); });

// The record is named once, with the name of the skill or school when it has been read.
TEST(ReadRulesText, AFileEndingInsideARecordSaysWhichRecord) {
    // A skill is named once its number has been read as well: after three lines Half is left out
    // of the message, after the number and a knack it is there.
    const struct {
        const char* text;
        int line;
        const char* error;
    } cases[] = {
        {"[VERSION]\n", 1, "the file ends inside a [VERSION] record"},
        {"[SKILL]\nHalf\nC\n", 3, "the file ends inside a [SKILL] record"},
        {"[SKILL]\nHalf\nC\n0\nLunge\n", 5, "the file ends inside a [SKILL] record (skill \"Half\")"},
        {"[SKILL]\nHalf\nC\n0\n[AKNACK]\nLunge\n", 6,
         "the file ends inside a [SKILL] record (skill \"Half\"); its advanced knacks must end with an empty line"},
        {"[SSCHOOL]\n", 1, "the file ends inside a [SSCHOOL] record"},
        {"[SSCHOOL]\nTollbridge\nNorrvik\n", 3, "the file ends inside a [SSCHOOL] record (school \"Tollbridge\")"},
    };
    for (const auto& c : cases) {
        CharacterState s = WithNations();
        const RulesReport report = ReadRulesText(s, c.text, "bad.ini");
        EXPECT_EQ(report.Result, RulesReport::Outcome::Malformed) << c.text;
        EXPECT_EQ(report.Line, c.line) << c.text;
        EXPECT_EQ(report.Error, c.error) << c.text;
    }
}

// Editors that save "UTF-8 with BOM" put three bytes before the first tag: the file reads as
// without them, its lines counted the same.
TEST(ReadRulesText, AByteOrderMarkAtTheStartIsSkipped) {
    const std::string mark = "\xEF\xBB\xBF";
    CharacterState plain = WithNations();
    CharacterState marked = WithNations();
    ASSERT_TRUE(ReadRulesText(plain, kExample, "x").Ok());
    // The version record is cut off so that the mark touches a [SKILL] tag. If the mark spoiled
    // that tag, Lamplighting would be lost and the tables would differ; a spoiled [VERSION] would
    // not show in them.
    const std::string skillFirst = std::string(kExample).substr(std::string(kExample).find("[SKILL]"));
    ASSERT_TRUE(ReadRulesText(marked, mark + skillFirst, "x").Ok());
    EXPECT_EQ(marked.SkillUpper, 2);
    EXPECT_EQ(marked.SkillTab, plain.SkillTab);
    EXPECT_EQ(marked.KnackTab, plain.KnackTab);
    EXPECT_EQ(marked.SchoolTab, plain.SchoolTab);

    const RulesReport bad = ReadRulesText(marked, mark + "[SKILL]\nA\nC\n1.5\n[AKNACK]\n\n", "bad.ini");
    EXPECT_EQ(bad.Line, 4) << bad.Error;
    EXPECT_NE(bad.Error.find("not a whole number"), std::string::npos) << bad.Error;
}

TEST(LoadRulesFile, MissingFileNamesThePath) {
    CharacterState s = WithNations();
    const CharacterState before = s;
    const std::string path = (std::filesystem::temp_directory_path() / "no-such-folder/system/corsavia.ini").string();
    const RulesReport report = LoadRulesFile(s, path);
    EXPECT_EQ(report.Result, RulesReport::Outcome::Missing);
    EXPECT_EQ(report.MessageText(), "Attention manque le fichier : " + path);
    EXPECT_TRUE(testing::Same(before, s));
}

// A rules data file is about 42 kB when every table is full: anything above the limit, or
// anything that is not a plain file, is refused before it is read, the tables untouched.
TEST(LoadRulesFile, RefusesWhatIsNoRulesFileBeforeReadingIt) {
    std::string folder = (std::filesystem::temp_directory_path() / "corsavia-rules-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const std::string big = folder + "/big.ini";
    {
        // The filler alone is as long as the limit, so the example pushes the file over it. The
        // inner block closes the stream, so the size on disk is complete before the load.
        std::ofstream out(big, std::ios::binary);
        out << Crlf(kExample) << std::string(kMaxRulesFileSize, '\n');
    }
    const std::string pipe = folder + "/pipe.ini";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const struct {
        std::string path;
        std::string says;
    } cases[] = {
        {big, big + ": too large (more than 1 MiB)"},
        {pipe, pipe + ": not a plain file"},
        {folder, folder + ": not a plain file"},
    };
    for (const auto& c : cases) {
        CharacterState s;
        BuildNations(s);
        const CharacterState before = s;
        const RulesReport report = LoadRulesFile(s, c.path);
        EXPECT_EQ(report.Result, RulesReport::Outcome::Malformed) << c.path;
        // 0 stands for no line: the file is refused as a whole, and the message leaves out the
        // line part.
        EXPECT_EQ(report.Line, 0);
        EXPECT_EQ(report.MessageText(), c.says);
        EXPECT_TRUE(s == before);
    }
    // One byte under the limit, the same file reads.
    std::filesystem::resize_file(big, kMaxRulesFileSize);
    CharacterState s;
    BuildNations(s);
    EXPECT_TRUE(LoadRulesFile(s, big).Ok());
    EXPECT_EQ(s.SkillUpper, 2);
    std::filesystem::remove_all(folder);
}

TEST(LoadRulesFile, ShippedFileReadsCleanly) {
    CharacterState s = WithNations();
    const RulesReport shipped = LoadRulesFile(s, std::string(CORSAVIA_DATA_DIR) + "/corsavia.ini");
    ASSERT_TRUE(shipped.Ok()) << shipped.MessageText();
    EXPECT_TRUE(shipped.Notices.empty());
    EXPECT_GE(s.SkillUpper + 1, 30);
    EXPECT_GE(s.SchoolUpper + 1, 7);
    // The reader lets a buy mode such as 3 through, so the range is checked before the value
    // serves as an index.
    bool modes[3] = {false, false, false};
    for (int i = 0; i <= s.SkillUpper; ++i) {
        if (s.SkillTab[i].BuyMode >= 0 && s.SkillTab[i].BuyMode <= 2) modes[s.SkillTab[i].BuyMode] = true;
    }
    EXPECT_TRUE(modes[0] && modes[1] && modes[2]);
    // Every nation has a school, and a school's knacks are advanced knacks no civil skill holds,
    // so that the fixed credit of a school purchase is exact.
    bool nationHasSchool[7] = {};
    for (int c = 0; c <= s.SchoolUpper; ++c) {
        nationHasSchool[s.SchoolTab[c].Nation] = true;
        for (int j = 0; j < 4; ++j) {
            const int k = s.SchoolTab[c].KnackIdx[j];
            // A knack keeps the kind of its first meeting, so one that a skill had listed as basic
            // would cost 1 and fail here, even though a school uses it.
            EXPECT_EQ(s.KnackTab[k].RankCost, 3) << s.KnackTab[k].Name.Trimmed();
            for (int i = 0; i <= s.SkillUpper; ++i) {
                // Skills of another kind may hold a school's knack; only those with the letter C
                // are searched, slot by slot.
                if (s.SkillTab[i].Kind[0] != 'C') continue;
                for (int slot = 0; slot <= s.SkillTab[i].KnackUpper; ++slot) {
                    EXPECT_NE(s.SkillTab[i].KnackIdx[slot], k) << s.SkillTab[i].Name.Trimmed();
                }
            }
        }
    }
    for (bool has : nationHasSchool) EXPECT_TRUE(has);
}

}  // namespace
}  // namespace corsavia
