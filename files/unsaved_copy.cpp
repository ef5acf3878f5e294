#include "files/unsaved_copy.h"

#include <filesystem>
#include <system_error>

namespace corsavia {

UnsavedCopy::UnsavedCopy(std::string path, FileSystem& fs) : path_(std::move(path)), fs_(fs) {}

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

bool UnsavedCopy::Write(const Character& character, FileError& error) {
    std::string bytes;
    // The nationality box is not in the save file.
    if (!WriteSaveBytes(character.State, character.Texts({}), bytes, error)) {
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

bool UnsavedCopy::AfterStep(const Character& character, FileError& error) {
    if (!(character == lastSaved_)) {
        if (!Write(character, error)) return false;
        holding_ = true;
        return true;
    }
    if (!holding_) return true;
    // Back to the character last saved or loaded. When that character lives in this very file,
    // the file gets it back rather than going: it may be its only copy.
    if (savedHere_) {
        if (!Write(character, error)) return false;
    } else {
        fs_.Remove(path_);
    }
    holding_ = false;
    return true;
}

void UnsavedCopy::Saved(const Character& character, const std::string& savedPath) {
    lastSaved_ = character;
    if (IsTheFile(savedPath)) {
        savedHere_ = true;
        holding_ = false;
        return;
    }
    // Saved elsewhere: whatever the file held of this character is in the save now. Only a file
    // this character wrote or was read from goes; after New it still holds the previous one.
    if (holding_ || savedHere_) fs_.Remove(path_);
    holding_ = false;
    savedHere_ = false;
}

}  // namespace corsavia
