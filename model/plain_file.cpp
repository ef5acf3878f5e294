#include "model/plain_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace corsavia {

namespace {

using Kind = PlainFileFailure::Kind;

bool Refuse(PlainFileFailure& failure, Kind what, int systemError, std::string reason) {
    failure.What = what;
    failure.SystemError = systemError;
    failure.Reason = std::move(reason);
    return false;
}

bool SystemFailure(PlainFileFailure& failure, int systemError) {
    return Refuse(failure, Kind::System, systemError, std::strerror(systemError));
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

std::string SizeText(std::size_t bytes) {
    constexpr std::size_t kKiB = 1024;
    constexpr std::size_t kMiB = kKiB * kKiB;
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

bool ReadPlainFile(const std::string& path, std::size_t limit, std::string& bytes, PlainFileFailure& failure) {
    const std::string notPlain = "not a plain file";
    // Looked at first so that a device is not even opened (opening some has effects of its own);
    // the check is made again on the open descriptor, which is what counts.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return Refuse(failure, Kind::NotPlainFile, 0, notPlain);

    // O_NONBLOCK: a named pipe with no writer would otherwise block the open for good.
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) return SystemFailure(failure, errno);
    if (::fstat(fd.get(), &info) != 0) return SystemFailure(failure, errno);
    if (!S_ISREG(info.st_mode)) return Refuse(failure, Kind::NotPlainFile, 0, notPlain);
    const std::string tooLarge = "too large (more than " + SizeText(limit) + ")";
    // A huge sparse file costs nothing on disk, but everything in memory: refused unread.
    if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > limit)
        return Refuse(failure, Kind::TooLarge, 0, tooLarge);

    // One byte more than the file holds, so that a file read whole costs one read; one that fills
    // it has grown since the fstat and is read on to its end, up to the limit.
    const std::size_t size = static_cast<std::size_t>(info.st_size);
    const std::size_t most = limit < SIZE_MAX ? limit + 1 : limit;
    std::string read(size + 1, '\0');
    std::size_t got = 0;
    while (true) {
        if (got == read.size()) read.resize(std::min(most, got + std::max<std::size_t>(got, 65536)));
        const ssize_t n = ::read(fd.get(), read.data() + got, read.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return SystemFailure(failure, errno);
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
        if (got > limit) return Refuse(failure, Kind::TooLarge, 0, tooLarge);
        // The size the file gave, read with room to spare: its end. Elsewhere (a file that grew or
        // shrank, a /proc file that says 0 and reads a page at a time) only an empty read is.
        if (got == size && got < read.size()) break;
    }
    read.resize(got);
    bytes = std::move(read);
    failure = PlainFileFailure{};
    return true;
}

bool ReadPlainFile(const std::string& path, std::size_t limit, std::string& bytes, std::string& error) {
    PlainFileFailure failure;
    if (ReadPlainFile(path, limit, bytes, failure)) {
        error.clear();
        return true;
    }
    error = failure.SystemError != 0 ? "Cannot read " + path + ": " + failure.Reason : path + ": " + failure.Reason;
    return false;
}

}  // namespace corsavia
