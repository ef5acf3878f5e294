#pragma once
// The recovery copies of characters with changes never saved: one file per open sheet in a
// folder of the program's own (WORKING/recovery, mode 0700), which no file the user picks can be.
// Each copy is an ordinary save file under a random name made once. The program creates it with
// O_EXCL, holds an flock on it while its sheet is open, and replaces it only by its own writes:
// a temporary created O_EXCL in the same folder, renamed over the copy only while the copy is
// still the file it made (device and inode). Every call works relative to the folder opened
// without following links, so a link planted at the folder's name or in it is never followed.
// The list and Discard leave alone every copy that another running program holds. The list and
// Create also clear away the temporaries of replacements that a killed program left half-way,
// and only those: plain files of this user under a temporary's name that nobody holds.

#include <sys/types.h>

#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/character.h"
#include "model/locations.h"

namespace corsavia {

// The folder of copies is named by kRecoveryFolderName (model/locations.h), inside the working
// folder beside SAVE and PERSO.

// The folder of copies of the working folder `workingFolder`.
std::string RecoveryFolderIn(const std::string& workingFolder);

// One sheet's copy, locked while this object lives. Closing it releases the lock and leaves
// the file for the next start to offer back; Remove takes it away.
class RecoveryCopy {
public:
    ~RecoveryCopy();
    RecoveryCopy(const RecoveryCopy&) = delete;
    RecoveryCopy& operator=(const RecoveryCopy&) = delete;

    // A new copy holding `bytes` in `folder` (made 0700 when missing). Null, with `error`
    // ("Cannot write FOLDER/NAME: Permission denied"), when it cannot be made.
    static std::unique_ptr<RecoveryCopy> Create(const std::string& folder, std::string_view bytes, std::string& error);
    // Takes over the copy at `path` (a recovered character's), locking it; null with `error`
    // when another program holds it, or it is not a plain file of the folder.
    static std::unique_ptr<RecoveryCopy> Adopt(const std::string& path, std::string& error);

    // Puts `bytes` in place of the copy; false with `error` when the copy is no longer the file
    // this object made, or the write failed (the copy then keeps its previous bytes).
    bool Replace(std::string_view bytes, std::string& error);
    // Removes the copy, if it is still the file this object made. The object is then spent.
    bool Remove(std::string& error);

    const std::string& Path() const { return path_; }
    // The bytes the copy held when it was adopted.
    const std::string& AdoptedBytes() const { return adopted_; }

private:
    RecoveryCopy() = default;
    bool StillOurs(std::string& error) const;

    int folder_ = -1;  // the folder, opened O_DIRECTORY|O_NOFOLLOW
    int fd_ = -1;      // the copy, locked
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::string folderPath_;
    std::string name_;
    std::string path_;
    std::string adopted_;
};

// A copy no running program holds, as the list shows it.
struct RecoveryEntry {
    std::string Path;
    std::string Name;    // Windows-1252, as the file holds it
    std::string Nation;  // the nation's name, trimmed
    int Points = 0;
    std::time_t Changed = 0;  // the time of the last change
};

// The copies in `folder` that no running program holds and that read as save files, newest
// first. A folder that does not exist gives none; one that cannot be read gives none and `error`.
std::vector<RecoveryEntry> ListRecoveryCopies(const std::string& folder, std::string& error);

// Removes the copy at `path` unless another program holds it; false with `error` otherwise.
bool DiscardRecoveryCopy(const std::string& path, std::string& error);

// Whether the file at `path` would be in `folder` (the same folder, however it is spelled).
bool InRecoveryFolder(const std::string& path, const std::string& folder);

// "2026-12-21 17:23" in local time, as the list and the command-line tool show a copy's time.
std::string RecoveryTimeText(std::time_t time);

}  // namespace corsavia
