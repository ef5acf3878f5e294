// The script player of `corsavia-cli run` on arbitrary scripts. An input is a script, or a save
// file, the separator "\0script\0" and a script: the save file is then loaded first. (A save
// file holds NUL bytes of its own, in the cleared names, but never that word between them.) Every
// line is played as the command-line tool plays it, through the editing session, and:
//   - a line that fails changes nothing (the character, the sheet's texts, whether a sheet is
//     open, the rules file for the next New);
//   - what it prints, on standard output and error alike, is terminal text: UTF-8, with no
//     control character but the tab;
//   - after each line the character saves, loads back equal, saves the same bytes again, and the
//     character loaded back exports the same bytes.
// Paths in the script never reach the disk as written: `save`, `export` and `load` use one
// scratch folder of this process, and `rules` switches between two fixed rules files.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/script_player.h"
#include "cli/script_words.h"
#include "files/export_sheet.h"
#include "files/save_file.h"
#include "fuzz_check.h"
#include "model/text.h"
#include "support/after_load.h"

namespace {

using namespace corsavia;

constexpr std::string_view kSeparator("\0script\0", 8);

struct Scratch {
    std::string folder;
    std::string save;
    std::string text;
};

// Made once and never freed, so that it is still there for the clean-up at exit.
const Scratch& ScratchFolder() {
    static const Scratch* const scratch = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "corsavia-fuzz-script.XXXXXX").string();
        FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr, "no scratch folder");
        auto* made = new Scratch{pattern, pattern + "/fuzz.sav", pattern + "/fuzz.txt"};
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ScratchFolder().folder, ignored);
        });
        return made;
    }();
    return *scratch;
}

// The words of a line with its path moved into the scratch folder (a line with more words is
// refused before it touches a file).
void KeepPathsAtHome(std::vector<std::string>& words) {
    if (words.size() != 2) return;
    const Scratch& scratch = ScratchFolder();
    if (words[0] == "save" || words[0] == "load") words[1] = scratch.save;
    if (words[0] == "export") words[1] = scratch.text;
    if (words[0] == "rules") {
        words[1] = words[1].size() % 2 == 0 ? CORSAVIA_SHIPPED_RULES : CORSAVIA_FIXTURES_DIR "/cli-rules.ini";
    }
}

bool TerminalText(std::string_view text) {
    const std::u32string codePoints = Utf8ToCodePoints(text);
    if (CodePointsToUtf8(codePoints) != text) return false;
    for (const char32_t cp : codePoints) {
        if ((cp < 0x20 && cp != '\t') || (cp >= 0x7F && cp <= 0x9F)) return false;
    }
    return true;
}

void CheckRoundTrip(const cli::ScriptPlayer& player) {
    const Character& saved = player.Current();
    const CharacterState& state = saved.State;
    const SheetTexts texts = player.Texts();
    std::string bytes;
    FileError error;
    FUZZ_CHECK(WriteSaveBytes(saved, bytes, error), "the character on the sheet cannot be saved");
    Character loaded = saved;
    FUZZ_CHECK(ReadSaveBytes(loaded, bytes, "fuzz.sav", error), "a saved character cannot be loaded");
    FUZZ_CHECK(loaded.State == testing::AfterLoad(state, state), "the character loaded back is another");
    const SheetTexts loadedTexts =
        loaded.Texts(state.NationIndex == loaded.State.NationIndex ? texts.Nationality : std::string());
    FUZZ_CHECK(loaded.Name == saved.Name && loaded.Player == saved.Player && loaded.Arcane == saved.Arcane,
               "the texts loaded back are others");
    std::string again;
    FUZZ_CHECK(WriteSaveBytes(loaded, again, error), "the character loaded back cannot be saved");
    FUZZ_CHECK(again == bytes, "the character loaded back saves other bytes");
    FUZZ_CHECK(ExportText(loaded.State, loadedTexts) == ExportText(state, texts),
               "the character loaded back exports other bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string script(input);
    bool loadFirst = false;
    if (const std::size_t at = input.find(kSeparator); at != std::string_view::npos) {
        std::ofstream(ScratchFolder().save, std::ios::binary | std::ios::trunc) << input.substr(0, at);
        script = std::string(input.substr(at + kSeparator.size()));
        loadFirst = true;
    }

    cli::CliOptions options;
    options.RulesPath = CORSAVIA_SHIPPED_RULES;
    cli::ScriptPlayer player(options);
    std::vector<std::string> lines;
    if (loadFirst) lines.push_back("load fuzz.sav");
    std::size_t start = 0;
    while (start <= script.size()) {
        const std::size_t end = std::min(script.find('\n', start), script.size());
        lines.push_back(script.substr(start, end - start));
        start = end + 1;
    }

    std::vector<std::string> words;
    // The last character checked: a line that leaves it as it was (a failed line, "points")
    // needs no second round trip.
    std::optional<cli::ScriptPlayer> checked;
    for (const std::string& line : lines) {
        std::string error;
        if (!cli::SplitScriptLine(line, words, error) || words.empty()) continue;
        KeepPathsAtHome(words);

        const cli::ScriptPlayer before = player;
        const cli::PlayResult result = player.Play(words);
        for (const std::string& shown : result.Output) FUZZ_CHECK(TerminalText(shown), "a line printed raw bytes");
        for (const std::string& note : result.Notes) FUZZ_CHECK(TerminalText(note), "a note holds raw bytes");
        if (result.Error) {
            FUZZ_CHECK(TerminalText(*result.Error), "an error line holds raw bytes");
            FUZZ_CHECK(player.State() == before.State() && player.Texts() == before.Texts() &&
                           player.SheetOpen() == before.SheetOpen() && player.RulesPath() == before.RulesPath(),
                       "a line that failed changed the sheet");
        }
        if (!player.SheetOpen()) continue;
        if (checked && checked->State() == player.State() && checked->Texts() == player.Texts()) continue;
        CheckRoundTrip(player);
        checked = player;
    }
    return 0;
}
