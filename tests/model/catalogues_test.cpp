/*
 * Pins the contents of the tables that the Build functions write into a CharacterState: nations,
 * languages, arcana and advantages. The tests compare names, costs and flags with values written
 * out here, so a change to a pinned entry has to be made in both places. BuildLanguages depends on
 * NationIndex, which must be set before the call. Two tests build twice over the same state to
 * show that nothing of earlier choices remains.
 */
#include <gtest/gtest.h>

#include "model/catalogues.h"
#include "support/state_differences.h"

namespace corsavia {
namespace {

TEST(BuildNations, SevenNationsWithFavouredTraitsAndSorcery) {
    CharacterState s;
    BuildNations(s);
    // NationUpper is the highest index in use and not a count: 6 for seven nations.
    EXPECT_EQ(s.NationUpper, 6);
    const char* names[] = {"Brennach", "Solmera", "Dravenn", "Orvanne", "Norrvik", "Lissara", "Zhevria"};
    const int fav[] = {3, 1, 0, 4, 2, 2, 3};
    for (int i = 0; i < 7; ++i) {
        // Raw gives the whole field, so its padding is checked along with the name.
        EXPECT_EQ(s.NationTab[i].Name.Raw(), FixedText<20>(names[i]).Raw());
        EXPECT_EQ(s.NationTab[i].FavTrait, fav[i]);
        EXPECT_EQ(IsSet(s.NationTab[i].MagieAllowed), i != 1 && i != 2) << names[i];
    }
}

TEST(BuildLanguages, EveryNationKnowsOnlyItsNativeLanguage) {
    // Index of each nation's language in LanguageTab. The entries start at 1, since entry 0 holds
    // no language; nation 6, for example, has language 9.
    const int native[] = {1, 2, 5, 6, 10, 11, 9};
    for (int nation = 0; nation < 7; ++nation) {
        CharacterState s;
        s.NationIndex = static_cast<std::int16_t>(nation);
        BuildLanguages(s);
        int known = 0;
        for (int e = 1; e <= 11; ++e) {
            const LanguageRec& l = s.LanguageTab[e];
            if (IsSet(l.Known)) {
                ++known;
                EXPECT_EQ(e, native[nation]);
                EXPECT_EQ(l.Cost, 0);
            } else {
                EXPECT_GE(l.Cost, 1);
                EXPECT_LE(l.Cost, 4);
            }
            EXPECT_FALSE(IsSet(l.ReadWrite));
        }
        EXPECT_EQ(known, 1) << "nation " << nation;
        EXPECT_EQ(NativeLanguage(nation), native[nation]);
    }
}

TEST(BuildLanguages, ASecondBuildForgetsTheFirstNation) {
    CharacterState s;
    s.NationIndex = 0;
    BuildLanguages(s);
    // Language 3 is native to neither nation 0 nor nation 6, so these flags go away only if the
    // rebuild clears every entry and not just the two native ones.
    s.LanguageTab[3].Known = kTrue;
    s.LanguageTab[3].ReadWrite = kTrue;
    s.LanguageTab[3].LinguistCut = kTrue;
    s.NationIndex = 6;
    BuildLanguages(s);
    EXPECT_FALSE(IsSet(s.LanguageTab[1].Known));
    EXPECT_TRUE(IsSet(s.LanguageTab[9].Known));
    EXPECT_FALSE(IsSet(s.LanguageTab[3].Known) || IsSet(s.LanguageTab[3].ReadWrite) ||
                 IsSet(s.LanguageTab[3].LinguistCut));
    EXPECT_EQ(s.LanguageTab[3].Cost, 2);
    EXPECT_EQ(s.LanguageTab[8].Cost, 1);
    EXPECT_EQ(s.LanguageTab[3].Name, "Lunarel");
    EXPECT_EQ(s.LanguageTab[4].Name, "Hight Dravenn");
    EXPECT_TRUE(s.LanguageTab[0].Name.empty());
}

TEST(BuildArcana, FillsBothListsInOrder) {
    CharacterState s;
    BuildArcana(s);
    EXPECT_EQ(s.VertusTab[0].Trimmed(), "Propitious");
    EXPECT_EQ(s.VertusTab[10].Trimmed(), "Fortunate");
    EXPECT_EQ(s.VertusTab[14].Trimmed(), "Self_controlled");
    EXPECT_EQ(s.VertusTab[21].Trimmed(), "Worldly");
    EXPECT_EQ(s.TraversTab[0].Trimmed(), "Rash");
    EXPECT_EQ(s.TraversTab[21].Trimmed(), "Greedy");
    // The field is 20 characters wide and filled up with blanks, which Trimmed takes off.
    EXPECT_EQ(s.TraversTab[6].Raw(), "Star-crossed        ");
}

TEST(BuildAdvantages, CatalogueOfTwentyEightWithExactTexts) {
    CharacterState s;
    BuildAdvantages(s);
    EXPECT_EQ(s.AdvantageUpper, 27);
    EXPECT_EQ(s.AdvantageTab[0].Name.Raw(), "Able Drinker             ");
    EXPECT_EQ(s.AdvantageTab[13].Name.Trimmed(), "Inheritance");
    EXPECT_EQ(s.AdvantageTab[13].OptUpper, 9);
    EXPECT_EQ(s.AdvantageTab[13].Opt[1].Text.Trimmed(), "100 Guilders");
    EXPECT_EQ(s.AdvantageTab[13].Opt[1].Cost, 2);
    EXPECT_EQ(s.AdvantageTab[13].Opt[3].Text.Trimmed(), "200 Guilders");
    EXPECT_EQ(s.AdvantageTab[13].Opt[3].Cost, 4);
    // Each \xE9 is a single byte, the Latin-1 e with an acute accent; the same letter in UTF-8
    // would take two bytes and fail here.
    EXPECT_EQ(s.AdvantageTab[23].Opt[0].Text.Trimmed(), "Donne Malandrin et r\xE9putation de -10 (+1d\xE9 )");
    EXPECT_EQ(s.AdvantageTab[7].Opt[2].Text.Trimmed(), "Lieutenant (Orvanne 4pts) 50 Guilders/M");
    EXPECT_EQ(s.AdvantageTab[27].Name.Trimmed(), "University");
    int options = 0;
    for (int a = 0; a <= 27; ++a) {
        const AdvantageRec& rec = s.AdvantageTab[a];
        // OptUpper is a highest index too, at most 9 for ten options, so the slot at index 10 must
        // stay empty in every record.
        EXPECT_EQ(rec.Opt[10], AdvantageOpt{});
        for (int o = 0; o <= rec.OptUpper; ++o) {
            EXPECT_GT(rec.Opt[o].Cost, 0);
            EXPECT_FALSE(IsSet(rec.Opt[o].Bought));
            ++options;
        }
        for (int b = a + 1; b <= 27; ++b) EXPECT_NE(rec.Name, s.AdvantageTab[b].Name);
    }
    // The total catches an option lost or added in an entry whose texts are not pinned above.
    EXPECT_EQ(options, 59);
    for (int a = 28; a < kAdvantageCapacity; ++a) EXPECT_EQ(s.AdvantageTab[a], AdvantageRec{});
}

TEST(BuildAdvantages, RebuildingForgetsPurchasesAndPrices) {
    CharacterState s;
    BuildAdvantages(s);
    // The copy is taken before a purchase and a price are set by hand; the second build must bring
    // back the whole state and not only those two fields.
    const CharacterState fresh = s;
    s.AdvantageTab[5].Opt[1].Bought = kTrue;
    s.AdvantageTab[15].Opt[0].Cost = 3;
    BuildAdvantages(s);
    EXPECT_TRUE(testing::Same(fresh, s));
}

}  // namespace
}  // namespace corsavia
