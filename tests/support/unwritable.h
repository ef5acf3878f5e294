#pragma once
// A file or folder the program may not change for as long as the guard lives: its write bits
// taken away for a user, made immutable for root, whom permissions do not stop. The guard puts
// it back as it was.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace corsavia::testing {

class Unwritable {
public:
    explicit Unwritable(std::string path) : path_(std::move(path)) {
        root_ = ::geteuid() == 0;
        struct stat st {};
        if (::stat(path_.c_str(), &st) != 0) return;
        mode_ = st.st_mode & 07777;
        made_ = root_ ? SetImmutable(true) : ::chmod(path_.c_str(), mode_ & ~0222) == 0;
    }
    ~Unwritable() {
        if (!made_) return;
        if (root_) {
            SetImmutable(false);
        } else {
            ::chmod(path_.c_str(), mode_);
        }
    }
    Unwritable(const Unwritable&) = delete;
    Unwritable& operator=(const Unwritable&) = delete;

    bool Made() const { return made_; }
    // What the system says when the program tries to write there.
    std::string Reason() const { return std::strerror(root_ ? EPERM : EACCES); }

private:
    bool SetImmutable(bool on) const {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    std::string path_;
    bool root_ = false;
    bool made_ = false;
    mode_t mode_ = 0;
};

}  // namespace corsavia::testing
