#pragma once
// Standard input for `run -`, read straight from its descriptor. A std::istream over the C
// library's stdin sees a read error as the end of the input, so a closed, unreadable or failing
// standard input would pass for an empty script; this reader keeps the system's reason.

#include <cstddef>
#include <iosfwd>
#include <streambuf>
#include <string>

namespace corsavia::cli {

class DescriptorReader final : public std::streambuf {
public:
    // A negative `fd` stands for a descriptor that was closed: the first read fails with EBADF.
    explicit DescriptorReader(int fd);

    // The errno of the read that failed, 0 while none has.
    int Error() const { return error_; }

protected:
    int_type underflow() override;

private:
    int fd_;
    int error_ = 0;
    char buffer_[65536];
};

// No script line is anywhere near this long: a path is at most 4 KiB, a text 100 letters, a
// skill or school has a handful of knacks to pick. Past it the line is refused before more of it
// is read, so that an endless line (`run - < /dev/zero`) never fills the memory.
inline constexpr std::size_t kLongestScriptLine = 64 * 1024;

enum class LineRead { Line, End, TooLong };

// One line of `in`, without its line end, into `line`: Line, End when nothing is left, TooLong
// once more than `limit` bytes were read without a line end (the rest of the line is left unread).
// A last line without its line end is a line.
LineRead ReadLine(std::istream& in, std::string& line, std::size_t limit = kLongestScriptLine);

// Why `in` stopped before its end: the reason of a DescriptorReader under it, EIO for any other
// stream that went bad, 0 when it simply ended.
int ReadError(const std::istream& in);

}  // namespace corsavia::cli
