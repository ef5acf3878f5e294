#pragma once
// Where both programs find their data and keep the user's characters. A copy that carries its
// own writable system/ folder (the build tree, an unpacked archive) keeps everything beside
// itself; an installed one reads the data the installation put under share/ and works in the
// user's own data folder. Every file the programs read or write by a fixed name is named here,
// and only here; the paths are bytes, as the file system spells them.

#include <cstddef>
#include <functional>
#include <string>

namespace corsavia {

// The folder of the copies of characters never saved, in the working folder.
inline constexpr const char* kRecoveryFolderName = "recovery";

struct Locations {
    // The system/ folder: the rules data file, the help file, the pictures.
    std::string DataFolder;
    // Holds SAVE/, PERSO/ and recovery/.
    std::string WorkingFolder;

    // system/ and the working folders together in the program's folder, as in the build tree
    // and in the tests.
    static Locations Portable(const std::string& programFolder);

    // In the data folder.
    std::string RulesFile() const;                // corsavia.ini
    std::string HelpFile() const;                 // brevikhlp.txt
    std::string NationPicture(int nation) const;  // nation0.jpg ... nation6.jpg
    std::string ProfilesFile() const;             // profiles.ini

    // In the working folder.
    std::string SaveFolder() const;      // SAVE: the save files
    std::string PersonalFolder() const;  // PERSO: the exports (text, PDF, JSON)
    std::string RecoveryFolder() const;  // recovery: the copies of characters never saved
    // The print choices the windows remember (print.ini).
    std::string PrintChoicesFile() const;

    bool operator==(const Locations&) const = default;
};

// Makes the folder `path` with the folders missing above it; true when it is there at the end.
// Otherwise false, with the system's reason ("Permission denied", "Not a directory").
bool MakeFolders(const std::string& path, std::string& reason);

// The largest picture read; the shipped ones are far smaller.
inline constexpr std::size_t kPictureLimit = 4 * 1024 * 1024;

// The bytes of the picture of `nation` (the sheet's and the printed sheet's emblem), read as a
// plain file of at most kPictureLimit bytes: a named pipe, a device or a folder at its name is
// refused at once, never waited on. False, with `bytes` untouched and the reason in `error`
// ("PATH: not a plain file"), when it cannot be read: the sheet then shows none.
bool ReadNationPicture(const Locations& places, int nation, std::string& bytes, std::string& error);

// `folder` and `name` joined by one slash ("/" and "x" give "/x").
std::string JoinPath(const std::string& folder, const std::string& name);

// The name proposed for a character's file (save, export, PDF, JSON): `name` (UTF-8) with each
// character a file name cannot hold here or on the usual removable disks (/ \ : * ? " < > |
// and control characters) replaced by '-', the spaces around it and the dots before it left
// out (a leading dot would hide the file), cut to fit a file name with `extension` (".sav"),
// then `extension`. Empty when nothing of the name is left. "Jean/Paul" gives "Jean-Paul.sav".
std::string FileNameFor(const std::string& name, const std::string& extension);

// The folder of the running executable, as the file system spells it. Empty when it cannot be
// known.
std::string ExecutableFolder();

// Looks up an environment variable; null when it is not set. std::getenv by default.
using EnvironmentLookup = std::function<const char*(const char*)>;

// The user's home: $HOME when it is an absolute path, otherwise the one the password database
// gives the user running the program. Empty when neither is known.
std::string HomeFolder(const EnvironmentLookup& environment);

// Where an installed program keeps the user's characters: $XDG_DATA_HOME/corsavia when that is
// an absolute path (a relative one is ignored, as the XDG rules say), otherwise
// HOME/.local/share/corsavia. Empty when no home can be found.
std::string UserDataFolder(const EnvironmentLookup& environment);

// Portable when system/ is beside the program and the program's folder is writable. Otherwise
// the data folder is the installed one, `dataFromPrograms` away from the program's folder, and
// the working folder is `userDataFolder`. A system/ beside a program in a folder the user cannot
// write is still read: only the characters go to the user's folder.
Locations FindLocations(const std::string& programFolder, const std::string& dataFromPrograms,
                        const std::string& userDataFolder);

// What both programs use: this executable's folder and this user's data folder.
Locations FindProgramLocations(const std::string& dataFromPrograms, const EnvironmentLookup& environment);

}  // namespace corsavia
