// The undo history on real characters: thousands of random clicks with undos and redos mixed in,
// on the shipped and the full-capacity rules, every undo checked against the character before its
// step and every redo against the one after; undoing everything gives the fresh character back;
// the memory a long history takes on the largest character.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/full_character.h"
#include "model/history.h"
#include "rules/rules.h"
#include "rules/scripted_host.h"
#include "rules/steps.h"
#include "rules_test_support.h"
#include "support/state_differences.h"

namespace corsavia::testing {
namespace {

// CORSAVIA_SEED replays a failing run; otherwise the seed is fixed and printed, so that a run is
// repeatable without depending on the clock.
std::uint64_t Seed() {
    const char* text = std::getenv("CORSAVIA_SEED");
    const std::uint64_t seed = text != nullptr ? std::strtoull(text, nullptr, 10) : 20261221;
    std::printf("history seed: %llu (set CORSAVIA_SEED to replay another)\n", static_cast<unsigned long long>(seed));
    return seed;
}

class Clicker {
public:
    explicit Clicker(std::uint64_t seed) : engine_(seed) {}

    int Below(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(engine_); }
    bool OneIn(int n) { return Below(n) == 0; }

    // One enabled click of the sheet on `c`, as the windows play it; returns the step's name.
    std::string Click(Character& c) {
        CharacterState& s = c.State;
        // Asks nothing: the messages of a refused click are not this test's business.
        ScriptedHost quiet;
        const int skill = Below(s.SkillUpper + 1);
        const int advantage = Below(s.AdvantageUpper + 1);
        const int option = Below(s.AdvantageTab[advantage].OptUpper + 1);
        const int school = Below(s.SchoolUpper + 1);
        switch (Below(16)) {
            case 0: {
                const int t = Below(kTraitCount);
                const std::string name = StepName(s, StepKind::RaiseTrait, t);
                RaiseTrait(s, t, quiet);
                return name;
            }
            case 1: {
                const int t = Below(kTraitCount);
                const std::string name = StepName(s, StepKind::LowerTrait, t);
                LowerTrait(s, t, quiet);
                return name;
            }
            case 2:
            case 3: {
                if (!CanBuySkill(s, skill)) return {};
                ScriptedHost host(Picks(s, skill));
                const std::string name = StepName(s, StepKind::BuySkill, skill);
                BuySkill(s, skill, host);
                return name;
            }
            case 4: {
                if (!CanDropSkill(s, skill)) return {};
                const std::string name = StepName(s, StepKind::DropSkill, skill);
                DropSkill(s, skill, quiet);
                return name;
            }
            case 5:
            case 6: {
                const int slot = Below(s.SkillTab[skill].KnackUpper + 1);
                const bool up = !OneIn(3);
                const std::string name = StepName(s, up ? StepKind::RaiseKnack : StepKind::LowerKnack, skill, slot);
                up ? RaiseKnack(s, skill, slot, quiet) : LowerKnack(s, skill, slot, quiet);
                return name;
            }
            case 7: {
                if (!CanBuyAdvantage(s, advantage, option)) return {};
                ScriptedHost host;
                const std::string name = StepName(s, StepKind::BuyAdvantage, advantage, option);
                BuyAdvantageChecked(s, advantage, option, host);
                return name;
            }
            case 8: {
                if (!CanDropAdvantage(s, advantage, option)) return {};
                const std::string name = StepName(s, StepKind::DropAdvantage, advantage, option);
                DropAdvantage(s, advantage, option, quiet);
                return name;
            }
            case 9: {
                if (!CanBuySchool(s, school)) return {};
                const SchoolRec& rec = s.SchoolTab[school];
                std::vector<std::string> picks = Picks(s, rec.SkillIdx[0]);
                for (const std::string& pick : Picks(s, rec.SkillIdx[1])) picks.push_back(pick);
                ScriptedHost host(picks);
                const std::string name = StepName(s, StepKind::BuySchool, school);
                BuySchool(s, school, host);
                return name;
            }
            case 10: {
                if (CanDropSchool(s, school) && OneIn(2)) {
                    const std::string name = StepName(s, StepKind::DropSchool, school);
                    DropSchool(s, school, quiet);
                    return name;
                }
                const int slot = Below(kSchoolKnackSlots);
                const std::string name = StepName(s, StepKind::RaiseSchoolKnack, school, slot);
                RaiseSchoolKnack(s, school, slot, quiet);
                return name;
            }
            case 11: {
                ScriptedHost host;
                if (CanBuySorcery(s)) {
                    const int blood = Below(3);
                    const std::string name = StepName(s, StepKind::BuySorcery, blood);
                    BuySorcery(s, blood, host);
                    return name;
                }
                DropSorcery(s, quiet);
                return StepName(s, StepKind::DropSorcery);
            }
            case 12: {
                if (OneIn(4)) {
                    TakeNoArcane(s, quiet);
                    c.Arcane.clear();
                    return StepName(s, StepKind::TakeNoArcane);
                }
                const ArcaneList list = OneIn(2) ? ArcaneList::Vertus : ArcaneList::Travers;
                const int row = Below(kArcanaCount);
                const std::string name = StepName(s, ArcaneStep(list), row);
                c.Arcane = TakeArcane(s, list, row, quiet);
                return name;
            }
            case 13:
            case 14: {
                const int entry = kFirstLanguage + Below(kLastLanguage);
                const bool ticked = !LanguageBoxTicked(s, entry);
                const std::string name =
                    StepName(s, ticked ? StepKind::LearnLanguage : StepKind::ForgetLanguage, entry);
                ClickLanguage(s, entry, ticked, quiet);
                return name;
            }
            default: {
                const int entry = kFirstLanguage + Below(kLastLanguage);
                const bool ticked = !ReadWriteBoxTicked(s, entry);
                if (!CanTickReadWrite(s, entry, ticked)) return {};
                const std::string name =
                    StepName(s, ticked ? StepKind::ReadWriteLanguage : StepKind::NoReadWriteLanguage, entry);
                ClickReadWrite(s, entry, ticked, quiet);
                return name;
            }
        }
    }

private:
    // Double-clicks in the knack picker: mostly the skill's own knacks, now and then a close.
    std::vector<std::string> Picks(const CharacterState& s, int skill) {
        std::vector<std::string> picks;
        if (skill < 0 || skill > s.SkillUpper) return picks;
        const SkillRec& rec = s.SkillTab[skill];
        for (int n = Below(4); n > 0; --n) {
            if (OneIn(10) || rec.KnackUpper < 0) {
                picks.push_back(ScriptedHost::kClosePicker);
            } else {
                picks.push_back(s.KnackTab[rec.KnackIdx[Below(rec.KnackUpper + 1)]].Name.Trimmed());
            }
        }
        return picks;
    }

    std::mt19937_64 engine_;
};

struct RulesCase {
    const char* name;
    std::string path;
    NewChoices choices;
    int clicks;
    friend void PrintTo(const RulesCase& c, std::ostream* os) { *os << c.name; }
};

Character Fresh(const RulesCase& rules) {
    Character c;
    const RulesReport report = NewCharacter(c.State, rules.choices, rules.path);
    EXPECT_TRUE(report.Ok()) << report.MessageText();
    return c;
}

class RandomHistory : public ::testing::TestWithParam<RulesCase> {};

// The history against a plain list of every character the user went through.
TEST_P(RandomHistory, UndoGivesTheCharacterBeforeEachStepAndRedoTheOneAfter) {
    Clicker clicker(Seed());
    Character c = Fresh(GetParam());
    c.Name = "Ines";
    History history;
    std::vector<Character> timeline{c};
    std::size_t at = 0;
    int undos = 0;
    int redos = 0;
    for (int i = 0; i < GetParam().clicks; ++i) {
        const int what = clicker.Below(10);
        if (what < 2) {
            ASSERT_EQ(history.CanUndo(), at > 0);
            if (!history.Undo(c)) continue;
            --at;
            ++undos;
            ASSERT_TRUE(c == timeline[at]) << "undo " << i << ": " << Differences(timeline[at], c);
        } else if (what < 3) {
            ASSERT_EQ(history.CanRedo(), at + 1 < timeline.size());
            if (!history.Redo(c)) continue;
            ++at;
            ++redos;
            ASSERT_TRUE(c == timeline[at]) << "redo " << i << ": " << Differences(timeline[at], c);
        } else {
            const Character before = c;
            const std::string name = clicker.Click(c);
            const bool changed = !(c == before);
            ASSERT_EQ(history.Record(before, c, name), changed) << name;
            if (!changed) continue;
            ASSERT_EQ(history.UndoName(), name);
            ASSERT_FALSE(history.CanRedo());
            timeline.resize(at + 1);
            timeline.push_back(c);
            ++at;
        }
    }
    EXPECT_GT(undos, GetParam().clicks / 10);
    EXPECT_GT(redos, GetParam().clicks / 40);

    // Everything undone: the fresh character of New, its name box as it was typed.
    while (history.Undo(c)) {
    }
    EXPECT_TRUE(c == timeline.front()) << Differences(timeline.front(), c);
    Character fresh = Fresh(GetParam());
    fresh.Name = "Ines";
    EXPECT_TRUE(c == fresh) << Differences(fresh, c);
    // And everything redone: the last character.
    while (history.Redo(c)) {
    }
    EXPECT_TRUE(c == timeline.back()) << Differences(timeline.back(), c);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, RandomHistory,
    ::testing::Values(RulesCase{"Shipped", std::string(CORSAVIA_DATA_DIR) + "/corsavia.ini", NewChoices{3, true, 1}, 4000},
                      RulesCase{"FullCapacity", bench::FullCapacityRulesPath(), NewChoices{0, false, 3}, 2500}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(History, AnActionThatChangesNothingIsNoStep) {
    Character c;
    StartCharacter(c.State, Pc(1));
    History history;
    const Character before = c;
    ScriptedHost host;
    EXPECT_FALSE(BuySorcery(c.State, 0, host));  // no sorcery in Solmera
    EXPECT_FALSE(history.Record(before, c, "buy sorcery Full Blooded"));
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(history.UndoName(), "");
    EXPECT_EQ(history.Size(), 0u);
}

// Two characters equal member by member are one character, whatever lies in the padding between
// a record's members; a real change beside such bytes is still a step, and undone exactly.
TEST(History, BytesBetweenMembersMakeNoStep) {
    Character c;
    StartCharacter(c.State, Pc(1));
    const std::size_t kindEnd = offsetof(SkillRec, Kind) + sizeof(SkillRec::Kind);
    ASSERT_LT(kindEnd, offsetof(SkillRec, BuyMode)) << "a skill record has no padding to poke";
    const Character before = c;
    Character after = c;
    char* gap = reinterpret_cast<char*>(&after.State.SkillTab[0]) + kindEnd;
    *gap = static_cast<char>(*gap ^ 0x5A);
    ASSERT_EQ(before, after);
    History history;
    EXPECT_FALSE(history.Record(before, after, "nothing"));
    EXPECT_EQ(history.Size(), 0u);

    after.State.SkillTab[0].Cost = static_cast<std::int16_t>(after.State.SkillTab[0].Cost + 1);
    ASSERT_TRUE(history.Record(before, after, "cost"));
    ASSERT_TRUE(history.Undo(after));
    EXPECT_EQ(after, before);
}

TEST(History, ANewStepAfterAnUndoForgetsWhatCouldBeRedone) {
    Character c;
    StartCharacter(c.State, Pc(0));
    History history;
    ScriptedHost quiet;
    auto step = [&](StepKind kind, int trait) {
        const Character before = c;
        const std::string name = StepName(c.State, kind, trait);
        kind == StepKind::RaiseTrait ? RaiseTrait(c.State, trait, quiet) : LowerTrait(c.State, trait, quiet);
        return history.Record(before, c, name);
    };
    ASSERT_TRUE(step(StepKind::RaiseTrait, 0));
    ASSERT_TRUE(step(StepKind::RaiseTrait, 1));
    EXPECT_EQ(history.UndoName(), "raise Finesse");
    ASSERT_TRUE(history.Undo(c));
    EXPECT_EQ(history.UndoName(), "raise Brawn");
    EXPECT_EQ(history.RedoName(), "raise Finesse");
    ASSERT_TRUE(step(StepKind::RaiseTrait, 4));
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.RedoName(), "");
    EXPECT_EQ(history.Size(), 2u);
    EXPECT_EQ(c.State.CaracValue[1], 1);
    ASSERT_TRUE(history.Undo(c));
    ASSERT_TRUE(history.Undo(c));
    EXPECT_FALSE(history.Undo(c));
    EXPECT_EQ(c.State.Points, 100);

    history.Clear();
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
}

// The name box keeps its own undo; a history step does not take back a name typed after it.
TEST(History, UndoLeavesTextsTypedSinceTheStep) {
    Character c;
    StartCharacter(c.State, Pc(3));
    History history;
    Character before = c;
    ScriptedHost quiet;
    c.Arcane = TakeArcane(c.State, ArcaneList::Vertus, 10, quiet);
    ASSERT_TRUE(history.Record(before, c, StepName(before.State, StepKind::TakeVirtue, 10)));
    EXPECT_EQ(history.UndoName(), "take virtue Fortunate");
    c.Name = "Typed later";
    ASSERT_TRUE(history.Undo(c));
    EXPECT_EQ(c.Name, "Typed later");
    EXPECT_EQ(c.Arcane, "");
    EXPECT_EQ(c.State.Points, 100);
    ASSERT_TRUE(history.Redo(c));
    EXPECT_EQ(c.Arcane, before.State.VertusTab[10].Raw());
    EXPECT_EQ(c.State.Points, 90);
}

TEST(StepName, NamesWhatTheSheetShows) {
    Character c;
    StartCharacter(c.State, Pc(3));
    const CharacterState& s = c.State;
    const int salon = SkillNamed(s, "Salon Manners");
    const int commision = AdvantageNamed(s, "Commision");
    EXPECT_EQ(StepName(s, StepKind::BuySkill, salon), "buy skill Salon Manners");
    EXPECT_EQ(StepName(s, StepKind::LowerKnack, salon, SlotOf(s, "Salon Manners", "Bowing")), "lower knack Bowing");
    EXPECT_EQ(StepName(s, StepKind::BuyAdvantage, commision, 1),
              "buy advantage Commision: " + s.AdvantageTab[commision].Opt[1].Text.Trimmed());
    EXPECT_EQ(StepName(s, StepKind::BuySorcery, 2), "buy sorcery Half Blood");
    EXPECT_EQ(StepName(s, StepKind::TakeHubris, 0), "take hubris Rash");
    EXPECT_EQ(StepName(s, StepKind::LearnLanguage, 2), "learn language Solmera");
    EXPECT_EQ(StepName(s, StepKind::NoReadWriteLanguage, 2), "stop reading and writing Solmera");
    EXPECT_EQ(StepName(s, StepKind::DropSkill, 99), "drop skill ?");
}

// A thousand random steps on the largest character: the history keeps what changed, not copies
// of a 45 KB state.
TEST(History, AThousandStepsOnTheFullCharacterTakeAtMostFourKibEach) {
    Character c;
    const SheetTexts texts = bench::BuildFullCharacter(c.State);
    c.Name = texts.Name;
    c.Player = texts.Player;
    c.Arcane = texts.Arcane;
    const Character start = c;
    Clicker clicker(Seed());
    History history;
    while (history.Size() < 1000) {
        const Character before = c;
        history.Record(before, c, clicker.Click(c));
    }
    const double perStep = static_cast<double>(history.MemoryBytes()) / static_cast<double>(history.Size());
    std::printf("history of 1000 steps on the full-capacity character: %zu bytes, %.0f per step\n",
                history.MemoryBytes(), perStep);
    EXPECT_LE(perStep, 4096.0);
    // The memory counted is the whole history: it gives back the character it started from.
    while (history.Undo(c)) {
    }
    EXPECT_TRUE(c == start) << Differences(start, c);
}

// What the sheet enables is exactly what changes the character.
TEST(CanClick, ThePredicatesSayWhetherTheButtonWouldChangeTheCharacter) {
    Clicker clicker(Seed());
    Character c;
    StartCharacter(c.State, Npc(0, 3));
    for (int i = 0; i < 400; ++i) {
        clicker.Click(c);
        const CharacterState& s = c.State;
        ScriptedHost quiet;
        for (int k = 0; k <= s.SkillUpper; ++k) {
            CharacterState drop = s;
            DropSkill(drop, k, quiet);
            ASSERT_EQ(CanDropSkill(s, k), !(drop == s)) << k;
            ASSERT_EQ(CanBuySkill(s, k), !IsSet(s.SkillTab[k].Bought));
        }
        for (int k = 0; k <= s.SchoolUpper; ++k) {
            CharacterState drop = s;
            DropSchool(drop, k, quiet);
            ASSERT_EQ(CanDropSchool(s, k), !(drop == s)) << k;
            CharacterState buy = s;
            ScriptedHost host;
            BuySchool(buy, k, host);
            ASSERT_EQ(CanBuySchool(s, k), !(buy == s)) << k;
        }
        for (int a = 0; a <= s.AdvantageUpper; ++a) {
            for (int o = 0; o <= s.AdvantageTab[a].OptUpper; ++o) {
                CharacterState buy = s;
                BuyAdvantage(buy, a, o, quiet);
                ASSERT_EQ(CanBuyAdvantage(s, a, o), !(buy == s)) << a << "/" << o;
                CharacterState drop = s;
                DropAdvantage(drop, a, o, quiet);
                ASSERT_EQ(CanDropAdvantage(s, a, o), !(drop == s)) << a << "/" << o;
            }
        }
        CharacterState noMagic = s;
        DropSorcery(noMagic, quiet);
        ASSERT_EQ(CanDropSorcery(s), !(noMagic == s));
        CharacterState magic = s;
        ScriptedHost host;
        ASSERT_EQ(CanBuySorcery(s), BuySorcery(magic, 2, host));
    }
}

}  // namespace
}  // namespace corsavia::testing
