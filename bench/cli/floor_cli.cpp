// The least a one-file corsavia-cli command could cost: the same files read with the same reader,
// the same number of bytes written through the same atomic writer with the same durability (the
// new file and its folder flushed), or to standard output, and nothing else: no rules, no format.
// bench/cli/measure_cli.sh runs each command beside this floor.
//
// Usage: floor_cli [--read FILE]... [--write FILE BYTES]... [--stdout BYTES]

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/atomic_file.h"
#include "model/plain_file.h"

namespace {

int Fail(const std::string& what) {
    std::fprintf(stderr, "floor_cli: %s\n", what.c_str());
    return 1;
}

// `size` bytes of what was read (repeated or cut), so the writer copies real data.
std::string Bytes(const std::string& read, std::size_t size) {
    std::string bytes;
    bytes.reserve(size);
    while (bytes.size() < size) bytes.append(read.empty() ? std::string(1, 'x') : read, 0, size - bytes.size());
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    std::string read;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--read" && i + 1 < argc) {
            std::string bytes;
            std::string error;
            if (!corsavia::ReadPlainFile(argv[++i], std::size_t{1} << 24, bytes, error)) return Fail(error);
            read += bytes;
        } else if (option == "--write" && i + 2 < argc) {
            const std::string path = argv[++i];
            const std::string bytes = Bytes(read, std::strtoul(argv[++i], nullptr, 10));
            std::string error;
            if (!corsavia::WriteFileAtomically(path, bytes, corsavia::WriteOptions{}, error)) return Fail(error);
        } else if (option == "--stdout" && i + 1 < argc) {
            const std::string bytes = Bytes(read, std::strtoul(argv[++i], nullptr, 10));
            if (::write(1, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
                return Fail("cannot write");
        } else {
            return Fail("usage: floor_cli [--read FILE]... [--write FILE BYTES]... [--stdout BYTES]");
        }
    }
    return 0;
}
