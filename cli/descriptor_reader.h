#pragma once
// Standard input for `run -`, read straight from its descriptor. A std::istream over the C
// library's stdin sees a read error as the end of the input, so a closed, unreadable or failing
// standard input would pass for an empty script; this reader keeps the system's reason.

#include <streambuf>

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

// Standard output and error, written straight to their descriptors (the library's std::cout and
// std::cerr would set up all eight standard streams at every start). Buffered; a write that fails
// sets the stream's badbit, and what it kept is dropped.
class DescriptorWriter final : public std::streambuf {
public:
    explicit DescriptorWriter(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }
    ~DescriptorWriter() override { sync(); }
    DescriptorWriter(const DescriptorWriter&) = delete;
    DescriptorWriter& operator=(const DescriptorWriter&) = delete;

protected:
    int_type overflow(int_type c) override;
    int sync() override;
    std::streamsize xsputn(const char* data, std::streamsize size) override;

private:
    bool Drain(const char* data, std::size_t size);

    int fd_;
    bool failed_ = false;
    char buffer_[8192];
};

// Why `in` stopped before its end: the reason of a DescriptorReader under it, EIO for any other
// stream that went bad, 0 when it simply ended.
int ReadError(const std::istream& in);

}  // namespace corsavia::cli
