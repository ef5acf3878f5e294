// Whatever the reader accepts, the writer must write, and writing is stable: read, write, read
// again, and the two characters and the two files must be equal. A file the writer writes is
// always read the quick way, to the same character.

#include <cstdint>
#include <string>
#include <string_view>

#include "files/save_file.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corsavia;
    Character first;
    FileError error;
    if (!ReadSaveBytes(first, std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.sav", error)) {
        return 0;
    }
    std::string bytes;
    FUZZ_CHECK(WriteSaveBytes(first, bytes, error), "an accepted character cannot be written");
    Character second;
    FUZZ_CHECK(ReadSaveBytes(second, bytes, "again.sav", error), "a written file cannot be read back");
    FUZZ_CHECK(second.State == first.State, "reading the written file gives another character");
    FUZZ_CHECK(second.Name == first.Name && second.Player == first.Player && second.Arcane == first.Arcane,
               "reading the written file gives other texts");
    Character quick;
    FUZZ_CHECK(ReadSaveBytesQuickly(quick, bytes), "a written file is not read the quick way");
    FUZZ_CHECK(quick == second, "the quick way reads a written file otherwise");
    std::string again;
    FUZZ_CHECK(WriteSaveBytes(second, again, error), "the character read back cannot be written");
    FUZZ_CHECK(again == bytes, "writing the character read back gives other bytes");
    return 0;
}
