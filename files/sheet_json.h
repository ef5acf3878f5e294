#pragma once
// The character as JSON for other tools (virtual tabletops, spreadsheets, web pages): the sheet's
// structured content, UTF-8, described by docs/character.schema.json and docs/JSON.md.

#include <string>

#include "files/save_file.h"
#include "files/sheet_content.h"

namespace corsavia {

inline constexpr const char* kJsonFormat = "corsavia-character";
inline constexpr int kJsonVersion = 1;

// The document, pretty-printed, ending with a line feed.
std::string SheetJson(const SheetContent& sheet);

// Writes it at `path` (atomically, like every file the program writes).
bool WriteSheetJson(const SheetContent& sheet, const std::string& path, FileError& error);

}  // namespace corsavia
