#pragma once
// The plain-text character sheet for reading and printing: name and type, nation, traits,
// arcane, languages, bought advantage options, bought schools with their knacks, and the knacks
// held through bought skills. Never read back by the program.

#include <string>

#include "files/save_file.h"
#include "model/character.h"
#include "model/character_state.h"

namespace corsavia {

struct SheetContent;

// The export's bytes (CRLF lines, Windows-1252), made from the sheet's content.
std::string ExportText(const SheetContent& sheet);
std::string ExportText(const CharacterState& state, const SheetTexts& texts);

// Writes the export of `character` at `path` (atomically: a failed write leaves an older export
// whole). The nationality is the sheet box's text, which the character does not keep.
bool ExportSheet(const Character& character, const std::string& nationality, const std::string& path, FileError& error);

}  // namespace corsavia
