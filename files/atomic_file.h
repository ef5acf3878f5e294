#pragma once
// Whole-file writes that never destroy the previous file: the bytes go to a temporary file in the
// same folder, are flushed to disk, and only then is it renamed over the target. With a backup
// asked for, the file being replaced is kept as PATH~. The system calls go through FileSystem so
// that tests can make any of them fail.

#include <cstddef>
#include <string>
#include <string_view>

namespace corsavia {

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // Each returns 0 on success or an errno value.
    virtual int Create(const std::string& path, int& fd) = 0;
    virtual int Write(int fd, const char* data, std::size_t size, std::size_t& written) = 0;
    virtual int Sync(int fd) = 0;
    virtual int Close(int fd) = 0;
    virtual int Rename(const std::string& from, const std::string& to) = 0;
    virtual int Link(const std::string& from, const std::string& to) = 0;
    virtual int Remove(const std::string& path) = 0;
    virtual bool Exists(const std::string& path) = 0;
};

FileSystem& RealFileSystem();

struct WriteOptions {
    bool KeepBackup = false;
};

// Returns true when `bytes` are in place at `path`; otherwise false with `error` saying why (the
// system's reason), the previous file untouched and no temporary file left behind.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, const WriteOptions& options,
                         std::string& error, FileSystem& fs = RealFileSystem());

}  // namespace corsavia
