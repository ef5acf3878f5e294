#pragma once
// What the windows of one session hand each other around the character without being part of
// it: the file last chosen in the file chooser, and the sheet texts a reader read, on their way
// into the character. The application keeps one HandOver beside
// the character; two characters are compared without it.

#include <string>

namespace corsavia {

struct HandOver {
    // The texts of the last save file read, Windows-1252, for the sheet's name, player and
    // arcane boxes.
    std::string LoadedName;
    std::string LoadedPlayer;
    std::string LoadedArcane;
    // Full path picked in the file chooser; empty when it was cancelled.
    std::string CurrentFile;

    bool operator==(const HandOver&) const = default;
};

}  // namespace corsavia
