/*
 * Decides which file a write to a given path should land on, following a symbolic link to its end
 * and refusing whatever is not a regular file.
 */
#include "cli/output_file.h"

#include <filesystem>
#include <system_error>

namespace corsavia::cli {

namespace fs = std::filesystem;

bool OutputTarget(const std::string& path, std::string& target, std::string& error) {
    target = path;
    if (path.empty()) {
        error = "Cannot write a file without a name";
        return false;
    }
    std::error_code ec;
    // symlink_status looks at the link itself; status would follow it, and a link to a missing
    // file would then pass the next test as a new file.
    fs::file_status status = fs::symlink_status(path, ec);
    if (ec || !fs::exists(status)) return true;  // a new file: the writer reports what goes wrong
    if (fs::is_symlink(status)) {
        const fs::path resolved = fs::canonical(path, ec);
        if (ec) {
            error = "Cannot write " + path + ": it is a symbolic link to a file that does not exist";
            return false;
        }
        target = resolved.string();
        status = fs::status(resolved, ec);
    }
    if (ec || !fs::is_regular_file(status)) {
        error = "Cannot write " + path + ": it is not a plain file";
        return false;
    }
    return true;
}

}  // namespace corsavia::cli
