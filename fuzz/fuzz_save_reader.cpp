// The save file reader on arbitrary bytes: a refused file names its line and leaves the character
// in memory exactly as it was; an accepted one leaves every count inside its table. The two ways
// of reading are held to each other: the quick one either gives up, leaving the character as it
// was, or gives exactly the character read item by item, and never takes a file refused that way.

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
        s.LanguageTab[0].Name = "kept by every load";
        return s;
    }();
    const Character start{before, "Before", "Me", "Kept"};
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    Character quick = start;
    const bool taken = ReadSaveBytesQuickly(quick, bytes);
    if (!taken) FUZZ_CHECK(quick == start, "the quick reader gave up but changed the character");
    Character careful = start;
    FileError carefulError;
    const bool read = ReadSaveBytesItemByItem(careful, bytes, "fuzz.sav", carefulError);
    if (taken) {
        FUZZ_CHECK(read, "the quick reader took a file that the reader item by item refuses");
        FUZZ_CHECK(quick == careful, "the quick reader read a file otherwise than the reader item by item");
    }

    Character loaded = start;
    const CharacterState& s = loaded.State;
    FileError error;
    if (!ReadSaveBytes(loaded, bytes, "fuzz.sav", error)) {
        FUZZ_CHECK(!read && error.MessageText() == carefulError.MessageText(),
                   "a refusal other than the reader item by item words");
        FUZZ_CHECK(s == before, "a refused save file changed the character");
        FUZZ_CHECK(loaded.Name == "Before" && loaded.Player == "Me" && loaded.Arcane == "Kept",
                   "a refused save file changed the texts");
        FUZZ_CHECK(error.Line >= 1 && !error.What.empty(), "a refusal without its line or reason");
        return 0;
    }
    FUZZ_CHECK(read && loaded == careful, "a load other than the reader item by item gives");
    FUZZ_CHECK(s.SchoolUpper >= -1 && s.SchoolUpper < kSchoolCapacity, "school count");
    FUZZ_CHECK(s.AdvantageUpper >= -1 && s.AdvantageUpper < kAdvantageCapacity, "advantage count");
    FUZZ_CHECK(s.SkillUpper >= -1 && s.SkillUpper < kSkillCapacity, "skill count");
    FUZZ_CHECK(s.KnackCount >= 0 && s.KnackCount <= kKnackCapacity, "knack count");
    FUZZ_CHECK(s.RankMax == (IsSet(s.IsPC) ? 3 : 5), "RankMax follows the type");
    return 0;
}
