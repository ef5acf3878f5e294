// A save that fails part way must never cost the user a character: the real file system, with one
// step made to fail (the write at every byte of a real save file, the flush, the close, the link
// that keeps the backup, the copy made where links are refused, the renames), must leave the
// previous file byte for byte, NAME~ with the version before it, no temporary file, and an error
// that says why. Then a writer process is killed at random moments while it saves over and over:
// whatever the moment, the file is a whole version that loads and NAME~ a whole earlier one.

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <thread>

#include "files/atomic_file.h"
#include "reliability_support.h"

namespace corsavia::reliability {
namespace {

// A folder of its own under the system's temporary folder, removed with what it holds.
class TempFolder {
public:
    TempFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/corsavia-rel-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
        path_ = pattern;
    }
    ~TempFolder() {
        for (const std::string& name : Names()) ::unlink((path_ + "/" + name).c_str());
        ::rmdir(path_.c_str());
    }
    const std::string& Path() const { return path_; }

    std::set<std::string> Names() const {
        std::set<std::string> names;
        if (DIR* dir = ::opendir(path_.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..") names.insert(name);
            }
            ::closedir(dir);
        }
        return names;
    }

private:
    std::string path_;
};

// The writer's temporary file or backup link: a hidden name of fixed length, whatever the file's.
bool IsWritersOwnName(const std::string& name) {
    static const std::regex kOwn(R"(\.corsavia-[A-Za-z0-9]{6}\.(tmp|bak))");
    return std::regex_match(name, kOwn);
}

std::string Contents(const std::string& path) {
    std::string bytes;
    const int e = RealFileSystem().Read(path, bytes, static_cast<std::size_t>(-1));
    return e == 0 ? bytes : "<" + std::string(std::strerror(e)) + ">";
}

void Put(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

// The real file system, with one call made to fail: the n-th call of an operation returns an
// errno, or the writes to the n-th file created stop at byte N with "No space left on device"
// (the last write that fits is cut there, as a full disk does). Writes pass in pieces of at most
// `piece` bytes so that the writer's loop over short writes is walked too. It swaps two names in
// one step only when `exchange` is set; otherwise it refuses as a file system without it does,
// and the writer keeps the backup with a hard link.
class FailingFileSystem final : public FileSystem {
public:
    enum class Op { Create, Write, Sync, Close, Rename, Link, Exchange, Remove, Read, SyncFolder };

    void FailCall(Op op, int nth, int error) { failures_[{op, nth}] = error; }
    void FailWriteAtByte(int nthFile, std::size_t byte) {
        fullFile_ = nthFile;
        fullAt_ = byte;
    }
    std::size_t piece = static_cast<std::size_t>(-1);
    bool exchange = false;
    // The loops over every byte skip the real flush to disk: it proves nothing there and costs
    // milliseconds each time.
    bool flush = true;
    int Calls(Op op) const {
        const auto it = calls_.find(op);
        return it == calls_.end() ? 0 : it->second;
    }

    int Create(const std::string& path, int& fd) override {
        if (const int e = Injected(Op::Create)) return e;
        const int e = real_.Create(path, fd);
        if (e == 0) {
            ++created_;
            written_[fd] = {created_, 0};
        }
        return e;
    }
    int Write(int fd, const char* data, std::size_t size, std::size_t& written) override {
        written = 0;
        if (const int e = Injected(Op::Write)) return e;
        auto& [file, done] = written_[fd];
        std::size_t want = std::min(size, piece);
        if (file == fullFile_) {
            if (done >= fullAt_) return ENOSPC;
            want = std::min(want, fullAt_ - done);
        }
        const int e = real_.Write(fd, data, want, written);
        done += written;
        return e;
    }
    int Sync(int fd) override {
        if (const int e = Injected(Op::Sync)) return e;
        return flush ? real_.Sync(fd) : 0;
    }
    // The descriptor is gone whatever close reports, as on Linux.
    int Close(int fd) override {
        const int e = real_.Close(fd);
        written_.erase(fd);
        if (const int injected = Injected(Op::Close)) return injected;
        return e;
    }
    int Rename(const std::string& from, const std::string& to) override {
        if (const int e = Injected(Op::Rename)) return e;
        return real_.Rename(from, to);
    }
    int Link(const std::string& from, const std::string& to) override {
        if (const int e = Injected(Op::Link)) return e;
        return real_.Link(from, to);
    }
    int Exchange(const std::string& first, const std::string& second) override {
        if (const int e = Injected(Op::Exchange)) return e;
        return exchange ? real_.Exchange(first, second) : EINVAL;
    }
    int Remove(const std::string& path) override {
        if (const int e = Injected(Op::Remove)) return e;
        return real_.Remove(path);
    }
    bool Exists(const std::string& path) override { return real_.Exists(path); }
    int Read(const std::string& path, std::string& bytes, std::size_t limit) override {
        if (const int e = Injected(Op::Read)) return e;
        return real_.Read(path, bytes, limit);
    }
    int TakeOwnership(int fd, const FileOwner& owner) override { return real_.TakeOwnership(fd, owner); }
    int SyncFolder(const std::string& folder) override {
        if (const int e = Injected(Op::SyncFolder)) return e;
        return real_.SyncFolder(folder);
    }

private:
    int Injected(Op op) {
        const int nth = ++calls_[op];
        const auto it = failures_.find({op, nth});
        return it == failures_.end() ? 0 : it->second;
    }

    FileSystem& real_ = RealFileSystem();
    std::map<std::pair<Op, int>, int> failures_;
    std::map<Op, int> calls_;
    std::map<int, std::pair<int, std::size_t>> written_;  // fd: the n-th file created, bytes written
    int created_ = 0;
    int fullFile_ = 0;
    std::size_t fullAt_ = 0;
};
using Op = FailingFileSystem::Op;

// Three versions of one character file: the one before the last save (in NAME~), the last one
// (in NAME) and the one being saved. The new one is a character of the shipped rules with a good
// number of purchases, so that the file has every kind of line.
struct Versions {
    std::string older;
    std::string old;
    std::string next;
};

std::string SaveBytesOf(const CharacterState& s, const SheetTexts& texts) {
    std::string bytes;
    FileError error;
    EXPECT_TRUE(WriteSaveBytes(Character::Of(s, texts), bytes, error)) << error.MessageText();
    return bytes;
}

CharacterState MidSizedCharacter(std::uint64_t walkSeed, int steps, SheetTexts& texts) {
    std::mt19937_64 engine(walkSeed);
    Dice dice(engine);
    CharacterState s;
    const RulesReport report = NewCharacter(s, NewChoices{3, false, 2}, ShippedRulesPath());
    EXPECT_TRUE(report.Ok()) << report.MessageText();
    for (int i = 0; i < steps; ++i) RandomStep(dice, s);
    texts = SheetTexts{"Ysolde Marchetti", "Bao", "Loyal", s.NationTab[s.NationIndex].Name.Raw()};
    return s;
}

const Versions& TheVersions() {
    static const Versions versions = [] {
        Versions v;
        SheetTexts texts;
        const CharacterState first = MidSizedCharacter(11, 10, texts);
        v.older = SaveBytesOf(first, texts);
        const CharacterState second = MidSizedCharacter(11, 40, texts);
        v.old = SaveBytesOf(second, texts);
        const CharacterState third = MidSizedCharacter(11, 120, texts);
        v.next = SaveBytesOf(third, texts);
        return v;
    }();
    return versions;
}

class FailedSave : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = folder_.Path() + "/Ysolde.sav";
        Put(path_, TheVersions().old);
        Put(path_ + "~", TheVersions().older);
    }

    // Saves the new version through `fs`, which must fail; then the two files must be as they
    // were, nothing else in the folder, and the message the step and the system's reason.
    void ExpectRefusedAndNothingLost(FailingFileSystem& fs, const std::string& step, int error) {
        std::string message;
        ASSERT_FALSE(WriteFileAtomically(path_, TheVersions().next, WriteOptions{.KeepBackup = true}, message, fs));
        ASSERT_TRUE(Contents(path_) == TheVersions().old) << "the previous file changed";
        ASSERT_TRUE(Contents(path_ + "~") == TheVersions().older) << "the backup changed";
        ASSERT_EQ(folder_.Names(), (std::set<std::string>{"Ysolde.sav", "Ysolde.sav~"})) << "a file left behind";
        ASSERT_EQ(message, step + " " + path_ + ": " + std::strerror(error));
    }

    TempFolder folder_;
    std::string path_;
};

TEST_F(FailedSave, AtEveryByteOfTheNewFileKeepsThePreviousFileAndItsBackup) {
    const std::size_t size = TheVersions().next.size();
    ASSERT_GT(size, 8000u) << "not the mid-sized file this test is about";
    std::mt19937_64 engine = CaseEngine(RunSeed(), 0);
    Dice dice(engine);
    const std::size_t stride = PositionStride();
    for (std::size_t byte = dice.Below(static_cast<int>(stride)); byte < size && !HasFailure(); byte += stride) {
        SCOPED_TRACE("the write fails at byte " + std::to_string(byte) + " of " + std::to_string(size));
        FailingFileSystem fs;
        fs.piece = dice.OneIn(4) ? 64 + dice.Below(4096) : static_cast<std::size_t>(-1);
        fs.FailWriteAtByte(1, byte);
        ExpectRefusedAndNothingLost(fs, "Cannot write", ENOSPC);
    }
}

TEST_F(FailedSave, WhereLinksAreRefusedTheBackupCopyFailingAtAnyByteKeepsBothFiles) {
    const std::size_t size = TheVersions().old.size();
    const std::size_t stride = PositionStride();
    for (std::size_t byte = 0; byte < size && !HasFailure(); byte += stride) {
        SCOPED_TRACE("the copy fails at byte " + std::to_string(byte) + " of " + std::to_string(size));
        FailingFileSystem fs;
        fs.flush = false;
        fs.FailCall(Op::Link, 1, EPERM);
        fs.FailWriteAtByte(2, byte);  // the temporary file is the first, the copy the second
        ExpectRefusedAndNothingLost(fs, "Cannot keep a backup of", ENOSPC);
    }
}

struct StepCase {
    const char* name;
    std::vector<std::tuple<Op, int, int>> failures;  // operation, n-th call, errno
    const char* step;
    int error;
    friend void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }
};

class FailedSaveStep : public FailedSave, public ::testing::WithParamInterface<StepCase> {};

TEST_P(FailedSaveStep, KeepsThePreviousFileAndItsBackupAndSaysWhy) {
    FailingFileSystem fs;
    for (const auto& [op, nth, error] : GetParam().failures) fs.FailCall(op, nth, error);
    ExpectRefusedAndNothingLost(fs, GetParam().step, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FailedSaveStep,
    ::testing::Values(
        StepCase{"read_only_folder", {{Op::Create, 1, EACCES}}, "Cannot create a temporary file beside", EACCES},
        StepCase{"quota_at_create", {{Op::Create, 1, EDQUOT}}, "Cannot create a temporary file beside", EDQUOT},
        StepCase{"write_error", {{Op::Write, 1, EIO}}, "Cannot write", EIO},
        StepCase{"flush", {{Op::Sync, 1, EIO}}, "Cannot flush to disk", EIO},
        StepCase{"flush_disk_full", {{Op::Sync, 1, ENOSPC}}, "Cannot flush to disk", ENOSPC},
        StepCase{"close", {{Op::Close, 1, EIO}}, "Cannot write", EIO},
        StepCase{"link", {{Op::Link, 1, EIO}}, "Cannot keep a backup of", EIO},
        StepCase{"link_no_space", {{Op::Link, 1, ENOSPC}}, "Cannot keep a backup of", ENOSPC},
        StepCase{"link_refused_then_read", {{Op::Link, 1, EPERM}, {Op::Read, 1, EIO}}, "Cannot keep a backup of", EIO},
        StepCase{"link_refused_then_copy_create",
                 {{Op::Link, 1, EXDEV}, {Op::Create, 2, ENOSPC}},
                 "Cannot keep a backup of",
                 ENOSPC},
        StepCase{
            "link_refused_then_copy_flush", {{Op::Link, 1, EPERM}, {Op::Sync, 2, EIO}}, "Cannot keep a backup of", EIO},
        StepCase{"link_refused_then_copy_close",
                 {{Op::Link, 1, EPERM}, {Op::Close, 2, EIO}},
                 "Cannot keep a backup of",
                 EIO},
        StepCase{"final_rename", {{Op::Rename, 1, EIO}}, "Cannot replace", EIO},
        StepCase{"final_rename_read_only", {{Op::Rename, 1, EROFS}}, "Cannot replace", EROFS},
        StepCase{"final_rename_after_a_copy", {{Op::Link, 1, EPERM}, {Op::Rename, 1, EIO}}, "Cannot replace", EIO}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST_F(FailedSave, WhenOnlyTheBackupCannotBeKeptTheNewFileIsInPlaceAndTheUserIsTold) {
    FailingFileSystem fs;
    fs.FailCall(Op::Rename, 2, EIO);  // the first rename puts the new file in place
    std::string message;
    ASSERT_TRUE(WriteFileAtomically(path_, TheVersions().next, WriteOptions{.KeepBackup = true}, message, fs));
    EXPECT_TRUE(Contents(path_) == TheVersions().next);
    // The backup could not be renewed: it still holds a whole earlier version.
    EXPECT_TRUE(Contents(path_ + "~") == TheVersions().older);
    EXPECT_EQ(folder_.Names(), (std::set<std::string>{"Ysolde.sav", "Ysolde.sav~"}));
    EXPECT_EQ(message, path_ + " was saved, but the version it replaced could not be kept as " + path_ +
                           "~: " + std::strerror(EIO));
}

TEST_F(FailedSave, SucceedsWhereLinksAreRefusedOrTheFolderCannotBeFlushed) {
    for (const int linkError : {0, EPERM, EXDEV, EMLINK}) {
        SCOPED_TRACE("link error " + std::to_string(linkError));
        Put(path_, TheVersions().old);
        Put(path_ + "~", TheVersions().older);
        FailingFileSystem fs;
        fs.piece = 333;
        if (linkError != 0) fs.FailCall(Op::Link, 1, linkError);
        fs.FailCall(Op::SyncFolder, 1, EIO);
        std::string message;
        ASSERT_TRUE(WriteFileAtomically(path_, TheVersions().next, WriteOptions{.KeepBackup = true}, message, fs));
        EXPECT_EQ(message, "");
        EXPECT_TRUE(Contents(path_) == TheVersions().next);
        EXPECT_TRUE(Contents(path_ + "~") == TheVersions().old);
        EXPECT_EQ(folder_.Names(), (std::set<std::string>{"Ysolde.sav", "Ysolde.sav~"}));
    }
}

// Where the file system swaps two names in one step, the new file and the old one trade names and
// the old one becomes NAME~; when the swap fails the writer goes the way of the hard link, so a
// failure there says what it says on a file system without the swap.
TEST_F(FailedSave, WithTheSwapTheOldVersionBecomesTheBackupOrTheWriterFallsBack) {
    const std::string eio = std::strerror(EIO);
    struct Case {
        const char* name;
        std::vector<std::tuple<Op, int, int>> failures;  // operation, n-th call, errno
        bool saved;
        bool backupRenewed;  // NAME~ holds the replaced version, or still the one before it
        int links;           // hard links the writer tried
        std::string says;    // {path} stands for the file's path
    };
    const std::vector<Case> cases = {
        {"swapped", {}, true, true, 0, ""},
        {"swap_fails", {{Op::Exchange, 1, EIO}}, true, true, 1, ""},
        {"swap_and_link_fail",
         {{Op::Exchange, 1, EIO}, {Op::Link, 1, EIO}},
         false,
         false,
         1,
         "Cannot keep a backup of {path}: " + eio},
        {"swap_fails_then_rename",
         {{Op::Exchange, 1, EACCES}, {Op::Rename, 1, EIO}},
         false,
         false,
         1,
         "Cannot replace {path}: " + eio},
        {"backup_rename_fails",
         {{Op::Rename, 1, EIO}},
         true,
         false,
         0,
         "{path} was saved, but the version it replaced could not be kept as {path}~: " + eio},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(path_, TheVersions().old);
        Put(path_ + "~", TheVersions().older);
        FailingFileSystem fs;
        fs.exchange = true;
        for (const auto& [op, nth, error] : c.failures) fs.FailCall(op, nth, error);
        std::string message;
        EXPECT_EQ(WriteFileAtomically(path_, TheVersions().next, WriteOptions{.KeepBackup = true}, message, fs),
                  c.saved);
        EXPECT_TRUE(Contents(path_) == (c.saved ? TheVersions().next : TheVersions().old));
        EXPECT_TRUE(Contents(path_ + "~") == (c.backupRenewed ? TheVersions().old : TheVersions().older));
        EXPECT_EQ(folder_.Names(), (std::set<std::string>{"Ysolde.sav", "Ysolde.sav~"}));
        EXPECT_EQ(fs.Calls(Op::Exchange), 1);
        EXPECT_EQ(fs.Calls(Op::Link), c.links);
        std::string says = c.says;
        for (std::size_t at; (at = says.find("{path}")) != std::string::npos;) says.replace(at, 6, path_);
        EXPECT_EQ(message, says);
    }
}

// Where links are refused the backup is a copy, which is as private as the file it copies.
TEST_F(FailedSave, WhereLinksAreRefusedTheBackupCopyKeepsThePermissions) {
    ASSERT_EQ(::chmod(path_.c_str(), 0600), 0);
    FailingFileSystem fs;
    fs.FailCall(Op::Link, 1, EPERM);
    std::string message;
    ASSERT_TRUE(WriteFileAtomically(path_, TheVersions().next, WriteOptions{.KeepBackup = true}, message, fs));
    EXPECT_TRUE(Contents(path_ + "~") == TheVersions().old);
    for (const std::string& file : {path_, path_ + "~"}) {
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u) << file;
    }
}

// Under a file-size limit (ulimit -f) a write past it raises SIGXFSZ, which ends the program
// unless it is ignored, as both programs' main does; the write then fails with EFBIG like any
// other failed write.
TEST_F(FailedSave, AFileSizeLimitFailsTheSaveAndKeepsBothFiles) {
    ASSERT_GT(TheVersions().next.size(), 4096u);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0) << std::strerror(errno);
    if (child == 0) {
        ::close(fds[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit { 4096, 4096 };
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
        std::string message;
        const bool saved = WriteFileAtomically(path_, TheVersions().next, WriteOptions{.KeepBackup = true}, message);
        const std::string reply = (saved ? "1" : "0") + message;
        ::_exit(::write(fds[1], reply.data(), reply.size()) == static_cast<ssize_t>(reply.size()) ? 0 : 3);
    }
    ::close(fds[1]);
    std::string reply;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) reply.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the saving child ended with status " << status;
    EXPECT_EQ(reply, "0Cannot write " + path_ + ": File too large");
    EXPECT_TRUE(Contents(path_) == TheVersions().old) << "the previous file changed";
    EXPECT_TRUE(Contents(path_ + "~") == TheVersions().older) << "the backup changed";
    EXPECT_EQ(folder_.Names(), (std::set<std::string>{"Ysolde.sav", "Ysolde.sav~"})) << "a file left behind";
}

// The first save of a character: a failure leaves no file at all, rather than a part of one.
TEST(FailedFirstSave, AtEveryByteLeavesNoFile) {
    TempFolder folder;
    const std::string path = folder.Path() + "/First.sav";
    const std::string& bytes = TheVersions().next;
    for (std::size_t byte = 0; byte < bytes.size() && !HasFailure(); byte += 7 * PositionStride()) {
        SCOPED_TRACE("the write fails at byte " + std::to_string(byte));
        FailingFileSystem fs;
        fs.FailWriteAtByte(1, byte);
        std::string message;
        ASSERT_FALSE(WriteFileAtomically(path, bytes, WriteOptions{.KeepBackup = true}, message, fs));
        ASSERT_EQ(folder.Names(), std::set<std::string>{});
        ASSERT_EQ(message, "Cannot write " + path + ": " + std::strerror(ENOSPC));
    }
}

// ---------------------------------------------------------------------------------------------
// A writer killed while it saves.

// Version v of the file: the character's name says which, and its length changes with v so that
// a file mixing two versions cannot pass for one.
struct Numbered {
    CharacterState state;
    SheetTexts texts;
};

Numbered VersionOf(const CharacterState& base, const SheetTexts& baseTexts, int v) {
    Numbered n{base, baseTexts};
    n.texts.Name = "Version " + std::to_string(v) + std::string(static_cast<std::size_t>(v % 83), '.');
    n.state.Points = static_cast<std::int16_t>(v % 30000);
    return n;
}

// The version a file holds, -1 when it does not load or is not one of the versions whole.
int VersionIn(const std::string& path, const CharacterState& base, const SheetTexts& baseTexts, std::string& why) {
    Character loaded;
    FileError error;
    if (!LoadCharacter(loaded, path, error)) {
        why = error.MessageText();
        return -1;
    }
    int v = -1;
    if (std::sscanf(loaded.Name.c_str(), "Version %d", &v) != 1 || v < 0) {
        why = "no version in " + Printable(loaded.Name);
        return -1;
    }
    const Numbered expected = VersionOf(base, baseTexts, v);
    if (Contents(path) != SaveBytesOf(expected.state, expected.texts)) {
        why = "the file loads but is not version " + std::to_string(v) + " byte for byte";
        return -1;
    }
    return v;
}

// Saves versions from `first` on for ever, telling the parent after each one.
[[noreturn]] void SaveForEver(const std::string& path, const CharacterState& base, const SheetTexts& texts, int first,
                              int tell) {
    for (int v = first;; ++v) {
        const Numbered n = VersionOf(base, texts, v);
        FileError error;
        const int done = SaveCharacter(Character::Of(n.state, n.texts), path, error) ? v : -1;
        if (::write(tell, &done, sizeof done) != static_cast<ssize_t>(sizeof done) || done < 0) ::_exit(3);
    }
}

TEST(KilledWriter, LeavesAWholeFileThatLoadsAndAWholeEarlierBackup) {
    TempFolder folder;
    const std::string path = folder.Path() + "/Killed.sav";
    SheetTexts baseTexts;
    const CharacterState base = MidSizedCharacter(11, 120, baseTexts);
    for (int v = 0; v < 2; ++v) {
        const Numbered n = VersionOf(base, baseTexts, v);
        FileError error;
        ASSERT_TRUE(SaveCharacter(Character::Of(n.state, n.texts), path, error)) << error.MessageText();
    }
    std::mt19937_64 engine = CaseEngine(RunSeed(), 1);
    Dice dice(engine);
    const int kills = static_cast<int>(CaseCount(40, 40));
    int next = 2;
    int midSave = 0;  // kills that found a temporary file: the save was cut part way
    for (int kill = 0; kill < kills && !HasFailure(); ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill) + ", " + Replay(RunSeed(), 1));
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        std::cout.flush();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0) << std::strerror(errno);
        if (child == 0) {
            ::close(pipeFds[0]);
            SaveForEver(path, base, baseTexts, next, pipeFds[1]);
        }
        ::close(pipeFds[1]);
        // Two saves tell how long one takes; the kill then falls anywhere within the next ones.
        int done = -1;
        const auto t0 = std::chrono::steady_clock::now();
        ASSERT_EQ(::read(pipeFds[0], &done, sizeof done), static_cast<ssize_t>(sizeof done));
        const auto t1 = std::chrono::steady_clock::now();
        ASSERT_EQ(::read(pipeFds[0], &done, sizeof done), static_cast<ssize_t>(sizeof done));
        const auto t2 = std::chrono::steady_clock::now();
        ASSERT_GE(done, 0) << "the child could not save";
        const auto oneSave = std::max(t2 - t1, std::chrono::steady_clock::duration(1));
        (void)t0;
        const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(oneSave) * (dice.Below(3000) / 1000.0);
        std::this_thread::sleep_for(wait);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(pipeFds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped by itself";

        std::string why;
        const int current = VersionIn(path, base, baseTexts, why);
        ASSERT_GE(current, next - 1) << "the file: " << why;
        const int backup = VersionIn(path + "~", base, baseTexts, why);
        ASSERT_GE(backup, 0) << "the backup: " << why;
        ASSERT_LT(backup, current) << "the backup is not an earlier version";

        // What a killed save leaves besides the two files are its temporary and backup links,
        // hidden files that the chooser's "*.sav" never shows; they are cleared here so the next
        // kill counts.
        bool cut = false;
        for (const std::string& name : folder.Names()) {
            if (name == "Killed.sav" || name == "Killed.sav~") continue;
            ASSERT_TRUE(IsWritersOwnName(name)) << name;
            cut = true;
            ::unlink((folder.Path() + "/" + name).c_str());
        }
        midSave += cut ? 1 : 0;
        next = current + 1;
    }
    std::cout << "[          ] " << kills << " kills, " << midSave << " of them part way through a save, " << next
              << " versions" << std::endl;
    EXPECT_GT(midSave, 0) << "no kill fell inside a save; the test proves nothing";
}

}  // namespace
}  // namespace corsavia::reliability
