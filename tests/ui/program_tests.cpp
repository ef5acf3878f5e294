// The built windowed program run as a child process, for what only its main shows.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace {

// The signals `pid` ignores, from the SigIgn line of /proc/PID/status.
std::optional<unsigned long long> IgnoredSignals(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigIgn:", 0) == 0) return std::strtoull(line.c_str() + 7, nullptr, 16);
    }
    return std::nullopt;
}

// Save and Export past a file-size limit (ulimit -f) must fail with "File too large", not end
// the program and lose the character: main ignores SIGXFSZ before anything else.
TEST(Program, IgnoresTheFileSizeSignal) {
    const unsigned long long xfsz = 1ull << (SIGXFSZ - 1);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0) << std::strerror(errno);
    if (child == 0) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::execl(CORSAVIA_GUI, CORSAVIA_GUI, static_cast<char*>(nullptr));
        ::_exit(126);
    }
    // The child runs until it is told to stop; the mask is looked at until main has set it
    // (or, should it never be, for a minute).
    bool ignored = false;
    int status = 0;
    bool ended = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!ignored && !ended && std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(child, &status, WNOHANG) == child) {
            ended = true;
            break;
        }
        // Before exec the child is a copy of this test, which does not ignore the signal.
        const auto mask = IgnoredSignals(child);
        ignored = mask && (*mask & xfsz) != 0;
        if (!ignored) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    EXPECT_FALSE(ended) << "the program ended by itself, status " << status;
    EXPECT_TRUE(ignored) << "SIGXFSZ is not ignored";
}

}  // namespace
