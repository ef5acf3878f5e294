/*
 * Puts plain system reads and writes under C++ streams and remembers their failures. ReadLine
 * takes bytes straight from the stream buffer, underflow refills it, and ReadError is worth asking
 * once ReadLine has given End. The writer collects output in buffer_ and empties it through sync,
 * which overflow and larger writes call first.
 */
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
    // A failed read is final: no other is tried, so the first errno stays.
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

bool DescriptorWriter::Drain(const char* data, std::size_t size) {
    while (size > 0 && !failed_) {
        // A write may take a part: after 4 of 10 bytes the loop goes on with the other 6.
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failed_ = true;
            break;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return !failed_;
}

int DescriptorWriter::sync() {
    const bool written = Drain(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    // Emptied after a failure too; failed_ makes later calls fail as well.
    setp(buffer_, buffer_ + sizeof buffer_);
    return written ? 0 : -1;
}

DescriptorWriter::int_type DescriptorWriter::overflow(int_type c) {
    if (sync() != 0) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

std::streamsize DescriptorWriter::xsputn(const char* data, std::streamsize size) {
    const auto room = static_cast<std::streamsize>(epptr() - pptr());
    if (size <= room) {
        traits_type::copy(pptr(), data, static_cast<std::size_t>(size));
        pbump(static_cast<int>(size));
        return size;
    }
    if (sync() != 0) return 0;
    // The buffer is empty now, so this call fits and goes one level deep. Larger pieces skip the
    // buffer.
    if (size < static_cast<std::streamsize>(sizeof buffer_)) return xsputn(data, size);
    return Drain(data, static_cast<std::size_t>(size)) ? size : 0;
}

LineRead ReadLine(std::istream& in, std::string& line, std::size_t limit) {
    line.clear();
    std::streambuf* source = in.rdbuf();
    if (source == nullptr || !in.good()) return LineRead::End;
    bool any = false;
    while (true) {
        const std::streambuf::int_type next = source->sbumpc();
        if (std::streambuf::traits_type::eq_int_type(next, std::streambuf::traits_type::eof())) {
            // Makes the next call return End without reading a terminal again.
            in.setstate(std::ios::eofbit);
            return any ? LineRead::Line : LineRead::End;
        }
        any = true;
        const char c = std::streambuf::traits_type::to_char_type(next);
        if (c == '\n') return LineRead::Line;
        // Tested after the line end, so a line of exactly `limit` bytes still passes.
        if (line.size() >= limit) return LineRead::TooLong;
        line += c;
    }
}

int ReadError(const std::istream& in) {
    if (const auto* reader = dynamic_cast<const DescriptorReader*>(in.rdbuf());
        reader != nullptr && reader->Error() != 0) {
        return reader->Error();
    }
    return in.bad() ? EIO : 0;
}

}  // namespace corsavia::cli
