#pragma once
// No character lost without a trace: a character with changes that were never saved is kept in
// one file, in the save file format and whatever its points, so that it survives New, Load, Exit
// and a killed program, and comes back through Load like any other. The file is written after
// every step and removed once the character is saved, or taken back by Undo to the character as
// last saved or loaded. A character that never changed leaves no file. The caller says where the
// file lives (the windows: SAVE/(unsaved).sav).
//
// The windows write in the background: the click hands a copy of the character to a writer
// thread, which formats it and puts it on the disk, the latest step replacing one still waiting,
// so that no click waits for the disk. The file is replaced by a rename, so a killed program leaves the
// previous copy or the new one, whole.

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "files/atomic_file.h"
#include "files/save_file.h"
#include "model/character.h"
#include "model/locations.h"

namespace corsavia {

class UnsavedCopy {
public:
    enum class Writing { Now, InTheBackground };

    explicit UnsavedCopy(std::string path, Writing writing = Writing::Now, FileSystem& fs = RealFileSystem());
    // Finishes the last write asked for.
    ~UnsavedCopy();
    UnsavedCopy(const UnsavedCopy&) = delete;
    UnsavedCopy& operator=(const UnsavedCopy&) = delete;

    // New or Load (from `loadedFrom`): `character` is now the one last saved or loaded. The file
    // is left as it is: it may hold the changes of the character just replaced, until this one
    // changes.
    void Start(const Character& character, const std::string& loadedFrom = {});

    // After every step (and every undo and redo): writes the character over the file when it
    // differs from the one last saved or loaded, removes the file when it holds this character
    // and the step took it back there (unless that character was loaded from or saved onto the
    // file itself: the file then gets it back). False, with `error` saying why, when the file
    // could not be written (in the background: when an earlier write could not be).
    bool AfterStep(const Character& character, FileError& error);

    // Waits until what was asked is on the disk: before the file is read or saved over, and in
    // the tests. False, with `error`, when the last write failed.
    bool Flush(FileError& error);

    // `character` was just saved to `savedPath`: it is now the one last saved, and the file goes,
    // unless it was saved onto that very file.
    void Saved(const Character& character, const std::string& savedPath);

    const std::string& Path() const { return path_; }
    // The file holds changes of the character being edited.
    bool Holding() const { return holding_; }

private:
    // One change of the file: this character in place, or no file. The writer formats it, so
    // that the click only copies it.
    struct Job {
        bool remove = false;
        Character character;
    };

    bool IsTheFile(const std::string& path) const;
    bool Write(const Character& character, FileError& error);
    bool Remove(FileError& error);
    bool Do(Job job, FileError& error);
    bool Apply(const Job& job, FileError& error);
    std::optional<FileError> TakeFailure();
    void Writer();

    std::string path_;
    FileSystem& fs_;
    Character lastSaved_;
    bool holding_ = false;
    // The character last saved or loaded is the file's own: loaded from it, or saved onto it.
    bool savedHere_ = false;

    // The writer thread, in the background only.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<Job> waiting_;
    bool busy_ = false;
    bool stop_ = false;
    std::optional<FileError> failure_;
    std::thread writer_;
};

}  // namespace corsavia
