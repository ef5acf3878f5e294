#pragma once
// Whole-file writes that never destroy the previous file: the bytes go to a temporary file in the
// same folder (a short hidden name of fixed length, whatever the target's), are flushed to disk,
// and only then is it renamed over the target, whose owner and permissions it has taken over.
// With a backup asked for, the file being replaced is kept as PATH~. Two programs writing one
// file at once each succeed; the last rename wins. The system calls go through FileSystem so
// that tests can make any of them fail.

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace corsavia {

// What a new version takes over from the file it replaces.
struct FileOwner {
    uid_t User = 0;
    gid_t Group = 0;
    mode_t Permissions = 0;  // the permission bits only (07777)
};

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
    // Swaps the files at two names in one step (rename with RENAME_EXCHANGE); an errno where the
    // file system cannot (EINVAL), or where either name has no file.
    virtual int Exchange(const std::string& first, const std::string& second) = 0;
    virtual int Remove(const std::string& path) = 0;
    virtual bool Exists(const std::string& path) = 0;
    // The whole content of an existing plain file (ReadPlainFile); EFBIG when it is longer than
    // `limit`, EINVAL when it is not a plain file. Used to copy the replaced file into the
    // backup where hard links are refused.
    virtual int Read(const std::string& path, std::string& bytes, std::size_t limit) = 0;
    // Gives the open file `fd` the owner, group and permissions of `owner`, as far as the system
    // allows this user, changing only what differs; a failure here is ignored by the writer.
    virtual int TakeOwnership(int fd, const FileOwner& owner) = 0;
    // Makes a rename inside `folder` durable; a failure here is ignored by the writer.
    virtual int SyncFolder(const std::string& folder) = 0;
};

FileSystem& RealFileSystem();

struct WriteOptions {
    bool KeepBackup = false;
    // Flush the new file and its folder to the disk. A copy rewritten after every click may do
    // without: the rename alone still never leaves a half-written file in place.
    bool Durable = true;
};

// Where a write to `path` really goes: a symbolic link is followed to the file it names, so the
// link survives; anything that is not a plain file (a folder, a device such as /dev/stdout, a
// pipe, a dangling link) is refused with `error` saying so. A path with nothing there is itself.
bool ResolveWriteTarget(const std::string& path, std::string& target, std::string& error);

// Writes through ResolveWriteTarget. Returns true when `bytes` are in place at `path`; otherwise false with `error`
// saying which step failed and why ("Cannot write /x/Ines.sav: No space left on device"), the previous file and its
// backup untouched and no temporary file left behind. On success `error` is empty, unless the
// new file is in place but the replaced one could not be kept as PATH~ (then it says so).
bool WriteFileAtomically(const std::string& path, std::string_view bytes, const WriteOptions& options,
                         std::string& error, FileSystem& fs = RealFileSystem());

}  // namespace corsavia

namespace corsavia {

// A file the program names itself (a generated character's save file) never replaces anything:
// the bytes are written and flushed beside it, then linked in under the name only if nothing is
// there, so the file appears whole or not at all. Where the file system has no hard links the
// file is created under its name with O_EXCL and written in place, and removed again if the
// write fails.
enum class NewFileOutcome { Written, Exists, Failed };
NewFileOutcome WriteNewFileNoReplace(const std::string& path, std::string_view bytes, std::string& error,
                                     FileSystem& fs = RealFileSystem());

}  // namespace corsavia
