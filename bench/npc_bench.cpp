// The random character generator: one character on the largest budget (400 points) by the
// shipped rules and profiles, and `corsavia-cli npc --count 1000` beside writing the same 1,000
// save files with the same writer, so that what the generation adds to the batch shows.
// Files go to fresh folders under the temporary folder ($TMPDIR or /tmp).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "files/atomic_file.h"
#include "files/save_file.h"
#include "generate/generator.h"

namespace corsavia::bench {
namespace {

const std::string kData = CORSAVIA_DATA_DIR;
constexpr int kBatch = 1000;

const ProfileBook& Book() {
    static const ProfileBook book = [] {
        ProfileBook b;
        ProfileError error;
        if (!LoadProfileFile(ProfileFilePath(kData), b, error)) {
            std::fprintf(stderr, "%s\n", error.MessageText().c_str());
            std::exit(2);
        }
        return b;
    }();
    return book;
}

std::string FreshFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corsavia-npc-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(2);
    }
    return pattern;
}

// Any nation and any profile, a new seed each time: the spread of characters a batch makes.
void BM_GenerateOne(benchmark::State& st) {
    std::uint64_t seed = 1;
    for (auto _ : st) {
        std::set<std::string> used;
        NpcResult result;
        NpcFailure failure;
        if (!GenerateCharacter(NpcRequest{std::nullopt, false, 3, std::nullopt, seed++}, Book(),
                               kData + "/corsavia.ini", used, result, failure)) {
            st.SkipWithError(failure.What.c_str());
            break;
        }
        benchmark::DoNotOptimize(result.Made.State.Points);
    }
}
BENCHMARK(BM_GenerateOne)->Unit(benchmark::kMillisecond);

void BM_NpcCommand1000(benchmark::State& st) {
    cli::CliOptions options;
    options.RulesPath = kData + "/corsavia.ini";
    options.DataFolder = kData;
    for (auto _ : st) {
        st.PauseTiming();
        const std::string folder = FreshFolder();
        st.ResumeTiming();
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        const int status =
            cli::RunCli({"npc", "--npc", "400", "--seed", "1", "--count", std::to_string(kBatch), "--out", folder}, in,
                        out, err, options);
        st.PauseTiming();
        if (status != 0) st.SkipWithError(err.str().c_str());
        std::filesystem::remove_all(folder);
        st.ResumeTiming();
    }
}
BENCHMARK(BM_NpcCommand1000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same thousand characters' files, made beforehand, written under the same names by the same
// no-replace writer.
void BM_Write1000(benchmark::State& st) {
    std::vector<std::pair<std::string, std::string>> files;
    std::set<std::string> used;
    for (int n = 0; n < kBatch; ++n) {
        NpcResult result;
        NpcFailure failure;
        GenerateCharacter(NpcRequest{std::nullopt, false, 3, std::nullopt, 1u + static_cast<unsigned>(n)}, Book(),
                          kData + "/corsavia.ini", used, result, failure);
        std::string bytes;
        FileError error;
        WriteSaveBytes(result.Made, bytes, error);
        files.emplace_back(result.Made.Name + ".sav", std::move(bytes));
    }
    for (auto _ : st) {
        st.PauseTiming();
        const std::string folder = FreshFolder();
        st.ResumeTiming();
        for (const auto& [name, bytes] : files) {
            std::string error;
            if (WriteNewFileNoReplace(folder + "/" + name, bytes, error) != NewFileOutcome::Written) {
                st.SkipWithError(error.c_str());
                break;
            }
        }
        st.PauseTiming();
        std::filesystem::remove_all(folder);
        st.ResumeTiming();
    }
}
BENCHMARK(BM_Write1000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace corsavia::bench

BENCHMARK_MAIN();
