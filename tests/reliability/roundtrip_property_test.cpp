// Properties over random characters, built the way a user at the sheet builds them, on the
// shipped rules data and on a rules file that fills every table to its capacity:
//  - a save and load gives back every field the file carries, a second save gives the same
//    bytes, and the export of the loaded character is the export of the saved one;
//  - any purchase followed by its drop gives back Points and every rank, price, flag and limit,
//    except what a school changes by design (its fixed credit of 3 per knack, and the skills it
//    drops even when they were held before it), which is computed rather than skipped.
// Each case has its own generator; a failure names the seed and the case that replay it.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <set>

#include "files/export_sheet.h"
#include "reliability_support.h"

namespace corsavia::reliability {
namespace {

// The values a skill purchase records whatever becomes of the skill afterwards: the picks. A
// purchase undone keeps them, as the sheet does.
CharacterState WithoutPicks(CharacterState s) {
    for (SkillRec& skill : s.SkillTab) skill.Pick = {};
    return s;
}

void ExpectRoundTrip(const CharacterState& saved, const SheetTexts& texts) {
    std::string bytes;
    FileError error;
    ASSERT_TRUE(WriteSaveBytes(Character::Of(saved, texts), bytes, error)) << error.MessageText();

    CharacterState loaded;
    const CharacterState target = loaded;
    BoxTexts session;
    ASSERT_TRUE(ReadInto(loaded, bytes, "case.sav", error, session)) << error.MessageText();
    const CharacterState expected = ExpectedAfterLoad(saved, target);
    ASSERT_TRUE(loaded == expected) << Differences(expected, loaded, "saved", "loaded");

    const SheetTexts back = LoadedTexts(session, loaded);
    ASSERT_EQ(back, texts);
    std::string again;
    ASSERT_TRUE(WriteSaveBytes(Character::Of(loaded, back), again, error)) << error.MessageText();
    ASSERT_TRUE(again == bytes) << "second save: " << FirstDifference(bytes, again);

    const std::string exported = ExportText(saved, texts);
    const std::string exportedAgain = ExportText(loaded, back);
    ASSERT_TRUE(exported == exportedAgain) << "export: " << FirstDifference(exported, exportedAgain);
}

// ---------------------------------------------------------------------------------------------
// Buy, then drop.

enum Purchase { kTrait, kSkill, kKnack, kAdvantage, kSchool, kSorcery, kArcane, kLanguage, kPurchases };
constexpr std::array<const char*, kPurchases> kPurchaseNames = {"trait",  "skill",   "knack rank", "advantage",
                                                                "school", "sorcery", "arcane",     "language"};

// What dropping skill n takes back, as the skill rules state it: the price, and every rank held
// through the skill beyond the ranks its purchase gave, at the knack's price.
void TakeSkillBack(CharacterState& s, int n) {
    SkillRec& skill = s.SkillTab[n];
    int refund = skill.Cost;
    for (int j = 0; j <= skill.KnackUpper; ++j) {
        KnackRec& knack = s.KnackTab[skill.KnackIdx[j]];
        refund += (skill.KnackRank[j] - FreeRanks(s, n, j)) * knack.RankCost;
    }
    for (int j = 0; j <= skill.KnackUpper; ++j) {
        s.KnackTab[skill.KnackIdx[j]].Rank =
            static_cast<std::int16_t>(s.KnackTab[skill.KnackIdx[j]].Rank - skill.KnackRank[j]);
        skill.KnackRank[j] = 0;
    }
    skill.Bought = kFalse;
    s.Points = static_cast<std::int16_t>(s.Points + refund);
}

// What buying school c and dropping it again leaves: each of its knacks settles at the fixed
// credit of 3 less its rank price, whether or not the purchase could give the rank; a skill held
// before the school is dropped with it, and its price credited at purchase stays with the
// character.
CharacterState AfterSchoolRoundTrip(const CharacterState& before, int c) {
    CharacterState s = before;
    const SchoolRec& school = before.SchoolTab[c];
    std::set<int> skills(school.SkillIdx.begin(), school.SkillIdx.begin() + kSchoolSkillSlots);
    for (int n : skills) {
        if (IsSet(before.SkillTab[n].Bought)) TakeSkillBack(s, n);
    }
    for (int j = 0; j < kSchoolKnackSlots; ++j) {
        s.Points = static_cast<std::int16_t>(s.Points + 3 - before.KnackTab[school.KnackIdx[j]].RankCost);
    }
    return s;
}

struct Tally {
    std::array<int, kPurchases> tried{};
    std::array<int, kPurchases> bought{};  // the purchase really changed the character
    int Total() const {
        int total = 0;
        for (int n : tried) total += n;
        return total;
    }
};

// One purchase of a random kind, then its drop; the state must be as computed.
void ExpectBuyThenDrop(Dice& dice, CharacterState& s, Tally& tally) {
    const CharacterState before = s;
    const int kind = dice.Below(kPurchases);
    SCOPED_TRACE(kPurchaseNames[kind]);
    ++tally.tried[kind];
    CharacterState expected = before;
    bool changed = false;
    ScriptedHost host;
    auto compare = [&](const CharacterState& want, const CharacterState& got) {
        ASSERT_TRUE(got == want) << Differences(want, got, "before", "after buy and drop");
    };
    switch (kind) {
        case kTrait: {
            const int t = dice.Below(kTraitCount);
            RaiseTrait(s, t, host);
            changed = s.CaracValue[t] != before.CaracValue[t];
            if (changed) LowerTrait(s, t, host);
            compare(expected, s);
            break;
        }
        case kSkill: {
            const int n = dice.Below(s.SkillUpper + 1);
            if (IsSet(s.SkillTab[n].Bought)) break;
            ScriptedHost host = RandomHost(dice, s, {n});
            BuySkill(s, n, host);
            changed = IsSet(s.SkillTab[n].Bought);
            DropSkill(s, n, host);
            compare(WithoutPicks(expected), WithoutPicks(s));
            break;
        }
        case kKnack: {
            const int n = RandomBoughtSkill(dice, s);
            const int j = dice.Below(s.SkillTab[n].KnackUpper + 1);
            RaiseKnack(s, n, j, host);
            changed = !(s == before);
            if (changed) LowerKnack(s, n, j, host);
            compare(expected, s);
            break;
        }
        case kAdvantage: {
            const int a = dice.Below(s.AdvantageUpper + 1);
            const int o = dice.Below(s.AdvantageTab[a].OptUpper + 1);
            if (IsSet(s.AdvantageTab[a].Opt[o].Bought)) break;
            ScriptedHost host;
            changed = BuyAdvantageChecked(s, a, o, host);
            DropAdvantage(s, a, o, host);
            compare(expected, s);
            break;
        }
        case kSchool: {
            const int c = dice.Below(s.SchoolUpper + 1);
            if (IsSet(s.SchoolTab[c].Bought)) break;
            const SchoolRec& rec = s.SchoolTab[c];
            ScriptedHost host = RandomHost(dice, s, {rec.SkillIdx[0], rec.SkillIdx[1]});
            BuySchool(s, c, host);
            changed = true;
            DropSchool(s, c, host);
            compare(WithoutPicks(AfterSchoolRoundTrip(before, c)), WithoutPicks(s));
            break;
        }
        case kSorcery: {
            if (s.MagieBlood != -1) break;
            ScriptedHost host;
            changed = BuySorcery(s, dice.Below(3), host);
            DropSorcery(s, host);
            compare(expected, s);
            break;
        }
        case kArcane: {
            if (IsSet(s.ArcaneChosen)) {
                // Another arcane, then the one held again.
                const ArcaneList held = s.ArcanePoints > 0 ? ArcaneList::Vertus : ArcaneList::Travers;
                TakeArcane(s, dice.Coin() ? ArcaneList::Vertus : ArcaneList::Travers, dice.Below(kArcanaCount), host);
                TakeArcane(s, held, before.ArcaneIndex, host);
            } else {
                TakeArcane(s, dice.Coin() ? ArcaneList::Vertus : ArcaneList::Travers, dice.Below(kArcanaCount), host);
                TakeNoArcane(s, host);
                // Index and points mean something only while an arcane is held; Aucune resets them.
                expected.ArcaneIndex = -1;
                expected.ArcanePoints = 0;
            }
            changed = true;
            compare(expected, s);
            break;
        }
        case kLanguage: {
            const int entry = kFirstLanguage + dice.Below(kLastLanguage);
            if (IsSet(s.LanguageTab[entry].Known)) {
                if (IsSet(s.LanguageTab[entry].ReadWrite)) break;
                ClickReadWrite(s, entry, true, host);
                changed = true;
                ClickReadWrite(s, entry, false, host);
            } else {
                ClickLanguage(s, entry, true, host);
                if (dice.Coin()) ClickReadWrite(s, entry, true, host);
                changed = IsSet(s.LanguageTab[entry].Known);
                ClickLanguage(s, entry, false, host);
            }
            compare(expected, s);
            break;
        }
    }
    if (changed) ++tally.bought[kind];
}

// ---------------------------------------------------------------------------------------------

// A fresh character for each choice of the start-up window, made once: reading the full-capacity
// rules file takes most of a case's time.
class FreshCharacters {
public:
    explicit FreshCharacters(std::string rules) : rules_(std::move(rules)) {}

    const CharacterState& For(const NewChoices& choices) {
        const int key = (*choices.Nation * 2 + (choices.IsPC ? 1 : 0)) * 4 + (choices.IsPC ? 0 : choices.BudgetOption);
        auto [it, added] = made_.try_emplace(key);
        if (added) {
            const RulesReport report = NewCharacter(it->second, choices, rules_);
            EXPECT_TRUE(report.Ok()) << report.MessageText();
        }
        return it->second;
    }
    const std::string& Rules() const { return rules_; }

private:
    std::string rules_;
    std::map<int, CharacterState> made_;
};

// Mostly a copy of the fresh character; now and then a real New over the character the previous
// case left, which must give the same character: New keeps only the arcane index and points,
// which count only while an arcane is held.
void StartCharacter(Dice& dice, FreshCharacters& news, CharacterState& s) {
    const NewChoices choices = RandomChoices(dice);
    const CharacterState& fresh = news.For(choices);
    if (!dice.OneIn(40)) {
        s = fresh;
        return;
    }
    const RulesReport report = NewCharacter(s, choices, news.Rules());
    ASSERT_TRUE(report.Ok()) << report.MessageText();
    CharacterState expected = fresh;
    expected.ArcaneIndex = s.ArcaneIndex;
    expected.ArcanePoints = s.ArcanePoints;
    ASSERT_TRUE(s == expected) << "New over a used character: " << Differences(expected, s, "fresh", "New");
}

struct RulesCase {
    const char* name;
    std::string (*path)();
    friend void PrintTo(const RulesCase& c, std::ostream* os) { *os << c.name; }
};

class RandomCharacters : public ::testing::TestWithParam<RulesCase> {};

TEST_P(RandomCharacters, SaveLoadExportAndBuyThenDropHold) {
    const std::uint64_t seed = RunSeed();
    const std::uint64_t cases = CaseCount(3000, 600);
    const std::uint64_t only = EnvNumber("CORSAVIA_CASE", ~0ull);
    const std::string rules = GetParam().path();
    Tally tally;
    std::uint64_t roundTrips = 0;
    const auto start = std::chrono::steady_clock::now();

    FreshCharacters news(rules);
    CharacterState s;
    // A case starts from what the one before it left (New keeps a few values), so a replay of
    // case K runs the cases before it too, and stops there.
    const std::uint64_t last = only != ~0ull ? std::min(only + 1, cases) : cases;
    for (std::uint64_t index = 0; index < last && !HasFailure(); ++index) {
        std::mt19937_64 engine = CaseEngine(seed, index);
        Dice dice(engine);
        SCOPED_TRACE(Replay(seed, index) + " (" + GetParam().name + ")");

        StartCharacter(dice, news, s);
        const int steps = dice.OneIn(10) ? dice.Below(400) : dice.Below(80);
        for (int i = 0; i < steps; ++i) RandomStep(dice, s);
        const SheetTexts texts = RandomTexts(dice, s);

        ExpectRoundTrip(s, texts);
        ++roundTrips;
        ExpectBuyThenDrop(dice, s, tally);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "[          ] " << GetParam().name << ": " << roundTrips << " round trips and " << tally.Total()
              << " buy-then-drop cases in " << seconds << " s" << std::endl;
    if (only != ~0ull || HasFailure()) return;
    // The walk must really have bought things of every kind, or the property proves little.
    for (int kind = 0; kind < kPurchases; ++kind) {
        EXPECT_GT(tally.bought[kind], static_cast<int>(cases / 40)) << kPurchaseNames[kind];
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, RandomCharacters,
                         ::testing::Values(RulesCase{"shipped", ShippedRulesPath},
                                           RulesCase{"full_capacity", FullCapacityRulesPath}),
                         [](const ::testing::TestParamInfo<RulesCase>& info) { return std::string(info.param.name); });

// The full-capacity file really is full, or its cases would not reach the limits of the format.
TEST(RandomCharacters, FullCapacityRulesFillEveryTable) {
    CharacterState s;
    const RulesReport report = NewCharacter(s, NewChoices{0, false, 3}, FullCapacityRulesPath());
    ASSERT_TRUE(report.Ok()) << report.MessageText();
    EXPECT_EQ(s.SkillUpper, kSkillCapacity - 1);
    EXPECT_EQ(s.KnackCount, kKnackCapacity);
    EXPECT_EQ(s.SchoolUpper, kSchoolCapacity - 1);
    for (int k = 0; k <= s.SkillUpper; ++k) EXPECT_EQ(s.SkillTab[k].KnackUpper, kSkillSlotCapacity - 1) << k;
}

}  // namespace
}  // namespace corsavia::reliability
