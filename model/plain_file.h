#pragma once
// Reading a whole file that the user named: a save file, the rules data file, a script, a text to
// show. A name can lead anywhere (a named pipe, a terminal, a folder, a huge or sparse file), so
// the file is opened without blocking and checked to be a plain file of a bounded size before a
// byte is read.

#include <cstddef>
#include <string>

namespace corsavia {

// Why a read was refused, for a caller that words its own message.
struct PlainFileFailure {
    enum class Kind { System, NotPlainFile, TooLarge };
    Kind What = Kind::System;
    // The errno of the step that failed; 0 when the file is refused for what it is (not a plain
    // file, or larger than the limit).
    int SystemError = 0;
    // Without the path: "not a plain file", "too large (more than 1 MiB)", "Permission denied".
    std::string Reason;
};

// Reads the whole file at `path` into `bytes`. A named pipe, a device or a folder is refused
// without waiting for it ("PATH: not a plain file"), a file longer than `limit` bytes without
// reading it ("PATH: too large (more than 1 MiB)"), and any other failure gives the system's
// reason ("Cannot read PATH: Permission denied"). On failure `bytes` is untouched.
bool ReadPlainFile(const std::string& path, std::size_t limit, std::string& bytes, std::string& error);

// The same, with the failure taken apart.
bool ReadPlainFile(const std::string& path, std::size_t limit, std::string& bytes, PlainFileFailure& failure);

// "1 MiB", "64 KiB", "1000 bytes": a limit as a message shows it.
std::string SizeText(std::size_t bytes);

}  // namespace corsavia
