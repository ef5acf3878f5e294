// The core's heaviest work outside the files: reading the rules data (the shipped file and the
// full-capacity one), setting up a new character, and the sheet operations that walk the most
// records on the full-capacity character. Each sheet benchmark is a pair that leaves the
// character as it found it (drop then buy again, or buy then drop), so every iteration does the
// same work.

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>

#include "bench/full_character.h"
#include "model/catalogues.h"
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
    for (auto _ : st) {
        DropSchool(full.state, school, host);
        BuySchool(full.state, school, host);
        benchmark::DoNotOptimize(full.state.Points);
    }
    // Points drift by the fixed 3-point credit per school knack (its knacks cost 1 a rank under
    // Solmeran Education), so only the purchases are checked.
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

}  // namespace
}  // namespace corsavia::bench

BENCHMARK_MAIN();
