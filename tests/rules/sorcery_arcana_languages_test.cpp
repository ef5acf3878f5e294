/*
 * Checks how sorcery, arcana and languages move a character's points, and that a refused or
 * repeated click leaves the character as it was. Each test builds its own CharacterState, passes
 * it through the rule functions together with a ScriptedHost that collects what the rules say,
 * then reads the points and tables back. Expected points are absolute figures, so they rest on the
 * 100 points a Pc character starts with here. Comparing whole states with Same also catches a
 * stray write that a check of Points alone would miss.
 */
#include <gtest/gtest.h>

#include "rules/rules.h"
#include "rules/scripted_host.h"
#include "rules_test_support.h"
#include "support/state_differences.h"

namespace corsavia {
namespace {

using namespace corsavia::testing;

// ---- Sorcery ------------------------------------------------------------------------------

struct BloodCase {
    // Also becomes the suffix of the generated test's name, so it has to be unique and made of
    // letters and digits.
    const char* name;
    int blood;
    int price;
};

class SorceryBlood : public ::testing::TestWithParam<BloodCase> {};

// The refused second purchase asks for (blood + 1) % 3, which stays within 0 to 2: with 2 held it
// asks for 0.
TEST_P(SorceryBlood, CostsItsPriceAndDropGivesItBack) {
    const BloodCase& c = GetParam();
    CharacterState state = NewFromCases(Pc(3));
    ScriptedHost host;
    EXPECT_EQ(SorceryPrice(c.blood), c.price);
    EXPECT_TRUE(BuySorcery(state, c.blood, host));
    EXPECT_EQ(state.Points, 100 - c.price);
    EXPECT_EQ(state.MagieBlood, c.blood);
    // Another blood while one is held: nothing changes.
    EXPECT_FALSE(BuySorcery(state, (c.blood + 1) % 3, host));
    EXPECT_EQ(state.MagieBlood, c.blood);
    DropSorcery(state, host);
    EXPECT_EQ(state.Points, 100);
    EXPECT_EQ(state.MagieBlood, -1);
    // A drop with no sorcery held must not pay out again; for a price of 40 that would leave 140.
    DropSorcery(state, host);
    EXPECT_EQ(state.Points, 100);
    // The refused purchase and the empty drop are silent too, unlike the refusal for a nation
    // without magic.
    EXPECT_TRUE(host.Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Bloods, SorceryBlood,
                         ::testing::Values(BloodCase{"FullBlooded", 0, 40}, BloodCase{"MixedBlood", 1, 40},
                                           BloodCase{"HalfBlood", 2, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Sorcery, ANationWithoutMagicGetsTheMessageWithTheFullName) {
    for (int nation : {1, 2}) {
        CharacterState state = NewFromCases(Pc(nation));
        const CharacterState before = state;
        ScriptedHost host;
        EXPECT_FALSE(BuySorcery(state, 0, host));
        EXPECT_TRUE(testing::Same(before, state));
        // The message carries the nation's name with its blanks up to 20 characters, so the
        // expected text has to be padded as well.
        EXPECT_EQ(host.Messages(),
                  std::vector<std::string>{"No magic in " + Padded(nation == 1 ? "Solmera" : "Dravenn", 20)});
    }
}

// There is no check that the points suffice: 10 - 40 gives -30 and the purchase still succeeds.
TEST(Sorcery, BuyingWithTooFewPointsGoesNegative) {
    CharacterState state = NewFromCases(Pc(0));
    state.Points = 10;
    ScriptedHost host;
    EXPECT_TRUE(BuySorcery(state, 0, host));
    EXPECT_EQ(state.Points, -30);
}

// ---- Arcana -------------------------------------------------------------------------------

TEST(Arcana, VirtueThenHubrisThenNone) {
    ScriptedHost host;
    CharacterState state = NewFromCases(Pc(0));
    EXPECT_EQ(TakeArcane(state, ArcaneList::Vertus, 10, host), Padded("Fortunate", 20));
    EXPECT_EQ(state.Points, 90);
    EXPECT_EQ(state.ArcanePoints, 10);
    // Taking the held virtue again neither charges another 10 nor changes the name returned.
    EXPECT_EQ(TakeArcane(state, ArcaneList::Vertus, 10, host), Padded("Fortunate", 20));  // the same again
    EXPECT_EQ(state.Points, 90);
    // The swap first returns the virtue's 10 (90 to 100), then the hubris grants 10 (110).
    // ArcanePoints holds the signed cost, so Points + ArcanePoints stays at 100.
    EXPECT_EQ(TakeArcane(state, ArcaneList::Travers, 21, host), Padded("Greedy", 20));
    EXPECT_EQ(state.Points, 110);
    EXPECT_EQ(state.ArcanePoints, -10);
    EXPECT_EQ(state.ArcaneIndex, 21);
    TakeNoArcane(state, host);
    EXPECT_EQ(state.Points, 100);
    EXPECT_FALSE(IsSet(state.ArcaneChosen));
    EXPECT_EQ(state.ArcaneIndex, -1);
    EXPECT_EQ(state.ArcanePoints, 0);
    const CharacterState none = state;
    TakeNoArcane(state, host);
    EXPECT_TRUE(testing::Same(none, state));
}

TEST(Arcana, NoRowSelectedChangesNothing) {
    ScriptedHost host;
    CharacterState state = NewFromCases(Pc(0));
    TakeArcane(state, ArcaneList::Travers, 3, host);
    const CharacterState before = state;
    // Rows -1 and 22 lie just outside the list, 21 being a valid row above. Both calls return the
    // name of the hubris still held.
    EXPECT_EQ(TakeArcane(state, ArcaneList::Vertus, -1, host), Padded("Lecherous", 20));
    EXPECT_EQ(TakeArcane(state, ArcaneList::Vertus, 22, host), Padded("Lecherous", 20));
    EXPECT_TRUE(testing::Same(before, state));
}

TEST(Arcana, ANewCharacterTakesAHubrisFromTheNewBudget) {
    ScriptedHost host;
    CharacterState state = NewFromCases(Pc(0));
    TakeArcane(state, ArcaneList::Vertus, 0, host);
    StartCharacter(state, Npc(0, 2));
    TakeArcane(state, ArcaneList::Travers, 0, host);
    // 200 for the new character plus 10 for the hubris. Had the old virtue survived
    // StartCharacter, its 10 would be refunded as well and this would read 220.
    EXPECT_EQ(state.Points, 210);
}

// ---- Languages ----------------------------------------------------------------------------

TEST(Languages, TheNativeLanguageCannotBeGivenUp) {
    ScriptedHost host;
    CharacterState state = NewFromCases(Pc(1));
    EXPECT_TRUE(LanguageBoxTicked(state, 2));
    EXPECT_EQ(state.LanguageTab[2].Cost, 0);
    const CharacterState before = state;
    ClickLanguage(state, 2, false, host);
    EXPECT_TRUE(testing::Same(before, state));
    EXPECT_TRUE(LanguageBoxTicked(state, 2));
}

TEST(Languages, LearningCostsThePriceAndForgettingGivesItBack) {
    ScriptedHost host;
    CharacterState state = NewFromCases(Pc(1));
    ClickLanguage(state, 8, true, host);
    EXPECT_EQ(state.Points, 96);
    EXPECT_TRUE(LanguageBoxTicked(state, 8));
    ClickLanguage(state, 8, true, host);  // already known
    EXPECT_EQ(state.Points, 96);
    ClickLanguage(state, 8, false, host);
    EXPECT_EQ(state.Points, 100);
    EXPECT_FALSE(LanguageBoxTicked(state, 8));
}

TEST(Languages, ReadWriteOnlyForASpokenLanguage) {
    ScriptedHost host;
    CharacterState state = NewFromCases(Pc(1));
    ClickReadWrite(state, 8, true, host);
    EXPECT_FALSE(ReadWriteBoxTicked(state, 8));
    EXPECT_FALSE(IsSet(state.LanguageTab[8].ReadWrite));
    EXPECT_EQ(state.Points, 100);
    // Reading and writing costs 1 point even for the native language, which itself is free.
    ClickReadWrite(state, 2, true, host);  // the native one too
    EXPECT_TRUE(ReadWriteBoxTicked(state, 2));
    EXPECT_EQ(state.Points, 99);
    ClickReadWrite(state, 2, false, host);
    EXPECT_EQ(state.Points, 100);
}

// Forgetting a language also gives up its reading and writing, with the point.
TEST(Languages, ForgettingALanguageGivesBackItsReadWritePoint) {
    ScriptedHost host;
    CharacterState state = NewFromCases(Pc(1));
    const CharacterState before = state;
    ClickLanguage(state, 8, true, host);
    ClickReadWrite(state, 8, true, host);
    EXPECT_EQ(state.Points, 95);
    ClickLanguage(state, 8, false, host);
    // 100 - 4 - 1 was 95; forgetting returns both amounts and clears the ReadWrite flag, so the
    // whole state matches again.
    EXPECT_TRUE(testing::Same(before, state));
    EXPECT_FALSE(ReadWriteBoxTicked(state, 8));
    // Learning it again does not bring the reading and writing back for free or charge it twice.
    ClickLanguage(state, 8, true, host);
    ClickReadWrite(state, 8, true, host);
    EXPECT_EQ(state.Points, 95);
}

TEST(Languages, LinguistPricesWhatIsLearntAfterIt) {
    ScriptedHost host;
    CharacterState state = NewFromCases(Pc(0));  // Lunarel 3, Dravenn 1
    BuyAdvantage(state, AdvantageNamed(state, "Linguist"), 0, host);
    // Linguist takes Lunarel from 3 down to 2 but leaves Dravenn at 1.
    EXPECT_EQ(state.LanguageTab[3].Cost, 2);
    EXPECT_EQ(state.LanguageTab[5].Cost, 1);
    ClickLanguage(state, 3, true, host);
    // 100 less 2 for Linguist leaves 98, and Lunarel then costs its reduced 2.
    EXPECT_EQ(state.Points, 98 - 2);
}

}  // namespace
}  // namespace corsavia
