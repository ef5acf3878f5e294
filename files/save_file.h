#pragma once
// The character save file: the whole state, the sheet's three texts and the character's own copy
// of every catalogue, as comma-separated items on CRLF lines (Windows-1252). The writer produces
// the bytes; the reader parses them into a scratch state, validates every count, index, number
// and flag, and replaces the live state only when the whole file is sound.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "model/character.h"
#include "model/character_state.h"

namespace corsavia {

// The largest save file Load reads. Far above the largest file the writer makes (a character
// with every table full and the longest texts is under 100 kB), low enough that picking a film
// by mistake does not fill the memory.
inline constexpr std::size_t kMaxSaveFileSize = 16u << 20;

// Save and Export refuse a negative balance: "No ! no ! no ! You need More Points : -3".
std::optional<std::string> BalanceRefusal(const CharacterState& state);

struct FileError {
    std::string Path;
    int Line = 0;  // 0 when the error is not about one line
    std::string What;
    // For a message box. A fault inside the file gives "PATH, line N: WHAT"; an error that is
    // not about one line (a file that cannot be read or written, a text the format cannot carry)
    // has a WHAT that is a whole sentence naming the file itself, and gives WHAT alone:
    // "Cannot read /x/Ines.sav: Permission denied".
    std::string MessageText() const;
};

// The bytes of the save file. Fails (writing nothing) when the name, player or arcane text holds
// a double quote, which the format cannot carry, or is longer than kMaxSheetTextLength, which
// the reader refuses.
bool WriteSaveBytes(const Character& character, std::string& bytes, FileError& error);

// Reads a save file from memory into a whole character, its three texts included: as the Load
// command, it also rebuilds the nations and arcana and sets RankMax from the loaded type. On
// failure the character is exactly as it was.
bool ReadSaveBytes(Character& character, std::string_view bytes, const std::string& path, FileError& error);

// The two ways ReadSaveBytes reads a file, for the tests and the fuzzer that hold them to each
// other. The quick way takes a file only when it stands exactly as WriteSaveBytes writes it, and
// otherwise gives up (false, the character as it was), sound or not; the way item by item reads
// every file the format allows, and words the refusal of any other. ReadSaveBytes tries the first,
// then the second. A file the quick way takes, the other takes too, giving the same character.
bool ReadSaveBytesQuickly(Character& character, std::string_view bytes);
bool ReadSaveBytesItemByItem(Character& character, std::string_view bytes, const std::string& path, FileError& error);

// The same, reading the file at `path`.
bool LoadCharacter(Character& character, const std::string& path, FileError& error);
// Writes the save file at `path` atomically, keeping the replaced file as PATH~. On success
// `error` is untouched, unless the replaced file could not be kept as PATH~: then it says so.
bool SaveCharacter(const Character& character, const std::string& path, FileError& error);

}  // namespace corsavia
