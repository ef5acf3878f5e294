/*
 * Checks ReadPlainFile on files made for the test and on one under /proc, and checks the wording
 * of SizeText. The fixture gives each of its tests a fresh temporary folder and removes it
 * afterwards. Refusals come from one table: a row builds its path inside the running test, since
 * the folder exists only after SetUp, and both overloads of the reader are then held against that
 * same row.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "model/plain_file.h"

namespace corsavia {
namespace {

class PlainFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X in place, so the pattern has to be a mutable string, and
        // folder_ takes it only once the folder exists.
        std::string pattern = std::filesystem::temp_directory_path().string() + "/corsavia-plain-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        folder_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    std::string Put(const std::string& name, const std::string& bytes) const {
        const std::string path = folder_ + "/" + name;
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // a caller opens the path.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string folder_;
};

constexpr std::size_t kLimit = 1024;

TEST_F(PlainFileTest, ReadsAPlainFileUpToTheLimitWhole) {
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, kLimit - 1, kLimit}) {
        std::string bytes(size, '\0');
        // In the two long files the factor 7 runs through all 256 byte values, so zeros, line ends
        // and bytes above 127 have to survive the read.
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7);
        const std::string path = Put("f" + std::to_string(size), bytes);
        std::string read = "earlier";
        std::string error = "earlier";
        ASSERT_TRUE(ReadPlainFile(path, kLimit, read, error)) << size << ": " << error;
        EXPECT_EQ(read, bytes) << size;
        EXPECT_EQ(error, "");
    }
}

// A file of /proc says it holds nothing and yet reads as text: the read goes on past the size
// the file gave until it ends, and stops at the limit when it passes it.
TEST_F(PlainFileTest, AFileLongerThanItsSizeSaysIsReadToItsEndOrRefusedPastTheLimit) {
    struct stat info {};
    ASSERT_EQ(::stat("/proc/self/maps", &info), 0) << std::strerror(errno);
    // Without a stated size of zero the test would prove nothing about reading past that size.
    ASSERT_EQ(info.st_size, 0);
    std::string bytes;
    std::string error;
    ASSERT_TRUE(ReadPlainFile("/proc/self/maps", 1 << 20, bytes, error)) << error;
    EXPECT_GT(bytes.size(), 100u);
    EXPECT_EQ(bytes.back(), '\n');
    EXPECT_NE(bytes.find("[stack]"), std::string::npos);

    std::string kept = "earlier";
    // A stated size of 0 passes a check against 16, so only counting while reading can refuse
    // this, and the part already read must not reach the caller.
    EXPECT_FALSE(ReadPlainFile("/proc/self/maps", 16, kept, error));
    EXPECT_EQ(error, "/proc/self/maps: too large (more than 16 bytes)");
    EXPECT_EQ(kept, "earlier");
}

// What each refusal says; the bytes the caller had stay as they were.
struct Refusal {
    const char* name;
    std::string (*make)(const std::string& folder);
    PlainFileFailure::Kind what;
    const char* reason;  // after "PATH: ", or after "Cannot read PATH: " when systemError
    // An errno value, or 0 when the reader's own rules refuse the path; it also picks the form of
    // the expected message.
    int systemError;
    friend void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }
};

std::string OneByteOverTheLimit(const std::string& folder) {
    const std::string path = folder + "/big";
    std::ofstream(path, std::ios::binary) << std::string(kLimit + 1, 'x');
    return path;
}

// A terabyte that costs no disk: it must be refused without a byte being read.
std::string HugeSparseFile(const std::string& folder) {
    const std::string path = folder + "/sparse";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
    // off_t{1} widens before the shift, which would overflow an int. EXPECT is used because ASSERT
    // cannot stand in a function that returns a value.
    EXPECT_EQ(::ftruncate(fd, off_t{1} << 40), 0) << std::strerror(errno);
    ::close(fd);
    return path;
}

// No program writes into it: opening it for reading without O_NONBLOCK would wait for ever.
std::string NamedPipe(const std::string& folder) {
    const std::string path = folder + "/pipe";
    EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0) << std::strerror(errno);
    return path;
}

std::string Folder(const std::string& folder) { return folder; }
std::string Device(const std::string&) { return "/dev/null"; }
std::string Missing(const std::string& folder) { return folder + "/nothing-here"; }
// A plain file in the middle of the path gives ENOTDIR, where a missing last part gives ENOENT.
std::string UnderAFile(const std::string& folder) {
    std::ofstream(folder + "/plain") << "x";
    return folder + "/plain/below";
}

const Refusal kRefusals[] = {
    {"OneByteOverTheLimit", OneByteOverTheLimit, PlainFileFailure::Kind::TooLarge, "too large (more than 1 KiB)", 0},
    {"HugeSparseFile", HugeSparseFile, PlainFileFailure::Kind::TooLarge, "too large (more than 1 KiB)", 0},
    {"NamedPipeWithoutWriter", NamedPipe, PlainFileFailure::Kind::NotPlainFile, "not a plain file", 0},
    {"Folder", Folder, PlainFileFailure::Kind::NotPlainFile, "not a plain file", 0},
    {"Device", Device, PlainFileFailure::Kind::NotPlainFile, "not a plain file", 0},
    {"Missing", Missing, PlainFileFailure::Kind::System, "No such file or directory", ENOENT},
    {"PathThroughAFile", UnderAFile, PlainFileFailure::Kind::System, "Not a directory", ENOTDIR},
};

// The parameter comes through WithParamInterface, since TestWithParam would bring in a second Test
// base beside the fixture's.
class PlainFileRefusal : public PlainFileTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(PlainFileRefusal, SaysWhyAndLeavesTheBytes) {
    const Refusal& c = GetParam();
    const std::string path = c.make(folder_);
    std::string bytes = "earlier";
    std::string error;
    EXPECT_FALSE(ReadPlainFile(path, kLimit, bytes, error));
    const std::string expected = c.systemError != 0 ? "Cannot read " + path + ": " + c.reason : path + ": " + c.reason;
    EXPECT_EQ(error, expected);
    EXPECT_EQ(bytes, "earlier");

    PlainFileFailure failure;
    EXPECT_FALSE(ReadPlainFile(path, kLimit, bytes, failure));
    EXPECT_EQ(failure.What, c.what);
    EXPECT_EQ(failure.SystemError, c.systemError);
    EXPECT_EQ(failure.Reason, c.reason);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlainFileRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SizeText, NamesTheLargestWholeUnit) {
    EXPECT_EQ(SizeText(1), "1 byte");
    EXPECT_EQ(SizeText(1000), "1000 bytes");
    EXPECT_EQ(SizeText(1024), "1 KiB");
    // 1536 is one and a half KiB, not a whole number of them, so it stays in bytes; 1024 divides
    // evenly.
    EXPECT_EQ(SizeText(1536), "1536 bytes");
    EXPECT_EQ(SizeText(1u << 20), "1 MiB");
    EXPECT_EQ(SizeText(16u << 20), "16 MiB");
}

}  // namespace
}  // namespace corsavia
