// A click as the sheet plays it through the editing session on the full-capacity character: the
// copy it plays on, the rule, the step recorded; and the prices the refresh asks of every button.

#include <benchmark/benchmark.h>

#include "tests/support/full_character.h"
#include "session/session.h"

namespace corsavia::bench {
namespace {

Session FullSession() {
    Character full;
    const SheetTexts texts = BuildFullCharacter(full.State);
    full.Name = texts.Name;
    full.Player = texts.Player;
    full.Arcane = texts.Arcane;
    Session session;
    session.Open(full, std::nullopt);
    return session;
}

// Drop and Buy of school 0, both skills going through the picker, as two steps of the history,
// then both undone: the school's knack credit would otherwise drift the points out of range.
void BM_PlaySchoolDropBuy(benchmark::State& st) {
    Session session = FullSession();
    PickLowestHost host(session.State());
    for (auto _ : st) {
        const PlayResult dropped = session.Play(Action{StepKind::DropSchool, 0, -1, {}}, host);
        const PlayResult bought = session.Play(Action{StepKind::BuySchool, 0, -1, {}}, host);
        if (dropped.Status != PlayStatus::Changed || bought.Status != PlayStatus::Changed) {
            st.SkipWithError(("the pair was not played: " + dropped.Reason + " / " + bought.Reason).c_str());
            break;
        }
        session.Undo();
        session.Undo();
    }
}
BENCHMARK(BM_PlaySchoolDropBuy)->Unit(benchmark::kMicrosecond);

// What the refresh of the sheet would ask for its tooltips: the price of Buy and Drop of the
// selected skill, school, advantage option and sorcery, of "+" and "-" on a trait and a knack.
void BM_PricesOfTheButtons(benchmark::State& st) {
    Session session = FullSession();
    const std::vector<Action> buttons = {
        {StepKind::RaiseTrait, 0},      {StepKind::LowerTrait, 0},       {StepKind::BuySkill, 3},
        {StepKind::DropSkill, 3},       {StepKind::RaiseKnack, 3, 0},    {StepKind::LowerKnack, 3, 0},
        {StepKind::BuySchool, 0},       {StepKind::DropSchool, 0},       {StepKind::RaiseSchoolKnack, 0, 1},
        {StepKind::BuyAdvantage, 0, 0}, {StepKind::DropAdvantage, 0, 0}, {StepKind::DropSorcery},
    };
    for (auto _ : st) {
        for (const Action& button : buttons) benchmark::DoNotOptimize(session.Price(button));
    }
}
BENCHMARK(BM_PricesOfTheButtons)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corsavia::bench

BENCHMARK_MAIN();
