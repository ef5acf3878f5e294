#include "generate/random.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace corsavia {

namespace {

constexpr std::uint64_t RotateLeft(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

std::uint64_t SplitMix64(std::uint64_t& state) {
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

RandomSource::RandomSource(std::uint64_t seed) {
    // SplitMix64 never gives four zeros in a row, the one state xoshiro cannot leave.
    std::uint64_t state = seed;
    for (std::uint64_t& word : s_) word = SplitMix64(state);
}

std::uint64_t RandomSource::Next() {
    const std::uint64_t result = RotateLeft(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = RotateLeft(s_[3], 45);
    return result;
}

std::uint64_t RandomSource::Below(std::uint64_t bound) {
    if (bound == 0) return 0;
    // 2^64 mod bound: the draws below it are the ones a modulo would favour.
    const std::uint64_t threshold = (0 - bound) % bound;
    while (true) {
        const std::uint64_t r = Next();
        if (r >= threshold) return r % bound;
    }
}

namespace {

// Fills `bytes` from `source` (a read of at most `size` bytes: getrandom or read), going on after
// short reads and interruptions; false when the source gives out first.
template <typename Source>
bool FillFrom(unsigned char* bytes, std::size_t size, Source source) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = source(bytes + got, size - got);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

bool DrawSystemSeed(std::uint64_t& seed) {
    std::uint64_t value = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(&value);
    if (!FillFrom(bytes, sizeof value, [](unsigned char* at, std::size_t n) { return ::getrandom(at, n, 0); })) {
        const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) return false;
        const bool filled =
            FillFrom(bytes, sizeof value, [fd](unsigned char* at, std::size_t n) { return ::read(fd, at, n); });
        ::close(fd);
        if (!filled) return false;
    }
    seed = value;
    return true;
}

}  // namespace corsavia
