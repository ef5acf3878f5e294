#include "generate/random.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace corsavia {
namespace {

// The outputs of the published algorithms, worked out apart from this code: a change of the
// numbers drawn from a seed changes every character made from it.
TEST(RandomSource, SplitMixFirstOutputIsThePublishedOne) {
    std::uint64_t state = 0;
    EXPECT_EQ(SplitMix64(state), 0xE220A8397B1DCDAFull);
}

TEST(RandomSource, DrawsTheSameNumbersFromASeedEverywhere) {
    struct Case {
        std::uint64_t seed;
        std::array<std::uint64_t, 3> first;
    };
    const std::vector<Case> cases = {
        {0, {0x99EC5F36CB75F2B4ull, 0xBF6E1F784956452Aull, 0x1A5F849D4933E6E0ull}},
        {1, {0xB3F2AF6D0FC710C5ull, 0x853B559647364CEAull, 0x92F89756082A4514ull}},
        {20261221, {0xB40ED96E2508660Bull, 0xBA11D83A0E435715ull, 0x488F949EBDB4B2F6ull}},
        {UINT64_MAX, {0x8F5520D52A7EAD08ull, 0xC476A018CAA1802Dull, 0x81DE31C0D260469Eull}},
    };
    for (const Case& c : cases) {
        RandomSource random(c.seed);
        for (std::uint64_t expected : c.first) EXPECT_EQ(random.Next(), expected) << "seed " << c.seed;
    }
}

TEST(RandomSource, BelowReducesWithoutTheLibrary) {
    RandomSource small(42);
    const std::vector<std::uint64_t> sevens = {2, 1, 5, 4, 4, 1, 2, 0, 5, 5};
    for (std::uint64_t expected : sevens) EXPECT_EQ(small.Below(7), expected);
    // Just past half the range, nearly half the draws fall in the stretch drawn again.
    RandomSource large(42);
    const std::vector<std::uint64_t> halves = {3321214725393783200ull, 7834202072327348384ull, 9072180941210541667ull};
    for (std::uint64_t expected : halves) EXPECT_EQ(large.Below((1ull << 63) + 1), expected);
}

TEST(RandomSource, BelowStaysInItsRangeAndReachesAllOfIt) {
    RandomSource random(7);
    EXPECT_EQ(random.Below(0), 0u);
    EXPECT_EQ(random.Below(1), 0u);
    std::array<int, 6> seen{};
    for (int i = 0; i < 600; ++i) {
        const std::uint64_t r = random.Below(6);
        ASSERT_LT(r, 6u);
        ++seen[r];
    }
    for (int count : seen) EXPECT_GT(count, 60);
}

TEST(RandomSource, SystemSeedsDiffer) {
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    ASSERT_TRUE(DrawSystemSeed(a));
    ASSERT_TRUE(DrawSystemSeed(b));
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace corsavia
