#include "cli/descriptor_reader.h"

#include <unistd.h>

#include <cerrno>
#include <istream>

namespace corsavia::cli {

DescriptorReader::DescriptorReader(int fd) : fd_(fd) {
    if (fd_ < 0) error_ = EBADF;
}

DescriptorReader::int_type DescriptorReader::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (error_ != 0) return traits_type::eof();
    while (true) {
        const ssize_t n = ::read(fd_, buffer_, sizeof buffer_);
        if (n > 0) {
            setg(buffer_, buffer_, buffer_ + n);
            return traits_type::to_int_type(*gptr());
        }
        if (n == 0) return traits_type::eof();
        if (errno == EINTR) continue;
        error_ = errno;
        return traits_type::eof();
    }
}

LineRead ReadLine(std::istream& in, std::string& line, std::size_t limit) {
    line.clear();
    std::streambuf* source = in.rdbuf();
    if (source == nullptr || !in.good()) return LineRead::End;
    bool any = false;
    while (true) {
        const std::streambuf::int_type next = source->sbumpc();
        if (std::streambuf::traits_type::eq_int_type(next, std::streambuf::traits_type::eof())) {
            in.setstate(std::ios::eofbit);
            return any ? LineRead::Line : LineRead::End;
        }
        any = true;
        const char c = std::streambuf::traits_type::to_char_type(next);
        if (c == '\n') return LineRead::Line;
        if (line.size() >= limit) return LineRead::TooLong;
        line += c;
    }
}

int ReadError(const std::istream& in) {
    if (const auto* reader = dynamic_cast<const DescriptorReader*>(in.rdbuf()); reader != nullptr && reader->Error() != 0) {
        return reader->Error();
    }
    return in.bad() ? EIO : 0;
}

}  // namespace corsavia::cli
