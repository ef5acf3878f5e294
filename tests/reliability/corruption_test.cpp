// Damaged files, byte by byte: every position of a real save file and of the shipped rules data
// file changed to each of a few telling bytes (a double quote, a comma, a digit, a carriage
// return, a line feed, code 0, a high Windows-1252 letter), and every truncation of both. Each
// damaged file either reads, and then the character it gives saves and loads back unchanged, or
// is refused with a message that names a line of the file, and the character in memory is then
// exactly the one it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "reliability_support.h"

namespace corsavia::reliability {
namespace {

// Lines of a file as the readers count them: CRLF, LF and CR each end one.
int LinesIn(std::string_view bytes) {
    int lines = 1;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))) ++lines;
    }
    return lines;
}

// A character in the middle of being built, with purchases of every kind, so that a reader that
// touched any of it is seen.
CharacterState LiveCharacter() {
    std::mt19937_64 engine(2024);
    Dice dice(engine);
    CharacterState s;
    const RulesReport report = NewCharacter(s, NewChoices{5, true, 1}, ShippedRulesPath());
    EXPECT_TRUE(report.Ok()) << report.MessageText();
    for (int i = 0; i < 150; ++i) RandomStep(dice, s);
    return s;
}

// The texts of that character: those of an earlier load.
BoxTexts LiveSession() { return BoxTexts{"Before", "Me", "Kept"}; }

// The save file under test: another character of the shipped rules, with purchases of every
// kind and texts with a comma, a high letter and blanks.
const std::string& RealSaveFile() {
    static const std::string bytes = [] {
        std::mt19937_64 engine(77);
        Dice dice(engine);
        CharacterState s;
        const RulesReport report = NewCharacter(s, NewChoices{1, false, 3}, ShippedRulesPath());
        EXPECT_TRUE(report.Ok()) << report.MessageText();
        for (int i = 0; i < 200; ++i) RandomStep(dice, s);
        std::string out;
        FileError error;
        const SheetTexts texts{"Ren\xE9 d'Orvalle, le jeune", " Cass ", "Curious", ""};
        EXPECT_TRUE(WriteSaveBytes(Character::Of(s, texts), out, error)) << error.MessageText();
        return out;
    }();
    return bytes;
}

const std::string& ShippedRules() {
    static const std::string bytes = ReadWholeFile(ShippedRulesPath());
    return bytes;
}

struct Tally {
    int loaded = 0;
    int refused = 0;
};

// The character read from a damaged file that was accepted must save, and that file must load
// back to the same character and save again to the same bytes.
void ExpectSavesAndLoadsBack(const CharacterState& s, const SheetTexts& texts) {
    std::string bytes;
    FileError error;
    ASSERT_TRUE(WriteSaveBytes(Character::Of(s, texts), bytes, error))
        << "an accepted character cannot be saved: " << error.MessageText();
    CharacterState again;
    const CharacterState target = again;
    BoxTexts session;
    ASSERT_TRUE(ReadInto(again, bytes, "again.sav", error, session))
        << "the re-saved file is refused: " << error.MessageText();
    const CharacterState expected = ExpectedAfterLoad(s, target);
    ASSERT_TRUE(again == expected) << Differences(expected, again, "accepted", "re-loaded");
    std::string second;
    ASSERT_TRUE(WriteSaveBytes(Character::Of(again, LoadedTexts(session, again)), second, error))
        << error.MessageText();
    ASSERT_TRUE(second == bytes) << FirstDifference(bytes, second);
}

void CheckDamagedSave(std::string_view damaged, const CharacterState& live, Tally& tally) {
    CharacterState s = live;
    BoxTexts session = LiveSession();
    FileError error;
    if (ReadInto(s, damaged, "case.sav", error, session)) {
        ++tally.loaded;
        ExpectSavesAndLoadsBack(s, LoadedTexts(session, s));
        return;
    }
    ++tally.refused;
    ASSERT_TRUE(s == live) << "a refused file changed the character: " << Differences(live, s, "before", "after");
    ASSERT_TRUE(session == LiveSession()) << "a refused file changed the texts";
    ASSERT_GE(error.Line, 1) << error.MessageText();
    ASSERT_LE(error.Line, LinesIn(damaged)) << error.MessageText();
    ASSERT_FALSE(error.What.empty());
    const std::string where = "case.sav, line " + std::to_string(error.Line) + ": ";
    ASSERT_EQ(error.MessageText().rfind(where, 0), 0u) << error.MessageText();
}

void CheckDamagedRules(std::string_view damaged, const CharacterState& live, Tally& tally) {
    CharacterState s = live;
    const RulesReport report = ReadRulesText(s, damaged, "corsavia.ini");
    const int lines = LinesIn(damaged);
    if (report.Ok()) {
        ++tally.loaded;
        for (const RulesNotice& notice : report.Notices) {
            ASSERT_GE(notice.Line, 1) << notice.Text;
            ASSERT_LE(notice.Line, lines) << notice.Text;
        }
        // The character New would build on this file; its purchases of the other catalogues
        // (advantages, languages, traits) stay, the three tables are the file's, unbought.
        ExpectSavesAndLoadsBack(s, SheetTexts{"Damaged", "Rules", "", ""});
        return;
    }
    ++tally.refused;
    ASSERT_TRUE(s == live) << "a refused rules file changed the character: " << Differences(live, s, "before", "after");
    ASSERT_EQ(report.Result, RulesReport::Outcome::Malformed);
    ASSERT_GE(report.Line, 1) << report.MessageText();
    ASSERT_LE(report.Line, lines) << report.MessageText();
    const std::string where = "corsavia.ini, line " + std::to_string(report.Line) + ": ";
    ASSERT_EQ(report.MessageText().rfind(where, 0), 0u) << report.MessageText();
}

enum class Kind { Save, Rules };

struct Damage {
    const char* name;
    Kind kind;
    int byte;  // the byte every position is changed to, or -1 for every truncation
    friend void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }
};

// Which damages run: CORSAVIA_RELIABILITY_DAMAGE, "all" or a comma-separated list of the names
// after the file's ("quote,lf,code0,truncated"). The sanitizer build takes by default the bytes
// that break the structure of a file (a text's quote, a line end, code 0) and the truncations,
// each at every position; the normal build takes them all.
bool Selected(const Damage& damage) {
    const char* env = std::getenv("CORSAVIA_RELIABILITY_DAMAGE");
    const std::string list =
        env != nullptr && *env != '\0' ? env : (kSanitizerBuild ? "quote,lf,code0,truncated" : "all");
    if (list == "all") return true;
    const std::string name = damage.name;
    const std::string suffix = name.substr(name.find('_') + 1);
    std::size_t from = 0;
    while (from <= list.size()) {
        const std::size_t comma = std::min(list.find(',', from), list.size());
        const std::string item = list.substr(from, comma - from);
        if (item == suffix || item == name) return true;
        from = comma + 1;
    }
    return false;
}

class DamagedFile : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedFile, ReadsWholeOrIsRefusedWithItsLineAndChangesNothing) {
    const Damage& damage = GetParam();
    if (!Selected(damage)) GTEST_SKIP() << "not in CORSAVIA_RELIABILITY_DAMAGE (docs/RELIABILITY.md)";
    const std::string& original = damage.kind == Kind::Save ? RealSaveFile() : ShippedRules();
    ASSERT_GT(original.size(), 5000u);
    static const CharacterState live = LiveCharacter();
    auto check = damage.kind == Kind::Save ? CheckDamagedSave : CheckDamagedRules;

    // The undamaged file reads, or the cases below would all be refusals for the same reason.
    Tally tally;
    check(original, live, tally);
    ASSERT_EQ(tally.loaded, 1);
    tally = Tally{};

    // The positions are shared out between threads: each case is independent, and reading the
    // rules file thousands of times is the bulk of the run.
    const std::size_t stride = PositionStride();
    std::mt19937_64 engine = CaseEngine(RunSeed(), static_cast<std::uint64_t>(damage.byte + 1));
    Dice dice(engine);
    const std::size_t first = dice.Below(static_cast<int>(stride));
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<Tally> tallies(threads);
    const auto start = std::chrono::steady_clock::now();
    auto walk = [&](unsigned t) {
        std::string damaged = original;
        for (std::size_t p = first + t * stride; p < original.size() && !HasFailure(); p += threads * stride) {
            if (damage.byte < 0) {
                SCOPED_TRACE("cut to " + std::to_string(p) + " bytes");
                check(std::string_view(original).substr(0, p), live, tallies[t]);
                continue;
            }
            const char to = static_cast<char>(damage.byte);
            if (original[p] == to) continue;
            SCOPED_TRACE("byte " + std::to_string(p) + " " + Printable(original.substr(p, 1)) + " changed to " +
                         Printable(std::string(1, to)) + ", near " +
                         Printable(original.substr(p < 20 ? 0 : p - 20, 40)));
            damaged[p] = to;
            check(damaged, live, tallies[t]);
            damaged[p] = original[p];
        }
    };
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) workers.emplace_back(walk, t);
    for (std::thread& worker : workers) worker.join();
    for (const Tally& part : tallies) {
        tally.loaded += part.loaded;
        tally.refused += part.refused;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "[          ] " << damage.name << ": " << tally.loaded << " read, " << tally.refused << " refused in "
              << seconds << " s" << std::endl;
    // Every kind of damage is refused somewhere; a reader that refused nothing would prove that
    // the test walked nothing.
    EXPECT_GT(tally.refused, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, DamagedFile,
    ::testing::Values(Damage{"save_quote", Kind::Save, '"'}, Damage{"save_comma", Kind::Save, ','},
                      Damage{"save_digit", Kind::Save, '7'}, Damage{"save_cr", Kind::Save, '\r'},
                      Damage{"save_lf", Kind::Save, '\n'}, Damage{"save_code0", Kind::Save, 0},
                      Damage{"save_high", Kind::Save, 0xE9}, Damage{"save_truncated", Kind::Save, -1},
                      Damage{"rules_quote", Kind::Rules, '"'}, Damage{"rules_comma", Kind::Rules, ','},
                      Damage{"rules_digit", Kind::Rules, '7'}, Damage{"rules_cr", Kind::Rules, '\r'},
                      Damage{"rules_lf", Kind::Rules, '\n'}, Damage{"rules_code0", Kind::Rules, 0},
                      Damage{"rules_high", Kind::Rules, 0xE9}, Damage{"rules_truncated", Kind::Rules, -1}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corsavia::reliability
