#include "files/recovery_copies.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include "files/save_file.h"
#include "model/hand_over.h"
#include "model/text.h"

namespace corsavia {

namespace {

std::string Reason(int error) { return std::strerror(error); }

std::string Joined(const std::string& folder, const std::string& name) { return JoinPath(folder, name); }

// A name nobody can guess, so that no one can plant a file or link there before it is made.
std::string RandomName(const char* prefix, const char* suffix) {
    unsigned char bytes[8] = {};
    std::size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    static const char* const kHex = "0123456789abcdef";
    std::string name = prefix;
    for (const unsigned char b : bytes) {
        name += kHex[b >> 4];
        name += kHex[b & 15];
    }
    return name + suffix;
}

// The folder of copies opened without following a link at its name. With `create`, it is made
// (0700) when missing. It must be a folder of this user; one that others may enter is closed to
// them, since the copies are the user's characters.
int OpenFolder(const std::string& folder, bool create, std::string& error) {
    if (create && ::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "Cannot create the folder " + folder + ": " + Reason(errno);
        return -1;
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        error = "Cannot open the folder " + folder + ": " +
                (e == ELOOP || e == ENOTDIR ? std::string("it is not a folder (a link or a file has its name)")
                                            : Reason(e));
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid()) {
        error = "Cannot use the folder " + folder + ": it belongs to another user";
        ::close(fd);
        return -1;
    }
    if ((info.st_mode & 077) != 0) ::fchmod(fd, 0700);
    return fd;
}

bool WriteAll(int fd, std::string_view bytes, int& failure) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failure = n < 0 ? errno : ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool ReadAll(int fd, std::size_t limit, std::string& bytes, int& failure) {
    bytes.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            failure = errno;
            return false;
        }
        if (n == 0) return true;
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (bytes.size() > limit) {
            failure = EFBIG;
            return false;
        }
    }
}

// Whether `name` in the folder is the very file open as `fd` (never through a link).
bool SameFile(int folder, const std::string& name, int fd) {
    struct stat atName {};
    struct stat open {};
    return ::fstatat(folder, name.c_str(), &atName, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &open) == 0 &&
           S_ISREG(atName.st_mode) && atName.st_dev == open.st_dev && atName.st_ino == open.st_ino;
}

// A copy in the folder opened and locked as `lock` asks (LOCK_SH or LOCK_EX), or -1: not a
// plain file, held by another program (`held`), or replaced while it was being opened.
int OpenLocked(int folder, const std::string& name, int flags, int lock, bool& held, std::string& error,
               const std::string& path) {
    held = false;
    const int fd = ::openat(folder, name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "Cannot read " + path + ": " + (errno == ELOOP ? std::string("it is a link") : Reason(errno));
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "Cannot read " + path + ": it is not a plain file";
        ::close(fd);
        return -1;
    }
    if (::flock(fd, lock | LOCK_NB) != 0 || !SameFile(folder, name, fd)) {
        held = true;
        error = path + " is open in another running program";
        ::close(fd);
        return -1;
    }
    return fd;
}

// The temporaries a replacement writes, ".new-" and sixteen hex digits: nothing else in the
// folder has such a name.
constexpr char kTemporaryPrefix[] = ".new-";

bool TemporaryName(std::string_view name) {
    const std::string_view prefix(kTemporaryPrefix);
    if (name.size() != prefix.size() + 16 || name.substr(0, prefix.size()) != prefix) return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A replacement that a killed program left half-way: its temporary stays in the folder with
// nothing to clean it. One is removed only when it is a plain file of this user, under a
// temporary's name, and no running program holds it (the writer locks its temporary before it
// writes a byte, and keeps the lock through the rename). Nothing here follows a link or opens
// anything but a plain file.
void RemoveLeftoverTemporaries(int folder) {
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* stream = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (stream == nullptr) {
        if (listed >= 0) ::close(listed);
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(stream)) {
        if (TemporaryName(entry->d_name)) names.emplace_back(entry->d_name);
    }
    ::closedir(stream);
    for (const std::string& name : names) {
        struct stat atName {};
        if (::fstatat(folder, name.c_str(), &atName, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(atName.st_mode) ||
            atName.st_uid != ::geteuid()) {
            continue;
        }
        const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat open {};
        if (::fstat(fd, &open) == 0 && S_ISREG(open.st_mode) && open.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && SameFile(folder, name, fd)) {
            ::unlinkat(folder, name.c_str(), 0);
        }
        ::close(fd);
    }
}

struct Place {
    std::string Folder;
    std::string Name;
};

Place Split(const std::string& path) {
    const std::filesystem::path p(path);
    return Place{p.parent_path().empty() ? std::string(".") : p.parent_path().string(), p.filename().string()};
}

}  // namespace

std::string RecoveryFolderIn(const std::string& workingFolder) { return Locations{{}, workingFolder}.RecoveryFolder(); }

RecoveryCopy::~RecoveryCopy() {
    if (fd_ >= 0) ::close(fd_);
    if (folder_ >= 0) ::close(folder_);
}

std::unique_ptr<RecoveryCopy> RecoveryCopy::Create(const std::string& folder, std::string_view bytes,
                                                   std::string& error) {
    std::unique_ptr<RecoveryCopy> copy(new RecoveryCopy);
    copy->folderPath_ = folder;
    copy->folder_ = OpenFolder(folder, true, error);
    if (copy->folder_ < 0) return nullptr;
    RemoveLeftoverTemporaries(copy->folder_);
    for (int attempt = 0; attempt < 8 && copy->fd_ < 0; ++attempt) {
        copy->name_ = RandomName("character-", ".sav");
        copy->path_ = Joined(folder, copy->name_);
        copy->fd_ =
            ::openat(copy->folder_, copy->name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (copy->fd_ < 0 && errno != EEXIST) break;
    }
    if (copy->fd_ < 0) {
        error = "Cannot write " + copy->path_ + ": " + Reason(errno);
        return nullptr;
    }
    int failure = 0;
    // Nobody else has the new file open yet: the lock cannot be refused.
    ::flock(copy->fd_, LOCK_EX | LOCK_NB);
    if (!WriteAll(copy->fd_, bytes, failure)) {
        error = "Cannot write " + copy->path_ + ": " + Reason(failure);
        ::unlinkat(copy->folder_, copy->name_.c_str(), 0);
        return nullptr;
    }
    struct stat info {};
    ::fstat(copy->fd_, &info);
    copy->device_ = info.st_dev;
    copy->inode_ = info.st_ino;
    return copy;
}

std::unique_ptr<RecoveryCopy> RecoveryCopy::Adopt(const std::string& path, std::string& error) {
    const Place place = Split(path);
    std::unique_ptr<RecoveryCopy> copy(new RecoveryCopy);
    copy->folderPath_ = place.Folder;
    copy->name_ = place.Name;
    copy->path_ = path;
    copy->folder_ = OpenFolder(place.Folder, false, error);
    if (copy->folder_ < 0) return nullptr;
    bool held = false;
    copy->fd_ = OpenLocked(copy->folder_, copy->name_, O_RDONLY, LOCK_EX, held, error, path);
    if (copy->fd_ < 0) return nullptr;
    int failure = 0;
    if (!ReadAll(copy->fd_, kMaxSaveFileSize, copy->adopted_, failure)) {
        error = "Cannot read " + path + ": " + Reason(failure);
        return nullptr;
    }
    struct stat info {};
    ::fstat(copy->fd_, &info);
    copy->device_ = info.st_dev;
    copy->inode_ = info.st_ino;
    return copy;
}

bool RecoveryCopy::StillOurs(std::string& error) const {
    struct stat info {};
    if (fd_ < 0 || ::fstatat(folder_, name_.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || info.st_dev != device_ ||
        info.st_ino != inode_) {
        error = "Cannot write " + path_ + ": another file has taken the place of the copy";
        return false;
    }
    return true;
}

bool RecoveryCopy::Replace(std::string_view bytes, std::string& error) {
    if (!StillOurs(error)) return false;
    int fd = -1;
    std::string temporary;
    int failure = 0;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temporary = RandomName(kTemporaryPrefix, "");
        fd = ::openat(folder_, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            failure = errno;
            if (failure != EEXIST) break;
            continue;
        }
        // Locked before a byte is written and before it takes the copy's name, so that the copy
        // is never seen unlocked. Another program cleaning leftovers may have locked or removed
        // it in the moment between the creation and the lock: then another name is tried.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !SameFile(folder_, temporary, fd)) {
            failure = EEXIST;
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0) {
        error = "Cannot write " + path_ + ": " + Reason(failure);
        return false;
    }
    const auto fail = [&](const std::string& why) {
        error = "Cannot write " + path_ + ": " + why;
        ::unlinkat(folder_, temporary.c_str(), 0);
        ::close(fd);
        return false;
    };
    if (!WriteAll(fd, bytes, failure)) return fail(Reason(failure));
    // Checked again right before the rename: the copy may have been replaced while writing.
    if (!StillOurs(error)) return fail("another file has taken the place of the copy");
    if (::renameat(folder_, temporary.c_str(), folder_, name_.c_str()) != 0) return fail(Reason(errno));
    struct stat info {};
    ::fstat(fd, &info);
    ::close(fd_);
    fd_ = fd;
    device_ = info.st_dev;
    inode_ = info.st_ino;
    return true;
}

bool RecoveryCopy::Remove(std::string& error) {
    if (!StillOurs(error)) {
        error = "Cannot remove " + path_ + ": another file has taken the place of the copy";
        return false;
    }
    if (::unlinkat(folder_, name_.c_str(), 0) != 0) {
        error = "Cannot remove " + path_ + ": " + Reason(errno);
        return false;
    }
    ::close(fd_);
    fd_ = -1;
    return true;
}

std::vector<RecoveryEntry> ListRecoveryCopies(const std::string& folder, std::string& error) {
    std::vector<RecoveryEntry> entries;
    struct stat there {};
    if (::lstat(folder.c_str(), &there) != 0 && errno == ENOENT) return entries;
    const int dir = OpenFolder(folder, false, error);
    if (dir < 0) return entries;
    RemoveLeftoverTemporaries(dir);
    const int listed = ::dup(dir);
    DIR* stream = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (stream == nullptr) {
        error = "Cannot read the folder " + folder + ": " + Reason(errno);
        if (listed >= 0) ::close(listed);
        ::close(dir);
        return entries;
    }
    while (const dirent* entry = ::readdir(stream)) {
        const std::string name = entry->d_name;
        if (name.empty() || name[0] == '.' || name.size() < 5 || name.compare(name.size() - 4, 4, ".sav") != 0)
            continue;
        const std::string path = Joined(folder, name);
        bool held = false;
        std::string ignored;
        const int fd = OpenLocked(dir, name, O_RDONLY, LOCK_SH, held, ignored, path);
        if (fd < 0) continue;
        std::string bytes;
        int failure = 0;
        struct stat info {};
        const bool read = ReadAll(fd, kMaxSaveFileSize, bytes, failure) && ::fstat(fd, &info) == 0;
        ::close(fd);
        if (!read) continue;
        Character character;
        FileError parse;
        // A copy that does not read as a save file is none of this program's: left alone.
        if (!ReadSaveBytes(character, bytes, path, parse)) continue;
        entries.push_back(RecoveryEntry{path, character.Name, std::string(TrimBlanks(character.NationName())),
                                        character.State.Points, info.st_mtime});
    }
    ::closedir(stream);
    ::close(dir);
    std::sort(entries.begin(), entries.end(), [](const RecoveryEntry& a, const RecoveryEntry& b) {
        return a.Changed != b.Changed ? a.Changed > b.Changed : a.Path < b.Path;
    });
    return entries;
}

bool DiscardRecoveryCopy(const std::string& path, std::string& error) {
    const Place place = Split(path);
    const int dir = OpenFolder(place.Folder, false, error);
    if (dir < 0) return false;
    bool held = false;
    const int fd = OpenLocked(dir, place.Name, O_RDONLY, LOCK_EX, held, error, path);
    if (fd < 0) {
        ::close(dir);
        return false;
    }
    const bool removed = ::unlinkat(dir, place.Name.c_str(), 0) == 0;
    if (!removed) error = "Cannot remove " + path + ": " + Reason(errno);
    ::close(fd);
    ::close(dir);
    return removed;
}

bool InRecoveryFolder(const std::string& path, const std::string& folder) {
    struct stat parent {};
    struct stat copies {};
    return ::stat(Split(path).Folder.c_str(), &parent) == 0 && ::stat(folder.c_str(), &copies) == 0 &&
           parent.st_dev == copies.st_dev && parent.st_ino == copies.st_ino;
}

std::string RecoveryTimeText(std::time_t time) {
    std::tm local{};
    char text[32] = {};
    if (::localtime_r(&time, &local) == nullptr || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local) == 0) {
        return "?";
    }
    return text;
}

}  // namespace corsavia
