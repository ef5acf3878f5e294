// The save file reader on arbitrary bytes: a refused file names its line and leaves the character
// in memory exactly as it was; an accepted one leaves every count inside its table.

#include <cstdint>
#include <string_view>

#include "files/save_file.h"
#include "fuzz_check.h"
#include "model/catalogues.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corsavia;
    static const CharacterState before = [] {
        CharacterState s;
        BuildNations(s);
        s.NationIndex = 5;
        BuildLanguages(s);
        BuildAdvantages(s);
        BuildArcana(s);
        s.Points = 77;
        return s;
    }();
    Character loaded{before, "Before", "Me", "Kept"};
    const CharacterState& s = loaded.State;
    FileError error;
    if (!ReadSaveBytes(loaded, std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.sav", error)) {
        FUZZ_CHECK(s == before, "a refused save file changed the character");
        FUZZ_CHECK(loaded.Name == "Before" && loaded.Player == "Me" && loaded.Arcane == "Kept",
                   "a refused save file changed the texts");
        FUZZ_CHECK(error.Line >= 1 && !error.What.empty(), "a refusal without its line or reason");
        return 0;
    }
    FUZZ_CHECK(s.SchoolUpper >= -1 && s.SchoolUpper < kSchoolCapacity, "school count");
    FUZZ_CHECK(s.AdvantageUpper >= -1 && s.AdvantageUpper < kAdvantageCapacity, "advantage count");
    FUZZ_CHECK(s.SkillUpper >= -1 && s.SkillUpper < kSkillCapacity, "skill count");
    FUZZ_CHECK(s.KnackCount >= 0 && s.KnackCount <= kKnackCapacity, "knack count");
    FUZZ_CHECK(s.RankMax == (IsSet(s.IsPC) ? 3 : 5), "RankMax follows the type");
    return 0;
}
