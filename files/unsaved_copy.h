#pragma once
// No character lost without a trace: each open sheet keeps the character it edits, while it has
// changes never saved, in a recovery copy of its own (files/recovery_copies.h), in the save file
// format and whatever its points, so that it survives New, Load, Exit and a killed program and
// is offered back at the next start. The copy is written after every step and removed once the
// character is saved, or taken back by Undo to the character as last saved or loaded. A
// character that never changed leaves no copy. Two sheets, in one program or two, never share
// a copy.
//
// The windows write in the background: the click hands a copy of the character to a writer
// thread, which formats it and puts it on the disk, the latest step replacing one still waiting,
// so that no click waits for the disk. The copy is replaced by a rename, so a killed program
// leaves the previous copy or the new one, whole.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "files/recovery_copies.h"
#include "files/save_file.h"
#include "model/character.h"

namespace corsavia {

class UnsavedCopy {
public:
    enum class Writing { Now, InTheBackground };

    // The copies go to `folder` (WORKING/recovery), which is made on the first write.
    explicit UnsavedCopy(std::string folder, Writing writing = Writing::Now);
    // Finishes the last write asked for, and leaves the copy, if any, for the next start.
    ~UnsavedCopy();
    UnsavedCopy(const UnsavedCopy&) = delete;
    UnsavedCopy& operator=(const UnsavedCopy&) = delete;

    // New or Load: `character` is now the one last saved or loaded. A copy this object held
    // for a previous character stays on the disk, to be offered back; the next change makes a
    // copy of its own.
    void Start(const Character& character);
    // A recovered character: `character` was read from `copy`, which this sheet now carries on.
    // Undo back to it gives the copy this character back (it is its only file); a save removes it.
    void Adopt(const Character& character, std::unique_ptr<RecoveryCopy> copy);

    // After every step (and every undo and redo, and once the typing in a text box stops):
    // writes the character's copy when it differs from the one last saved or loaded, removes the
    // copy when the step took it back there. False, with `error` saying why, when the copy could
    // not be written (in the background: when an earlier write could not be).
    bool AfterStep(const Character& character, FileError& error);

    // Waits until what was asked is on the disk. False, with `error`, when a write failed since
    // the last report.
    bool Flush(FileError& error);
    // Whether the last write failed: the character is then not protected.
    bool LastWriteFailed();

    // `character` was just saved: it is now the one last saved, and this sheet's copy goes.
    void Saved(const Character& character);
    // Whether `character` is the one last saved or loaded.
    bool IsSaved(const Character& character) const { return character == lastSaved_; }

    // Told of every write that fails, at once, from the writer thread in the background.
    void OnFailure(std::function<void(const FileError&)> listener);

    // The copy's path; empty while there is none.
    std::string Path();
    // The copy holds changes of the character being edited.
    bool Holding() const { return holding_; }

private:
    struct Job {
        bool remove = false;
        Character character;
    };

    bool Write(const Character& character, FileError& error);
    bool Remove(FileError& error);
    bool Do(Job job, FileError& error);
    bool Apply(const Job& job, FileError& error);
    std::optional<FileError> TakeFailure();
    void WaitIdle();
    void Writer();

    const std::string folder_;
    Character lastSaved_;
    bool holding_ = false;
    // The character last loaded is the copy's own (a recovered one).
    bool adopted_ = false;

    // Touched by the writer only, or under the mutex while it is idle.
    std::unique_ptr<RecoveryCopy> copy_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<Job> waiting_;
    bool busy_ = false;
    bool stop_ = false;
    bool lastFailed_ = false;
    std::string path_;
    std::optional<FileError> failure_;
    std::function<void(const FileError&)> listener_;
    std::thread writer_;
};

}  // namespace corsavia
