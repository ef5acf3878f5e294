#include "files/unsaved_copy.h"

#include <pthread.h>
#include <sched.h>

#include <filesystem>
#include <system_error>

namespace corsavia {

UnsavedCopy::UnsavedCopy(std::string path, Writing writing, FileSystem& fs) : path_(std::move(path)), fs_(fs) {
    if (writing == Writing::InTheBackground) writer_ = std::thread([this] { Writer(); });
}

UnsavedCopy::~UnsavedCopy() {
    if (!writer_.joinable()) return;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    writer_.join();
}

bool UnsavedCopy::IsTheFile(const std::string& path) const {
    if (path.empty()) return false;
    std::error_code ec;
    const auto a = std::filesystem::weakly_canonical(path, ec);
    if (ec) return path == path_;
    const auto b = std::filesystem::weakly_canonical(path_, ec);
    return ec ? path == path_ : a == b;
}

void UnsavedCopy::Start(const Character& character, const std::string& loadedFrom) {
    lastSaved_ = character;
    holding_ = false;
    savedHere_ = IsTheFile(loadedFrom);
}

bool UnsavedCopy::Apply(const Job& job, FileError& error) {
    if (job.remove) {
        fs_.Remove(path_);
        return true;
    }
    std::string bytes;
    // The nationality box is not in the save file.
    if (!WriteSaveBytes(job.character.State, job.character.Texts({}), bytes, error)) {
        error.Path = path_;
        return false;
    }
    std::string reason;
    // Written after every click: the rename keeps the file whole, and the flush to the disk that
    // a save pays for would cost more than the click itself.
    if (!WriteFileAtomically(path_, bytes, WriteOptions{.KeepBackup = false, .Durable = false}, reason, fs_)) {
        error = FileError{path_, 0, reason};
        return false;
    }
    return true;
}

std::optional<FileError> UnsavedCopy::TakeFailure() {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::optional<FileError> failure = std::move(failure_);
    failure_.reset();
    return failure;
}

bool UnsavedCopy::Do(Job job, FileError& error) {
    if (!writer_.joinable()) return Apply(job, error);
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // A job still waiting is out of date: only the latest state of the file counts.
        waiting_ = std::move(job);
    }
    wake_.notify_one();
    if (std::optional<FileError> failure = TakeFailure()) {
        error = std::move(*failure);
        return false;
    }
    return true;
}

void UnsavedCopy::Writer() {
    // The copy waits for the windows: the writer runs only when they leave a CPU idle, so that
    // it never slows a click's redraw. Where the system refuses, it runs at the usual priority.
    sched_param idle{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || waiting_.has_value(); });
        if (!waiting_) return;
        const Job job = std::move(*waiting_);
        waiting_.reset();
        busy_ = true;
        lock.unlock();
        FileError error;
        const bool done = Apply(job, error);
        lock.lock();
        busy_ = false;
        if (!done) failure_ = std::move(error);
        idle_.notify_all();
    }
}

bool UnsavedCopy::Flush(FileError& error) {
    if (writer_.joinable()) {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return !busy_ && !waiting_.has_value(); });
    }
    if (std::optional<FileError> failure = TakeFailure()) {
        error = std::move(*failure);
        return false;
    }
    return true;
}

bool UnsavedCopy::Write(const Character& character, FileError& error) { return Do(Job{false, character}, error); }

bool UnsavedCopy::Remove(FileError& error) { return Do(Job{true, {}}, error); }

bool UnsavedCopy::AfterStep(const Character& character, FileError& error) {
    if (!(character == lastSaved_)) {
        if (!Write(character, error)) return false;
        holding_ = true;
        return true;
    }
    if (!holding_) return true;
    // Back to the character last saved or loaded. When that character lives in this very file,
    // the file gets it back rather than going: it may be its only copy.
    holding_ = false;
    return savedHere_ ? Write(character, error) : Remove(error);
}

void UnsavedCopy::Saved(const Character& character, const std::string& savedPath) {
    lastSaved_ = character;
    const bool here = IsTheFile(savedPath);
    // Saved elsewhere: whatever the file held of this character is in the save now. Only a file
    // this character wrote or was read from goes; after New it still holds the previous one.
    if (!here && (holding_ || savedHere_)) {
        FileError ignored;
        Remove(ignored);
    }
    holding_ = false;
    savedHere_ = here;
}

}  // namespace corsavia
