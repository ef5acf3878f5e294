#include "files/output_guard.h"

#include <sys/stat.h>

#include "files/save_file.h"
#include "model/plain_file.h"

namespace corsavia {

bool SameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    return !a.empty() && !b.empty() && ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

namespace {

// A file the save reader accepts whole. Anything that is not a plain file, or is larger than any
// save file, is never read: a pipe here would block, a device would never end.
bool HoldsSavedCharacter(const std::string& path) {
    std::string bytes;
    std::string error;
    if (!ReadPlainFile(path, kMaxSaveFileSize, bytes, error)) return false;
    Character scratch;
    FileError ignored;
    return ReadSaveBytes(scratch, bytes, path, ignored);
}

}  // namespace

std::optional<std::string> OutputRefusal(const std::string& target, const std::vector<std::string>& inputs) {
    if (target.empty() || target == "-") return std::nullopt;
    for (const std::string& input : inputs) {
        if (SameFile(input, target))
            return target + " is the save file " + input + " itself; the export would replace it";
    }
    if (HoldsSavedCharacter(target)) return target + " holds a saved character; the export would replace it";
    return std::nullopt;
}

}  // namespace corsavia
