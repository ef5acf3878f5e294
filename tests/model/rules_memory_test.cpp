// The rules reader's memory follows what it keeps (three fixed tables), not the size of the file:
// blank lines and empty items between records are read past, not collected. Its own program,
// because it counts every allocation through a replaced global operator new.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "model/catalogues.h"
#include "model/rules_file.h"

namespace {

std::size_t gLive = 0;
std::size_t gPeak = 0;

void* Allocate(std::size_t size) {
    // The size is kept before the block so that delete can take it off.
    void* block = std::malloc(size + alignof(std::max_align_t));
    if (block == nullptr) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    gLive += size;
    if (gLive > gPeak) gPeak = gLive;
    return static_cast<char*>(block) + alignof(std::max_align_t);
}

void Release(void* p) {
    if (p == nullptr) return;
    void* block = static_cast<char*>(p) - alignof(std::max_align_t);
    gLive -= *static_cast<std::size_t*>(block);
    std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

namespace corsavia {
namespace {

// The most the heap grows while the file is read.
std::size_t PeakWhileReading(const std::string& text, RulesReport& report) {
    CharacterState s;
    BuildNations(s);
    gPeak = gLive;
    const std::size_t before = gLive;
    report = ReadRulesText(s, text, "big.ini");
    return gPeak - before;
}

const std::string kSkill = "[SKILL]\nLamplighting\nC\n0\nTapers\nOils\n[AKNACK]\nSignal Fires\n\n";

TEST(RulesReaderMemory, DoesNotGrowWithWhatItSkips) {
    const std::string fillers[] = {std::string(200000, '\n'), std::string(200000, ','),
                                   std::string(50000, ';') + "\n" + std::string(50000, ' ') + "\n"};
    RulesReport report;
    const std::size_t small = PeakWhileReading(kSkill + kSkill, report);
    ASSERT_TRUE(report.Ok()) << report.MessageText();
    for (const std::string& filler : fillers) {
        const std::size_t big = PeakWhileReading(kSkill + filler + kSkill + filler, report);
        ASSERT_TRUE(report.Ok()) << report.MessageText();
        // The same two records with 200 kB between them: a few hundred bytes more at most, where
        // collecting the items would take megabytes.
        EXPECT_LE(big, small + 1024) << "small file: " << small << " bytes, with fillers: " << big;
    }
}

}  // namespace
}  // namespace corsavia
