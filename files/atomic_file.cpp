#include "files/atomic_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>

#include "model/plain_file.h"

namespace corsavia {

namespace {

class PosixFileSystem final : public FileSystem {
public:
    int Create(const std::string& path, int& fd) override {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        return fd < 0 ? errno : 0;
    }

    int Write(int fd, const char* data, std::size_t size, std::size_t& written) override {
        written = 0;
        while (true) {
            const ssize_t n = ::write(fd, data, size);
            if (n >= 0) {
                written = static_cast<std::size_t>(n);
                return 0;
            }
            if (errno != EINTR) return errno;
        }
    }

    int Sync(int fd) override { return ::fsync(fd) == 0 ? 0 : errno; }

    // Not retried on EINTR: on Linux the descriptor is gone whatever close reports.
    int Close(int fd) override { return ::close(fd) == 0 ? 0 : errno; }

    int Rename(const std::string& from, const std::string& to) override {
        return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    }

    int Link(const std::string& from, const std::string& to) override {
        return ::link(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    }

    int Remove(const std::string& path) override { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

    bool Exists(const std::string& path) override {
        struct stat info {};
        return ::lstat(path.c_str(), &info) == 0;
    }

    int Read(const std::string& path, std::string& bytes, std::size_t limit) override {
        bytes.clear();
        PlainFileFailure failure;
        if (ReadPlainFile(path, limit, bytes, failure)) return 0;
        switch (failure.What) {
            case PlainFileFailure::Kind::TooLarge:
                return EFBIG;
            case PlainFileFailure::Kind::NotPlainFile:
                return EINVAL;
            case PlainFileFailure::Kind::System:
                break;
        }
        return failure.SystemError;
    }

    int Exchange(const std::string& first, const std::string& second) override {
        return ::renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE) == 0 ? 0 : errno;
    }

    int TakeOwnership(int fd, const FileOwner& owner) override {
        // A new file mostly has its owner and permissions already (a user saving their own file
        // under the same umask): only what differs is changed.
        struct stat now {};
        const bool known = ::fstat(fd, &now) == 0;
        const bool giveAway = !known || now.st_uid != owner.User || now.st_gid != owner.Group;
        int result = 0;
        // Only root may give a file away; anyone may put one of their own groups on it.
        if (giveAway && ::fchown(fd, owner.User, owner.Group) != 0) {
            result = errno;
            if (::fchown(fd, static_cast<uid_t>(-1), owner.Group) == 0) result = 0;
        }
        // After the owner: a change of owner clears the set-user-ID bits.
        if ((giveAway || (now.st_mode & 07777) != owner.Permissions) && ::fchmod(fd, owner.Permissions) != 0 &&
            result == 0)
            result = errno;
        return result;
    }

    int SyncFolder(const std::string& folder) override {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return errno;
        const int result = ::fsync(fd) == 0 ? 0 : errno;
        ::close(fd);
        return result;
    }
};

std::string Reason(int error) { return std::strerror(error); }

// Six letters or digits; the O_EXCL create (or the link) tells us when one is taken.
std::string RandomSuffix() {
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 engine{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
    std::string out;
    for (int i = 0; i < 6; ++i) out += kChars[pick(engine)];
    return out;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// A name of our own in the folder of `path`. Its length does not depend on the file's name, so
// a file whose name is as long as the folder allows can still be saved.
std::string BesideName(const std::string& path, const char* kind) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return folder + ".corsavia-" + RandomSuffix() + kind;
}

std::string NameTooLong(const std::string& path) { return "The name is too long for this folder: " + path; }

constexpr int kNameAttempts = 100;

// Link errors after which copying the bytes is the way to keep the old file.
bool LinkRefused(int error) {
    return error == EPERM || error == EXDEV || error == ENOTSUP || error == EOPNOTSUPP || error == EMLINK ||
           error == ENOSYS;
}

struct Failure {
    const char* step;  // "Cannot write", ...
    int error;
};

// Writes `bytes` to a new file of our own in the folder of `path`, flushed to the disk when
// durable, and closed. On failure nothing is left behind. The new file takes over the owner,
// group and permissions of the one it replaces: a private file stays private, and a save made by
// root over another user's file leaves that user able to save it again.
bool WriteNewFile(FileSystem& fs, const std::string& path, const char* kind, std::string_view bytes,
                  const std::optional<FileOwner>& replaced, std::string& created, Failure& failure,
                  bool durable = true) {
    int fd = -1;
    int e = EEXIST;
    for (int attempt = 0; attempt < kNameAttempts && e == EEXIST; ++attempt) {
        created = BesideName(path, kind);
        e = fs.Create(created, fd);
    }
    if (e != 0) {
        created.clear();
        failure = {"Cannot create a temporary file beside", e};
        return false;
    }
    auto abandon = [&](Failure f, bool closeIt) {
        if (closeIt) fs.Close(fd);
        fs.Remove(created);
        created.clear();
        failure = f;
        return false;
    };
    if (replaced) fs.TakeOwnership(fd, *replaced);
    std::size_t done = 0;
    while (done < bytes.size()) {
        std::size_t written = 0;
        e = fs.Write(fd, bytes.data() + done, bytes.size() - done, written);
        if (e == EINTR) continue;
        // A write that makes no progress would loop for ever; the disk is as good as full.
        if (e == 0 && (written == 0 || written > bytes.size() - done)) e = EIO;
        if (e != 0) return abandon({"Cannot write", e}, true);
        done += written;
    }
    if (durable && (e = fs.Sync(fd)) != 0) return abandon({"Cannot flush to disk", e}, true);
    // Some file systems report a failed write only when the file is closed.
    if ((e = fs.Close(fd)) != 0) return abandon({"Cannot write", e}, false);
    return true;
}

// A second name for the file at `path` that survives its replacement: a hard link, or a copy
// where the file system refuses links.
bool KeepOldVersion(FileSystem& fs, const std::string& path, const std::optional<FileOwner>& replaced,
                    std::string& backup, Failure& failure) {
    int e = EEXIST;
    // ENOENT with the file still there: another save renamed its new version over the file
    // between the lookup and the link, and the version we saw is gone; the one now in place is
    // the one this save replaces.
    for (int attempt = 0; attempt < kNameAttempts && (e == EEXIST || (e == ENOENT && fs.Exists(path))); ++attempt) {
        backup = BesideName(path, ".bak");
        e = fs.Link(path, backup);
    }
    if (e == 0) return true;
    backup.clear();
    if (!LinkRefused(e)) {
        failure = {"Cannot keep a backup of", e};
        return false;
    }
    std::string old;
    e = fs.Read(path, old, static_cast<std::size_t>(-1));
    if (e != 0) {
        failure = {"Cannot keep a backup of", e};
        return false;
    }
    if (!WriteNewFile(fs, path, ".bak", old, replaced, backup, failure)) {
        failure.step = "Cannot keep a backup of";
        return false;
    }
    return true;
}

// A symbolic link in /proc (/dev/stdout leads to /proc/self/fd/1) names an open descriptor, not a
// file: following it would replace whatever file the shell redirected to, a log kept with >>
// for one.
bool InProcFileSystem(const std::string& path) {
    struct statfs info {};
    return ::statfs(FolderOf(path).c_str(), &info) == 0 && info.f_type == PROC_SUPER_MAGIC;
}

constexpr int kMaxLinkHops = 40;

}  // namespace

FileSystem& RealFileSystem() {
    static PosixFileSystem fs;
    return fs;
}

namespace {

// ResolveWriteTarget, also giving what the last lstat found of the target (`found` false for a
// path with nothing there), which the writer needs and need not ask for again.
bool ResolveTarget(const std::string& path, std::string& target, std::string& error, struct stat& info, bool& found) {
    found = false;
    target = path;
    if (path.empty()) {
        error = "Cannot write a file without a name";
        return false;
    }
    const std::string notPlain = "Cannot write " + path + ": it is not a plain file";
    std::string current = path;
    info = {};
    for (int hop = 0;; ++hop) {
        if (::lstat(current.c_str(), &info) != 0) {
            const int e = errno;
            if (e == ENAMETOOLONG) {
                error = NameTooLong(path);
                return false;
            }
            if (hop == 0) return true;  // a new file: the writer reports what goes wrong
            error = e == ENOENT ? "Cannot write " + path + ": it is a symbolic link to a file that does not exist"
                                : "Cannot write " + path + ": " + Reason(e);
            return false;
        }
        if (!S_ISLNK(info.st_mode)) break;
        if (hop == kMaxLinkHops) {
            error = "Cannot write " + path + ": " + Reason(ELOOP);
            return false;
        }
        if (InProcFileSystem(current)) {
            error = notPlain;
            return false;
        }
        std::string next(PATH_MAX, '\0');
        const ssize_t n = ::readlink(current.c_str(), next.data(), next.size());
        if (n < 0 || static_cast<std::size_t>(n) >= next.size()) {
            error = "Cannot write " + path + ": " + Reason(n < 0 ? errno : ENAMETOOLONG);
            return false;
        }
        next.resize(static_cast<std::size_t>(n));
        current = next.front() == '/' ? next : FolderOf(current) + "/" + next;
    }
    if (!S_ISREG(info.st_mode)) {
        error = notPlain;
        return false;
    }
    if (current != path) {
        char resolved[PATH_MAX];
        if (::realpath(current.c_str(), resolved) == nullptr) {
            error = "Cannot write " + path + ": " + Reason(errno);
            return false;
        }
        target = resolved;
    }
    // The rename would replace a file the user may not write (the folder's permission is all it
    // needs), and an export keeps no backup: a read-only file is refused as an editor refuses it.
    if (::access(target.c_str(), W_OK) != 0) {
        error = "Cannot write " + path + ": " + Reason(errno);
        return false;
    }
    found = true;
    return true;
}

}  // namespace

bool ResolveWriteTarget(const std::string& path, std::string& target, std::string& error) {
    struct stat info {};
    bool found = false;
    return ResolveTarget(path, target, error, info, found);
}

bool WriteFileAtomically(const std::string& requested, std::string_view bytes, const WriteOptions& options,
                         std::string& error, FileSystem& fs) {
    error.clear();
    std::string path;
    struct stat info {};
    bool found = false;
    if (!ResolveTarget(requested, path, error, info, found)) return false;
    auto fail = [&](const Failure& f) {
        error = f.error == ENAMETOOLONG ? NameTooLong(path) : std::string(f.step) + " " + path + ": " + Reason(f.error);
        return false;
    };
    std::optional<FileOwner> replaced;
    if (found) replaced = FileOwner{info.st_uid, info.st_gid, static_cast<mode_t>(info.st_mode & 07777)};
    Failure failure{"", 0};
    std::string temporary;
    if (!WriteNewFile(fs, path, ".tmp", bytes, replaced, temporary, failure, options.Durable)) return fail(failure);

    // Where the file system can swap two names at once, the new file takes the old one's name
    // and the old one the temporary's, which then becomes PATH~: no moment without a file at
    // PATH, and no extra link to make or look for.
    if (options.KeepBackup && found && fs.Exchange(temporary, path) == 0) {
        const int e = fs.Rename(temporary, path + "~");
        // A rename between two names of one file does nothing and succeeds: PATH~ was already a
        // link to the replaced version (made by hand), and the temporary's name is still there.
        if (e != 0 || info.st_nlink > 1) fs.Remove(temporary);
        if (e != 0) {
            error = path + " was saved, but the version it replaced could not be kept as " + path + "~: " + Reason(e);
        }
        if (options.Durable) fs.SyncFolder(FolderOf(path));
        return true;
    }

    // Elsewhere, or when the swap fails (the file gone, say), a hard link keeps the old version
    // while the new one is renamed over it.
    std::string backup;
    if (options.KeepBackup && fs.Exists(path) && !KeepOldVersion(fs, path, replaced, backup, failure)) {
        fs.Remove(temporary);
        return fail(failure);
    }

    if (const int e = fs.Rename(temporary, path); e != 0) {
        fs.Remove(temporary);
        if (!backup.empty()) fs.Remove(backup);
        return fail({"Cannot replace", e});
    }
    // From here on the new file is in place: the save has succeeded whatever follows.
    if (!backup.empty()) {
        const int e = fs.Rename(backup, path + "~");
        // A rename between two names of one file does nothing and succeeds: PATH~ was already a
        // link to the replaced version (made by hand, or by another save of the same version at
        // the same time), and our own name for it is still there.
        if (e != 0 || fs.Exists(backup)) fs.Remove(backup);
        if (e != 0) {
            error = path + " was saved, but the version it replaced could not be kept as " + path + "~: " + Reason(e);
        }
    }
    if (options.Durable) fs.SyncFolder(FolderOf(path));
    return true;
}

}  // namespace corsavia

namespace corsavia {

NewFileOutcome WriteNewFileNoReplace(const std::string& path, std::string_view bytes, std::string& error,
                                     FileSystem& fs) {
    error.clear();
    if (path.empty()) {
        error = "Cannot write a file without a name";
        return NewFileOutcome::Failed;
    }
    auto fail = [&](const char* step, int e) {
        error = e == ENAMETOOLONG ? NameTooLong(path) : std::string(step) + " " + path + ": " + Reason(e);
        return NewFileOutcome::Failed;
    };
    // Anything at the name, a dangling symbolic link included, keeps it.
    if (fs.Exists(path)) return NewFileOutcome::Exists;
    Failure failure{"", 0};
    std::string temporary;
    if (!WriteNewFile(fs, path, ".tmp", bytes, std::nullopt, temporary, failure))
        return fail(failure.step, failure.error);
    const int linked = fs.Link(temporary, path);
    fs.Remove(temporary);
    if (linked == 0) {
        fs.SyncFolder(FolderOf(path));
        return NewFileOutcome::Written;
    }
    if (linked == EEXIST) return NewFileOutcome::Exists;
    if (!LinkRefused(linked)) return fail("Cannot create", linked);

    int fd = -1;
    if (const int e = fs.Create(path, fd); e != 0) {
        return e == EEXIST ? NewFileOutcome::Exists : fail("Cannot create", e);
    }
    auto abandon = [&](const char* step, int e, bool closeIt) {
        if (closeIt) fs.Close(fd);
        fs.Remove(path);
        return fail(step, e);
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        std::size_t written = 0;
        int e = fs.Write(fd, bytes.data() + done, bytes.size() - done, written);
        if (e == EINTR) continue;
        if (e == 0 && (written == 0 || written > bytes.size() - done)) e = EIO;
        if (e != 0) return abandon("Cannot write", e, true);
        done += written;
    }
    if (const int e = fs.Sync(fd); e != 0) return abandon("Cannot flush to disk", e, true);
    if (const int e = fs.Close(fd); e != 0) return abandon("Cannot write", e, false);
    fs.SyncFolder(FolderOf(path));
    return NewFileOutcome::Written;
}

}  // namespace corsavia
