#pragma once
// Where the windowed program finds its data and keeps the user's characters, decided once in
// main and handed to every window. A copy that carries its own writable system/ folder (the build
// tree, an unpacked archive) keeps everything beside itself; an installed one reads the data the
// installation put under share/ and works in the user's own data folder.

#include <QByteArray>
#include <QString>

namespace corsavia {

struct Locations {
    // The system/ folder: the rules data file, the help file and the pictures.
    QString DataFolder;
    // Holds SAVE/ and PERSO/.
    QString WorkingFolder;

    // The unsaved copies of characters, beside SAVE/: the program's own, never the user's pick.
    QString RecoveryFolder() const;

    // system/ and the working folders together in the program's folder, as in the build tree
    // and in the tests.
    static Locations Portable(const QString& programFolder);

    bool operator==(const Locations&) const = default;
};

// The folder of the running executable, as the file system spells it (bytes, not necessarily
// UTF-8). Empty when it cannot be known.
QByteArray ExecutableFolder();

// A name Qt can open for the folder spelled `folder`. Qt holds file names as Unicode and cannot
// spell bytes that are not UTF-8; such a folder is then reached through an open handle on it,
// which stays open for the run.
QString QtFolderName(const QByteArray& folder);

// Portable when system/ is beside the program and the program's folder is writable. Otherwise
// the data folder is the installed one, `dataFromPrograms` away from the program's folder, and
// the working folder is `userDataFolder`. A system/ beside a program in a folder the user cannot
// write is still read: only the characters go to the user's folder.
Locations FindLocations(const QByteArray& programFolder, const QString& dataFromPrograms,
                        const QString& userDataFolder);

}  // namespace corsavia
