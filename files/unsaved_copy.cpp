#include "files/unsaved_copy.h"

#include <pthread.h>
#include <sched.h>

namespace corsavia {

UnsavedCopy::UnsavedCopy(std::string folder, Writing writing) : folder_(std::move(folder)) {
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

void UnsavedCopy::WaitIdle() {
    if (!writer_.joinable()) return;
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return !busy_ && !waiting_.has_value(); });
}

void UnsavedCopy::Start(const Character& character) {
    WaitIdle();
    const std::lock_guard<std::mutex> lock(mutex_);
    // Closed, not removed: the previous character's changes are offered back at the next start.
    copy_.reset();
    path_.clear();
    lastFailed_ = false;
    lastSaved_ = character;
    holding_ = false;
    adopted_ = false;
}

void UnsavedCopy::Adopt(const Character& character, std::unique_ptr<RecoveryCopy> copy) {
    WaitIdle();
    const std::lock_guard<std::mutex> lock(mutex_);
    path_ = copy != nullptr ? copy->Path() : std::string();
    copy_ = std::move(copy);
    lastFailed_ = false;
    lastSaved_ = character;
    holding_ = false;
    adopted_ = copy_ != nullptr;
}

void UnsavedCopy::OnFailure(std::function<void(const FileError&)> listener) {
    const std::lock_guard<std::mutex> lock(mutex_);
    listener_ = std::move(listener);
}

std::string UnsavedCopy::Path() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return path_;
}

bool UnsavedCopy::Apply(const Job& job, FileError& error) {
    std::string reason;
    if (job.remove) {
        if (copy_ == nullptr) return true;
        const bool removed = copy_->Remove(reason);
        if (!removed) error = FileError{copy_->Path(), 0, reason};
        // Gone, or no longer ours to touch: either way this sheet has no copy now.
        copy_.reset();
        const std::lock_guard<std::mutex> lock(mutex_);
        path_.clear();
        return removed;
    }
    std::string bytes;
    if (!WriteSaveBytes(job.character, bytes, error)) return false;
    if (copy_ == nullptr) {
        copy_ = RecoveryCopy::Create(folder_, bytes, reason);
        if (copy_ != nullptr) {
            const std::lock_guard<std::mutex> lock(mutex_);
            path_ = copy_->Path();
            return true;
        }
    } else if (copy_->Replace(bytes, reason)) {
        return true;
    }
    error = FileError{folder_, 0, reason};
    return false;
}

std::optional<FileError> UnsavedCopy::TakeFailure() {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::optional<FileError> failure = std::move(failure_);
    failure_.reset();
    return failure;
}

bool UnsavedCopy::Do(Job job, FileError& error) {
    if (!writer_.joinable()) {
        const bool done = Apply(job, error);
        std::function<void(const FileError&)> listener;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            lastFailed_ = !done;
            listener = listener_;
        }
        if (!done && listener) listener(error);
        return done;
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // A job still waiting is out of date: only the latest state of the copy counts.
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
        lastFailed_ = !done;
        if (!done) {
            failure_ = error;
            if (listener_) {
                const std::function<void(const FileError&)> listener = listener_;
                lock.unlock();
                listener(error);
                lock.lock();
            }
        }
        busy_ = false;
        idle_.notify_all();
    }
}

bool UnsavedCopy::Flush(FileError& error) {
    WaitIdle();
    if (std::optional<FileError> failure = TakeFailure()) {
        error = std::move(*failure);
        return false;
    }
    return true;
}

bool UnsavedCopy::LastWriteFailed() {
    WaitIdle();
    const std::lock_guard<std::mutex> lock(mutex_);
    return lastFailed_;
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
    // Back to the character last saved or loaded. A recovered character lives only in its copy:
    // the copy gets it back rather than going.
    holding_ = false;
    return adopted_ ? Write(character, error) : Remove(error);
}

void UnsavedCopy::Saved(const Character& character) {
    lastSaved_ = character;
    if (holding_ || adopted_) {
        FileError ignored;
        Remove(ignored);
    }
    holding_ = false;
    adopted_ = false;
}

}  // namespace corsavia
