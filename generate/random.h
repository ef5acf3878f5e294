#pragma once
// The random numbers of the character generator: xoshiro256** seeded through SplitMix64, with
// our own reduction to a range. Both are defined bit for bit by their published algorithms, so
// one seed draws the same numbers with any compiler and standard library, which is what makes a
// generated character reproducible from its seed. The library's distributions are not: their
// algorithms are left to each implementation.

#include <array>
#include <cstdint>

namespace corsavia {

class RandomSource {
public:
    explicit RandomSource(std::uint64_t seed);

    std::uint64_t Next();
    // Uniform in 0..bound-1 for bound >= 1 (0 for a bound of 0), without the bias of a plain
    // modulo: draws that fall in the short last stretch of the 64-bit range are drawn again.
    std::uint64_t Below(std::uint64_t bound);

private:
    std::array<std::uint64_t, 4> s_{};
};

// One step of SplitMix64: a well-mixed number from `state`, which it advances.
std::uint64_t SplitMix64(std::uint64_t& state);

// A seed from the system's entropy (getrandom, or /dev/urandom), for a batch asked for without
// one; false when neither can be read.
bool DrawSystemSeed(std::uint64_t& seed);

}  // namespace corsavia
