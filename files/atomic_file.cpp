#include "files/atomic_file.h"

#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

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
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return errno;
        int result = 0;
        char buffer[65536];
        while (true) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0) {
                if (errno == EINTR) continue;
                result = errno;
                break;
            }
            if (n == 0) break;
            if (bytes.size() + static_cast<std::size_t>(n) > limit) {
                result = EFBIG;
                break;
            }
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(fd);
        if (result != 0) bytes.clear();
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

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Six letters or digits; the O_EXCL create (or the link) tells us when one is taken.
std::string RandomSuffix() {
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 engine{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
    std::string out;
    for (int i = 0; i < 6; ++i) out += kChars[pick(engine)];
    return out;
}

constexpr int kNameAttempts = 100;

// Link errors after which copying the bytes is the way to keep the old file.
bool LinkRefused(int error) {
    return error == EPERM || error == EXDEV || error == ENOTSUP || error == EOPNOTSUPP ||
           error == EMLINK || error == ENOSYS;
}

struct Failure {
    const char* step;  // "Cannot write", ...
    int error;
};

// Writes `bytes` to a new file named prefix + a random suffix, flushed to the disk when durable,
// and closed. On failure nothing is left behind.
bool WriteNewFile(FileSystem& fs, const std::string& prefix, std::string_view bytes, std::string& created,
                  Failure& failure, bool durable = true) {
    int fd = -1;
    int e = EEXIST;
    for (int attempt = 0; attempt < kNameAttempts && e == EEXIST; ++attempt) {
        created = prefix + RandomSuffix();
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
bool KeepOldVersion(FileSystem& fs, const std::string& path, std::string& backup, Failure& failure) {
    int e = EEXIST;
    for (int attempt = 0; attempt < kNameAttempts && e == EEXIST; ++attempt) {
        backup = path + ".bak-" + RandomSuffix();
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
    if (!WriteNewFile(fs, path + ".bak-", old, backup, failure)) {
        failure.step = "Cannot keep a backup of";
        return false;
    }
    return true;
}

}  // namespace

FileSystem& RealFileSystem() {
    static PosixFileSystem fs;
    return fs;
}

bool ResolveWriteTarget(const std::string& path, std::string& target, std::string& error) {
    namespace stdfs = std::filesystem;
    target = path;
    if (path.empty()) {
        error = "Cannot write a file without a name";
        return false;
    }
    std::error_code ec;
    stdfs::file_status status = stdfs::symlink_status(path, ec);
    if (ec || !stdfs::exists(status)) return true;  // a new file: the writer reports what goes wrong
    if (stdfs::is_symlink(status)) {
        const stdfs::path resolved = stdfs::canonical(path, ec);
        if (ec) {
            error = "Cannot write " + path + ": it is a symbolic link to a file that does not exist";
            return false;
        }
        target = resolved.string();
        status = stdfs::status(resolved, ec);
    }
    if (ec || !stdfs::is_regular_file(status)) {
        error = "Cannot write " + path + ": it is not a plain file";
        return false;
    }
    // The rename would replace a file the user may not write (the folder's permission is all it
    // needs), and an export keeps no backup: a read-only file is refused as an editor refuses it.
    if (::access(target.c_str(), W_OK) != 0) {
        error = "Cannot write " + path + ": " + Reason(errno);
        return false;
    }
    return true;
}

bool WriteFileAtomically(const std::string& requested, std::string_view bytes, const WriteOptions& options,
                         std::string& error, FileSystem& fs) {
    error.clear();
    std::string path;
    if (!ResolveWriteTarget(requested, path, error)) return false;
    auto fail = [&](const Failure& f) {
        error = std::string(f.step) + " " + path + ": " + Reason(f.error);
        return false;
    };
    Failure failure{"", 0};
    std::string temporary;
    if (!WriteNewFile(fs, path + ".tmp-", bytes, temporary, failure, options.Durable)) return fail(failure);
    // The new version keeps the permissions of the one it replaces: a private file stays private.
    struct stat replaced {};
    if (::stat(path.c_str(), &replaced) == 0) ::chmod(temporary.c_str(), replaced.st_mode & 07777);

    std::string backup;
    if (options.KeepBackup && fs.Exists(path) && !KeepOldVersion(fs, path, backup, failure)) {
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
        if (const int e = fs.Rename(backup, path + "~"); e != 0) {
            fs.Remove(backup);
            error = path + " was saved, but the version it replaced could not be kept as " + path +
                    "~: " + Reason(e);
        }
    }
    if (options.Durable) fs.SyncFolder(FolderOf(path));
    return true;
}

}  // namespace corsavia
