// The core's heaviest work outside the files: reading the rules data (the shipped file and the
// full-capacity one), setting up a new character, and the sheet operations that walk the most
// records on the full-capacity character. Each sheet benchmark is a pair that leaves the
// character as it found it (drop then buy again, or buy then drop), so every iteration does the
// same work.

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <random>

#include "tests/support/full_character.h"
#include "model/catalogues.h"
#include "model/history.h"
#include "model/rules_file.h"
#include "rules/rules.h"

namespace corsavia::bench {
namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const std::string& PathFor(const benchmark::State& st) {
    static const std::string shipped = ShippedRulesPath();
    static const std::string full = FullCapacityRulesPath();
    return st.range(0) == 0 ? shipped : full;
}

void LabelFor(benchmark::State& st) { st.SetLabel(st.range(0) == 0 ? "shipped" : "full-capacity"); }

// The reader as New calls it: from the file on disk.
void BM_LoadRulesFile(benchmark::State& st) {
    CharacterState state;
    BuildNations(state);
    const std::string& path = PathFor(st);
    for (auto _ : st) {
        RulesReport report = LoadRulesFile(state, path);
        if (!report.Ok()) st.SkipWithError(report.MessageText().c_str());
        benchmark::DoNotOptimize(state.KnackCount);
    }
    st.SetBytesProcessed(st.iterations() * static_cast<int64_t>(ReadAll(path).size()));
    LabelFor(st);
}
BENCHMARK(BM_LoadRulesFile)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same without the file system: splitting and parsing only.
void BM_ReadRulesText(benchmark::State& st) {
    CharacterState state;
    BuildNations(state);
    const std::string bytes = ReadAll(PathFor(st));
    for (auto _ : st) {
        RulesReport report = ReadRulesText(state, bytes, "bench");
        if (!report.Ok()) st.SkipWithError(report.MessageText().c_str());
        benchmark::DoNotOptimize(state.KnackCount);
    }
    st.SetBytesProcessed(st.iterations() * static_cast<int64_t>(bytes.size()));
    LabelFor(st);
}
BENCHMARK(BM_ReadRulesText)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The New button's core: every catalogue rebuilt and the rules data read.
void BM_NewCharacter(benchmark::State& st) {
    CharacterState state;
    NewChoices choices;
    choices.Nation = 3;
    choices.IsPC = false;
    choices.BudgetOption = 3;
    const std::string& path = PathFor(st);
    for (auto _ : st) {
        RulesReport report = NewCharacter(state, choices, path);
        if (!report.Ok()) st.SkipWithError(report.MessageText().c_str());
        benchmark::DoNotOptimize(state.Points);
    }
    LabelFor(st);
}
BENCHMARK(BM_NewCharacter)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Building the whole full-capacity character: 51 skill purchases (34 through the picker), 13
// schools, every advantage option, traits, sorcery, languages and an arcane.
void BM_BuildFullCharacter(benchmark::State& st) {
    CharacterState state;
    for (auto _ : st) {
        SheetTexts texts = BuildFullCharacter(state);
        benchmark::DoNotOptimize(texts);
    }
}
BENCHMARK(BM_BuildFullCharacter)->Unit(benchmark::kMicrosecond);

struct FullCharacter {
    CharacterState state;
    SheetTexts texts;
    FullCharacter() { texts = BuildFullCharacter(state); }
};

// School drop and purchase with both its skills (buy modes 1 and 2, so the purchase goes through
// the picker twice), on school 0 of the full-capacity character.
void BM_DropBuySchool(benchmark::State& st) {
    FullCharacter full;
    PickLowestHost host(full.state);
    const int school = 0;
    const std::int16_t before = full.state.Points;
    for (auto _ : st) {
        DropSchool(full.state, school, host);
        BuySchool(full.state, school, host);
        benchmark::DoNotOptimize(full.state.Points);
        // Points drift by the fixed 3-point credit per school knack (its knacks cost 1 a rank
        // under Solmeran Education): left to drift over a long run they would leave the 16 bits
        // they are kept in, and the rules would refuse the pair.
        full.state.Points = before;
    }
    const SchoolRec& rec = full.state.SchoolTab[school];
    if (!IsSet(rec.Bought) || !IsSet(full.state.SkillTab[rec.SkillIdx[0]].Bought) ||
        !IsSet(full.state.SkillTab[rec.SkillIdx[1]].Bought) || !host.messages.empty()) {
        st.SkipWithError("the pair changed the character");
    }
}
BENCHMARK(BM_DropBuySchool)->Unit(benchmark::kMicrosecond);

// The advantages whose purchase walks tables: Solmeran Education walks every slot of every
// kind-"C" skill, Linguist every language. Held by the full character, so: drop, then buy.
void BM_DropBuyAdvantage(benchmark::State& st) {
    FullCharacter full;
    const char* name = st.range(0) == 0 ? "Solmeran Education" : "Linguist";
    const int a = AdvantageIndex(full.state, name);
    const std::int16_t before = full.state.Points;
    PickLowestHost host(full.state);
    for (auto _ : st) {
        DropAdvantage(full.state, a, 0, host);
        BuyAdvantage(full.state, a, 0, host);
        benchmark::DoNotOptimize(full.state.Points);
    }
    if (full.state.Points != before) st.SkipWithError("the pair changed the character");
    st.SetLabel(name);
}
BENCHMARK(BM_DropBuyAdvantage)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A skill drop (51 slots refunded) and its purchase again; skill 0 is bought by buy mode 0,
// skill 2 through the three-knack picker.
void BM_DropBuySkill(benchmark::State& st) {
    FullCharacter full;
    PickLowestHost host(full.state);
    const int skill = static_cast<int>(st.range(0));
    const std::int16_t before = full.state.Points;
    for (auto _ : st) {
        DropSkill(full.state, skill, host);
        BuySkill(full.state, skill, host);
        benchmark::DoNotOptimize(full.state.Points);
    }
    if (full.state.Points != before || !host.messages.empty()) st.SkipWithError("the pair changed the character");
    st.SetLabel("buy mode " + std::to_string(full.state.SkillTab[skill].BuyMode));
}
BENCHMARK(BM_DropBuySkill)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

// The rows a redraw of the sheet's lists asks the core for: every skill, school and advantage
// option row, and the 51 knack rows of one skill.
void BM_SheetRows(benchmark::State& st) {
    FullCharacter full;
    const CharacterState& s = full.state;
    for (auto _ : st) {
        std::size_t total = 0;
        for (int i = 0; i <= s.SkillUpper; ++i) total += SkillRow(s, i).size();
        for (int j = 0; j <= s.SkillTab[0].KnackUpper; ++j) total += KnackRow(s, 0, j).size();
        for (int c = 0; c <= s.SchoolUpper; ++c) total += SchoolRow(s, c).size();
        for (int a = 0; a <= s.AdvantageUpper; ++a) {
            for (int o = 0; o <= s.AdvantageTab[a].OptUpper; ++o) total += AdvantageOptionRow(s, a, o).size();
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_SheetRows)->Unit(benchmark::kMicrosecond);

// ---- The undo history ----

struct FullSheet {
    Character character;
    FullSheet() {
        const SheetTexts texts = BuildFullCharacter(character.State);
        character.Name = texts.Name;
        character.Player = texts.Player;
        character.Arcane = texts.Arcane;
    }
};

// What the history adds to a click: the copy of the character before it and the record of what
// changed. Measured on the step that changes the most, Solmeran Education dropped (every
// advanced knack of every civil skill repriced); Linguist for a small one.
void BM_RecordStep(benchmark::State& st) {
    FullSheet full;
    const char* name = st.range(0) == 0 ? "Solmeran Education" : "Linguist";
    const int a = AdvantageIndex(full.character.State, name);
    Character dropped = full.character;
    PickLowestHost host(dropped.State);
    DropAdvantage(dropped.State, a, 0, host);
    History history;
    for (auto _ : st) {
        const Character before = full.character;
        history.Record(before, dropped, "drop advantage");
        history.Clear();
    }
    st.SetLabel(name);
}
BENCHMARK(BM_RecordStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Undo and Redo of that largest step, in place.
void BM_UndoRedo(benchmark::State& st) {
    FullSheet full;
    const int a = AdvantageIndex(full.character.State, "Solmeran Education");
    History history;
    Character c = full.character;
    PickLowestHost host(c.State);
    DropAdvantage(c.State, a, 0, host);
    history.Record(full.character, c, "drop advantage Solmeran Education");
    for (auto _ : st) {
        history.Undo(c);
        history.Redo(c);
        benchmark::DoNotOptimize(c.State.Points);
    }
    if (c.State.Points == full.character.State.Points) st.SkipWithError("the step was not redone");
}
BENCHMARK(BM_UndoRedo)->Unit(benchmark::kMicrosecond);

// The memory a thousand random steps take on the full-capacity character: drops and purchases of
// skills, schools and advantage options, knack and trait steps. Reported as bytes per step.
void BM_ThousandStepHistory(benchmark::State& st) {
    FullSheet full;
    PickLowestHost host(full.character.State);
    std::size_t bytes = 0;
    for (auto _ : st) {
        std::mt19937 dice(1221);
        Character c = full.character;
        CharacterState& s = c.State;
        History history;
        auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(dice); };
        while (history.Size() < 1000) {
            const Character before = c;
            const int skill = below(s.SkillUpper + 1);
            const int adv = below(s.AdvantageUpper + 1);
            const int opt = below(s.AdvantageTab[adv].OptUpper + 1);
            const int school = below(s.SchoolUpper + 1);
            switch (below(8)) {
                case 0:
                    IsSet(s.SkillTab[skill].Bought) ? DropSkill(s, skill, host) : BuySkill(s, skill, host);
                    break;
                case 1:
                    IsSet(s.SchoolTab[school].Bought) ? void(DropSchool(s, school, host))
                                                      : void(BuySchool(s, school, host));
                    break;
                case 2:
                    IsSet(s.AdvantageTab[adv].Opt[opt].Bought) ? DropAdvantage(s, adv, opt, host)
                                                               : BuyAdvantage(s, adv, opt, host);
                    break;
                case 3:
                    LowerKnack(s, skill, below(s.SkillTab[skill].KnackUpper + 1), host);
                    break;
                case 4:
                    RaiseKnack(s, skill, below(s.SkillTab[skill].KnackUpper + 1), host);
                    break;
                case 5:
                    LowerTrait(s, below(kTraitCount), host);
                    break;
                case 6:
                    RaiseTrait(s, below(kTraitCount), host);
                    break;
                default:
                    ClickLanguage(s, 1 + below(11), below(2) == 0, host);
                    break;
            }
            history.Record(before, c, "step");
        }
        bytes = history.MemoryBytes();
        benchmark::DoNotOptimize(bytes);
    }
    st.counters["bytes_per_step"] = static_cast<double>(bytes) / 1000.0;
}
BENCHMARK(BM_ThousandStepHistory)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corsavia::bench

BENCHMARK_MAIN();
