// The rules data file reader on arbitrary bytes. A refused file must leave the character as it
// was; an accepted one must keep the tables' invariants, and the character New would build on it
// must save and load back (unless a name holds a double quote, which the save file refuses).

#include <cstdint>
#include <string>
#include <string_view>

#include "files/save_file.h"
#include "fuzz_check.h"
#include "model/catalogues.h"
#include "model/rules_file.h"

namespace {

using namespace corsavia;

// Built once, on the first call, then used in two ways: each input starts from a copy of it, and a
// refused file's result is compared with it. It must therefore stay const, or one input could
// affect the next.
const CharacterState& Base() {
    static const CharacterState base = [] {
        CharacterState s;
        BuildNations(s);
        s.NationIndex = 3;
        BuildLanguages(s);
        BuildAdvantages(s);
        BuildArcana(s);
        s.MagieBlood = -1;
        return s;
    }();
    return base;
}

// The loops trust the table bounds and do not cap them, so call this only once the checks on the
// counts have passed.
bool AnyNameHoldsAQuote(const CharacterState& s) {
    auto quoted = [](std::string_view text) { return text.find('"') != std::string_view::npos; };
    for (int k = 0; k < s.KnackCount; ++k) {
        if (quoted(s.KnackTab[k].Name.View())) return true;
    }
    for (int k = 0; k <= s.SkillUpper; ++k) {
        if (quoted(s.SkillTab[k].Name.View()) || quoted(s.SkillTab[k].Kind.View())) return true;
    }
    for (int c = 0; c <= s.SchoolUpper; ++c) {
        if (quoted(s.SchoolTab[c].Name.View())) return true;
    }
    return false;
}

}  // namespace

// A refused file is a normal outcome and ends the run early with 0. For an accepted one the counts
// are checked first, because the later loops index the tables with them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CharacterState s = Base();
    const RulesReport report = ReadRulesText(s, bytes, "fuzz.ini");
    if (!report.Ok()) {
        FUZZ_CHECK(s == Base(), "a refused rules file changed the character");
        FUZZ_CHECK(report.Line >= 1 && !report.Error.empty(), "a refusal without its line or reason");
        return 0;
    }
    // The uppers are last indexes, so -1 is an empty table and the capacity itself is too high.
    // KnackCount is a true count and may equal the capacity.
    FUZZ_CHECK(s.SkillUpper >= -1 && s.SkillUpper < kSkillCapacity, "skill count");
    FUZZ_CHECK(s.SchoolUpper >= -1 && s.SchoolUpper < kSchoolCapacity, "school count");
    FUZZ_CHECK(s.KnackCount >= 0 && s.KnackCount <= kKnackCapacity, "knack count");
    for (int k = 0; k <= s.SkillUpper; ++k) {
        const SkillRec& skill = s.SkillTab[k];
        FUZZ_CHECK(skill.KnackUpper >= -1 && skill.KnackUpper < kSkillSlotCapacity, "knack slots of a skill");
        for (int j = 0; j <= skill.KnackUpper; ++j) {
            FUZZ_CHECK(skill.KnackIdx[j] >= 0 && skill.KnackIdx[j] < s.KnackCount, "a skill knack outside the knacks");
        }
    }
    for (int c = 0; c <= s.SchoolUpper; ++c) {
        const SchoolRec& school = s.SchoolTab[c];
        FUZZ_CHECK(school.Nation >= 0 && school.Nation < kNationCount, "a school nation outside the nations");
        // Every knack slot of a school must be filled: -1 is not accepted as an empty slot.
        for (int j = 0; j < kSchoolKnackSlots; ++j) {
            FUZZ_CHECK(school.KnackIdx[j] >= 0 && school.KnackIdx[j] < s.KnackCount,
                       "a school knack outside the knacks");
        }
        // With no skills SkillUpper is -1, and the limit becomes 0 so that index 0 still passes;
        // with SkillUpper 5 the limit is 5.
        for (int j = 0; j < kSchoolSkillSlots; ++j) {
            FUZZ_CHECK(school.SkillIdx[j] >= 0 && school.SkillIdx[j] <= (s.SkillUpper > 0 ? s.SkillUpper : 0),
                       "a school skill outside the skills");
        }
    }

    std::string saved;
    FileError error;
    const bool written = WriteSaveBytes(Character{s, {}, {}, {}}, saved, error);
    // The quote is tested in both directions: with one the write must fail, without one it must
    // succeed.
    if (AnyNameHoldsAQuote(s)) {
        FUZZ_CHECK(!written, "a name with a double quote was written");
        return 0;
    }
    FUZZ_CHECK(written, "a character built on an accepted rules file cannot be saved");
    // Only the success of the load is checked; the loaded character is not compared with the saved
    // one.
    Character loaded;
    FUZZ_CHECK(ReadSaveBytes(loaded, saved, "fuzz.sav", error), "the save of such a character cannot be loaded");
    return 0;
}
