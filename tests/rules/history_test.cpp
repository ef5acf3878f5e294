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

#include "tests/support/full_character.h"
#include "model/history.h"
#include "rules/rules.h"
#include "rules/scripted_host.h"
#include "rules/steps.h"
#include "rules_test_support.h"
#include "random_clicks.h"
#include "support/state_differences.h"

namespace corsavia::testing {
namespace {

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

INSTANTIATE_TEST_SUITE_P(Rules, RandomHistory,
                         ::testing::Values(RulesCase{"Shipped", std::string(CORSAVIA_DATA_DIR) + "/corsavia.ini",
                                                     NewChoices{3, true, 1}, 4000},
                                           RulesCase{"FullCapacity", bench::FullCapacityRulesPath(),
                                                     NewChoices{0, false, 3}, 2500}),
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
    EXPECT_TRUE(testing::Same(before, after));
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

}  // namespace
}  // namespace corsavia::testing
