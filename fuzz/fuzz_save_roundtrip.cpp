// Whatever the reader accepts, the writer must write, and writing is stable: read, write, read
// again, and the two characters and the two files must be equal.

#include <cstdint>
#include <string>
#include <string_view>

#include "files/save_file.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corsavia;
    CharacterState first;
    HandOver firstTexts;
    FileError error;
    if (!ReadSaveBytes(first, std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.sav", error,
                       firstTexts)) {
        return 0;
    }
    std::string bytes;
    FUZZ_CHECK(WriteSaveBytes(first, SheetTexts{firstTexts.LoadedName, firstTexts.LoadedPlayer, firstTexts.LoadedArcane, ""}, bytes,
                              error),
               "an accepted character cannot be written");
    CharacterState second;
    HandOver secondTexts;
    FUZZ_CHECK(ReadSaveBytes(second, bytes, "again.sav", error, secondTexts), "a written file cannot be read back");
    FUZZ_CHECK(second == first, "reading the written file gives another character");
    FUZZ_CHECK(secondTexts.LoadedName == firstTexts.LoadedName && secondTexts.LoadedPlayer == firstTexts.LoadedPlayer &&
                   secondTexts.LoadedArcane == firstTexts.LoadedArcane,
               "reading the written file gives other texts");
    std::string again;
    FUZZ_CHECK(WriteSaveBytes(second, SheetTexts{secondTexts.LoadedName, secondTexts.LoadedPlayer, secondTexts.LoadedArcane, ""},
                              again, error),
               "the character read back cannot be written");
    FUZZ_CHECK(again == bytes, "writing the character read back gives other bytes");
    return 0;
}
