/*
 * Runs the character generator over nations, budgets, profiles and seeds, and checks that the
 * results keep the rules, spend their points and survive being saved and loaded. Requests go
 * through one helper that takes the profile book, the rules file and a set of names already used;
 * the set grows with each character made. A result therefore depends on the seed and on that set
 * together, and a repeat must start from the same set to give the same bytes. Further tests cover
 * the spread of the draws, the refusals, one pinned save file and the numbering of repeated names.
 */
#include "generate/generator.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "files/export_sheet.h"
#include "files/save_file.h"
#include "files/sheet_content.h"
#include "files/sheet_json.h"
#include "model/catalogues.h"
#include "rules/breakdown.h"
#include "support/after_load.h"
#include "support/state_differences.h"

namespace corsavia {
namespace {

const std::string kRules = std::string(CORSAVIA_DATA_DIR) + "/corsavia.ini";
const std::string kProfiles = std::string(CORSAVIA_DATA_DIR) + "/profiles.ini";

// A failed load is reported but does not stop the test, which goes on with the book as the loader
// left it.
ProfileBook Shipped() {
    ProfileBook book;
    ProfileError error;
    EXPECT_TRUE(LoadProfileFile(kProfiles, book, error)) << error.MessageText();
    return book;
}

// The set is read and extended: the generator avoids the names in it and adds the new one.
// Characters of one batch must share a set, and a failure still returns the result as it stands.
NpcResult Make(const NpcRequest& request, const ProfileBook& book, std::set<std::string>& used) {
    NpcResult result;
    NpcFailure failure;
    EXPECT_TRUE(GenerateCharacter(request, book, kRules, used, result, failure)) << failure.What;
    return result;
}

// Gives the save as bytes in memory, so that two characters can be compared without touching the
// disk.
std::string SaveBytes(const Character& c) {
    std::string bytes;
    FileError error;
    EXPECT_TRUE(WriteSaveBytes(c, bytes, error)) << error.MessageText();
    return bytes;
}

// Nothing the character could still buy within its points is left: every cheap purchase an
// observer can see on the sheet is either made, at its limit, or dearer than what is left.
void ExpectNothingAffordableLeft(const CharacterState& s, const std::string& who) {
    // Raising a trait costs 8 points. With 7 left a trait below its maximum is fine; with 8 it is
    // a purchase the generator missed.
    for (int t = 0; t < kTraitCount; ++t) {
        if (s.CaracValue[t] < s.CaracMax[t]) {
            EXPECT_LT(s.Points, 8) << who << ": trait " << t << " could rise";
        }
    }
    for (int i = 0; i <= s.SkillUpper; ++i) {
        const SkillRec& skill = s.SkillTab[i];
        // Knacks are looked at through bought skills alone, since a knack of a skill not bought is
        // no purchase open to this check.
        if (!IsSet(skill.Bought)) continue;
        for (int j = 0; j <= skill.KnackUpper; ++j) {
            const KnackRec& knack = s.KnackTab[skill.KnackIdx[j]];
            if (knack.Rank < s.RankMax) {
                // Strictly less: points equal to the cost would still buy the rank.
                EXPECT_LT(s.Points, knack.RankCost) << who << ": knack " << knack.Name.Trimmed() << " could rise";
            }
        }
    }
    for (int i = kFirstLanguage; i <= kLastLanguage; ++i) {
        // Reading costs 1 point, so a known language that cannot be read is allowed only when
        // nothing is left.
        if (IsSet(s.LanguageTab[i].Known) && !IsSet(s.LanguageTab[i].ReadWrite)) {
            // Some profiles never buy reading; the shipped ones all allow it as a last resort.
            EXPECT_LT(s.Points, 1) << who << ": language " << i << " could be read";
        }
    }
}

// The part of a request that is crossed with each profile: nation, kind of character and budget
// option.
struct Shape {
    int nation;
    bool isPC;
    int budgetOption;
};

TEST(Generator, EveryCharacterIsLegalSpentAndFilesWell) {
    const ProfileBook book = Shipped();
    // The first entry names no profile and leaves the choice to the generator; the book's own
    // profiles follow.
    std::vector<std::optional<std::string>> profiles = {std::nullopt};
    for (const Profile& p : book.Profiles) profiles.emplace_back(p.Name);
    std::vector<Shape> shapes;
    for (int n = 0; n < kNationCount; ++n) {
        // Five shapes for each nation: a PC with option 1, then an NPC with each of the four
        // budget options.
        shapes.push_back({n, true, 1});
        for (int b = 0; b < 4; ++b) shapes.push_back({n, false, b});
    }
    // Declared outside the loops so that names have to stay unique over the whole run, not just
    // within one shape.
    std::set<std::string> used;
    std::uint64_t seed = 1000;
    int made = 0;
    for (const Shape& shape : shapes) {
        for (const auto& profile : profiles) {
            // The seed moves on with each round, so no two requests of the run share one.
            for (int round = 0; round < 2; ++round, ++seed) {
                const NpcRequest request{shape.nation, shape.isPC, shape.budgetOption, profile, seed};
                // Copied before the character is made, because the call adds its name to the set.
                // The repeat at the end of the round starts from this copy.
                const std::set<std::string> usedBefore = used;
                const NpcResult r = Make(request, book, used);
                const CharacterState& s = r.Made.State;
                const std::string who = "seed " + std::to_string(seed) + " " + r.ProfileName;
                ++made;
                EXPECT_EQ(r.Nation, shape.nation) << who;
                EXPECT_EQ(s.NationIndex, shape.nation) << who;
                EXPECT_EQ(IsSet(s.IsPC), shape.isPC) << who;
                EXPECT_GE(s.Points, 0) << who;
                EXPECT_EQ(r.TakenBack, 0) << who << ": a purchase was refused or warned about";
                EXPECT_TRUE(r.Made.Player.empty()) << who;
                EXPECT_FALSE(r.Made.Name.empty()) << who;

                // Splits the budget into what is left, what was spent and a remainder the two do
                // not explain, which must be 0.
                const PointsAccount account = AccountFor(s, r.Budget);
                EXPECT_EQ(account.Other, 0) << who;
                EXPECT_EQ(account.Left + account.Spent, r.Budget) << who;
                const std::vector<int> budgets = {50, 100, 200, 400};
                // An NPC's budget follows its option: option 2 gives 200. A PC gets 100.
                EXPECT_EQ(r.Budget, shape.isPC ? 100 : budgets[shape.budgetOption]);

                // KnackCount is a count, so the loop stops before it, unlike those over the Upper
                // fields.
                for (int k = 0; k < s.KnackCount; ++k) EXPECT_LE(s.KnackTab[k].Rank, s.RankMax) << who;
                if (!IsSet(s.NationTab[s.NationIndex].MagieAllowed)) {
                    EXPECT_EQ(s.MagieBlood, -1) << who;
                }
                for (int a = 0; a <= s.AdvantageUpper; ++a) {
                    // Advantages without a restriction for this nation are passed over; of the
                    // others, no option may have been bought.
                    if (!NationRestriction(s, a)) continue;
                    for (int o = 0; o <= s.AdvantageTab[a].OptUpper; ++o) {
                        EXPECT_FALSE(IsSet(s.AdvantageTab[a].Opt[o].Bought)) << who << ": reserved advantage " << a;
                    }
                }
                ExpectNothingAffordableLeft(s, who);

                // The save loads back as the same character, and saves again to the same bytes.
                const std::string bytes = SaveBytes(r.Made);
                // An empty answer means the balance gives no reason to refuse the save.
                EXPECT_FALSE(BalanceRefusal(s).has_value()) << who;
                Character loaded;
                // The state before loading, copied now because the load overwrites it. AfterLoad
                // needs it beside the saved state to work out what the loaded one should be.
                const CharacterState target = loaded.State;
                FileError error;
                // A save that cannot be read ends the whole test, as the comparisons below would
                // have nothing to work on.
                ASSERT_TRUE(ReadSaveBytes(loaded, bytes, "npc.sav", error)) << who << ": " << error.MessageText();
                const CharacterState expected = testing::AfterLoad(s, target);
                // The comparison sits inside EXPECT_TRUE so that a failure prints the list of
                // differing fields.
                EXPECT_TRUE(loaded.State == expected)
                    << who << " differs in:" << testing::Differences(loaded.State, expected);
                EXPECT_EQ(loaded.Name, r.Made.Name) << who;
                EXPECT_TRUE(SaveBytes(loaded) == bytes) << who;

                const SheetTexts sheetTexts = r.Made.Texts(r.Made.NationName());
                EXPECT_NE(ExportText(s, sheetTexts).find(r.Made.Name), std::string::npos) << who;
                EXPECT_NE(SheetJson(DescribeSheet(s, sheetTexts, r.Budget)).find("\"points\""), std::string::npos)
                    << who;

                // The same request again, in a batch at the same point, draws the same character,
                // byte for byte.
                std::set<std::string> again = usedBefore;
                // Passing the current set instead would fail: the name is in it by now, so another
                // would be drawn and the bytes would differ.
                EXPECT_TRUE(SaveBytes(Make(request, book, again).Made) == bytes) << who;
            }
        }
    }
    // The set grew by one for each character made. The repeats used their own copies and do not
    // count.
    EXPECT_EQ(used.size(), static_cast<std::size_t>(made)) << "names repeat within the batch";
}

TEST(Generator, ProfilesMakeDifferentCharacters) {
    // Over a dozen characters each, a duellist holds a school far more often than a scholar, and
    // a sorcerer of a nation with magic holds sorcery far more often than a rogue, who never does.
    const ProfileBook book = Shipped();
    // Makes twelve NPCs of nation 0 with option 2, seeds 0 to 11, and counts those the predicate
    // accepts. The set of names is new for each call, so the four counts do not affect one
    // another.
    auto count = [&](const char* profile, auto&& holds) {
        int n = 0;
        std::set<std::string> used;
        for (std::uint64_t seed = 0; seed < 12; ++seed) {
            const NpcResult r = Make(NpcRequest{0, false, 2, std::string(profile), seed}, book, used);
            if (holds(r.Made.State)) ++n;
        }
        return n;
    };
    auto school = [](const CharacterState& s) {
        for (int c = 0; c <= s.SchoolUpper; ++c) {
            if (IsSet(s.SchoolTab[c].Bought)) return true;
        }
        return false;
    };
    auto sorcery = [](const CharacterState& s) { return s.MagieBlood >= 0; };
    // The seeds are fixed, so these counts are the same from run to run. The margins leave room
    // for changes to the rules or profiles: 9 of 12 is enough for a duellist, while a rogue with
    // sorcery is an error even once.
    EXPECT_GE(count("duellist", school), 9);
    EXPECT_LE(count("scholar", school), 2);
    EXPECT_GE(count("sorcerer", sorcery), 9);
    EXPECT_EQ(count("rogue", sorcery), 0);
}

TEST(Generator, AnyDrawsNationAndProfileFromTheSeed) {
    const ProfileBook book = Shipped();
    std::set<int> nations;
    std::set<std::string> profiles;
    std::set<std::string> used;
    for (std::uint64_t seed = 0; seed < 60; ++seed) {
        // Neither nation nor profile is given, so both come from the seed, and the result reports
        // what was drawn.
        const NpcResult r = Make(NpcRequest{std::nullopt, false, 0, std::nullopt, seed}, book, used);
        nations.insert(r.Nation);
        profiles.insert(r.ProfileName);
        EXPECT_EQ(r.Made.State.NationIndex, r.Nation);
    }
    // Sixty seeds must reach each of the seven nations and each profile at least once. The sets
    // drop repeats, so their sizes are the numbers of different values seen.
    EXPECT_EQ(nations.size(), 7u);
    EXPECT_EQ(profiles.size(), book.Profiles.size());
}

TEST(Generator, RefusesAnUnknownProfileOrRulesFile) {
    // One set serves both refusals, so the check at the end shows that neither left a name behind.
    const ProfileBook book = Shipped();
    std::set<std::string> used;
    NpcResult result;
    NpcFailure failure;
    EXPECT_FALSE(
        GenerateCharacter(NpcRequest{0, true, 1, std::string("pirate king"), 1}, book, kRules, used, result, failure));
    EXPECT_EQ(failure.What, "no profile is named \"pirate king\"");
    // The profile is left open here, so the rules path is the part of the request that fails, and
    // the message must name it.
    EXPECT_FALSE(GenerateCharacter(NpcRequest{0, true, 1, std::nullopt, 1}, book, "/nowhere/corsavia.ini", used, result,
                                   failure));
    EXPECT_NE(failure.What.find("/nowhere/corsavia.ini"), std::string::npos) << failure.What;
    EXPECT_TRUE(used.empty());
}

// One seed's save file, kept as it was made: a change of the random numbers, of their reduction
// or of the order of the draws on another compiler or standard library shows here.
TEST(Generator, PinnedSeedGivesThePinnedSaveFile) {
    // Opened as binary so that no line ending is translated before the bytes are compared.
    std::ifstream in(std::string(CORSAVIA_FIXTURES_DIR) + "/npc-seed-20261221.sav", std::ios::binary);
    ASSERT_TRUE(in) << "fixture missing";
    // The extra parentheses around the first iterator keep the line from being read as the
    // declaration of a function.
    const std::string pinned((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::set<std::string> used;
    // Nation 3, an NPC with 400 points, and an empty set of names. The shipped rules and profiles
    // feed the result too, so an edit to either can change the bytes and call for a new fixture.
    const NpcResult r = Make(NpcRequest{3, false, 3, std::string("duellist"), 20261221}, Shipped(), used);
    EXPECT_TRUE(SaveBytes(r.Made) == pinned) << "the generator no longer makes the pinned character";
}

TEST(DrawName, NamesStayUniqueWhenTheSyllablesRunOut) {
    NameTable table;
    table.Nation = "Norrvik";
    // With one syllable in each list a single name is possible, Ka + ri and Mar + ek, so the
    // second draw already collides.
    table.Given = {"Ka"};
    table.GivenEnd = {"ri"};
    table.Family = {"Mar"};
    table.FamilyEnd = {"ek"};
    std::set<std::string> used;
    RandomSource random(5);
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) {
        names.push_back(DrawName(table, random, used));
        // The drawn name is entered before the next draw, which has to see it as taken.
        used.insert(names.back());
    }
    EXPECT_EQ(names[0], "Kari Marek");
    EXPECT_EQ(names[1], "Kari Marek II");
    // The name at index i carries the number i + 1: index 8 is the ninth and ends in IX. From the
    // tenth on the number is written in digits.
    EXPECT_EQ(names[8], "Kari Marek IX");
    EXPECT_EQ(names[9], "Kari Marek 10");
    // Twelve names went into the set, and an equal size means that none of them repeats.
    EXPECT_EQ(used.size(), names.size());
}

}  // namespace
}  // namespace corsavia
