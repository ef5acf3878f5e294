/*
 * Checks that a save leaves either the whole old version or the whole new one. The first part runs
 * the writing functions on a file system held in memory, where a chosen call of a chosen operation
 * fails with a chosen errno, so that single steps can be broken. The RealFolder tests use the disk
 * for what the memory version does not model: links, permissions, owners, open descriptors and
 * threads. Failures have to be set before the write under test, because calls are counted from the
 * creation of the fake. Many tests compare the complete set of files and not just the target, so
 * that a forgotten temporary shows.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "characters.h"
#include "files/atomic_file.h"

namespace corsavia {
namespace {

using namespace corsavia::testing;
namespace fs = std::filesystem;

// Files in memory. Any call can be made to fail: the n-th call of an operation returns an errno.
class FakeFileSystem final : public FileSystem {
public:
    // Path to content, open to the tests, which fill it beforehand and compare it whole
    // afterwards. Folders, owners and permissions have no place in it.
    std::map<std::string, std::string> files;
    // The default is the largest size_t, which means no limit.
    std::size_t maxWrite = static_cast<std::size_t>(-1);  // bytes taken by one Write at most
    // Counts the attempts, failed ones included.
    int folderSyncs = 0;

    // Counting starts at 1, separately for each operation, and goes on for the life of the object.
    // Calls before and after the n-th behave normally.
    void FailCall(const std::string& op, int nth, int error) { failures_[{op, nth}] = error; }
    // Must be 0 after a write, successful or not; anything else is a descriptor that was never
    // closed.
    std::size_t OpenFiles() const { return open_.size(); }

    // Refuses a name that exists, as open does with O_EXCL. The empty entry appears at once, so a
    // temporary that is created and then abandoned is visible in files.
    int Create(const std::string& path, int& fd) override {
        if (int e = Injected("Create")) return e;
        if (files.count(path) != 0) return EEXIST;
        files[path];
        fd = nextFd_++;
        open_[fd] = path;
        return 0;
    }
    // Can succeed with fewer bytes than asked for, even with 0 when maxWrite is 0, so the caller
    // has to look at written. On an injected error nothing is appended.
    int Write(int fd, const char* data, std::size_t size, std::size_t& written) override {
        if (int e = Injected("Write")) return e;
        written = std::min(size, maxWrite);
        // A descriptor leads to a name here, not to the file itself, so writing after a Rename
        // would bring the old name back. A closed descriptor makes at() throw.
        files[open_.at(fd)].append(data, written);
        return 0;
    }
    int Sync(int fd) override {
        // Flushing after the close, or flushing a descriptor that was never opened, fails the
        // test.
        EXPECT_EQ(open_.count(fd), 1u);
        return Injected("Sync");
    }
    int Close(int fd) override {
        // The descriptor is given up before a failure is reported, as on Linux, where a failed
        // close still releases it. A caller that closed again after the error would fail this
        // check.
        EXPECT_EQ(open_.erase(fd), 1u);
        return Injected("Close");
    }
    int Rename(const std::string& from, const std::string& to) override {
        if (int e = Injected("Rename")) return e;
        if (files.count(from) == 0) return ENOENT;
        // Replaces what stands at the target, as POSIX rename does. One case differs: on a disk,
        // renaming between two names of the same file does nothing and both names stay.
        // ABackupThatIsALinkOfTheFileLeavesNothingBehind covers that one.
        files[to] = files[from];
        files.erase(from);
        return 0;
    }
    // Never overwrites, unlike Rename. The bytes are copied, so a later change under one name does
    // not show under the other, as it would with a real hard link.
    int Link(const std::string& from, const std::string& to) override {
        if (int e = Injected("Link")) return e;
        if (files.count(from) == 0) return ENOENT;
        if (files.count(to) != 0) return EEXIST;
        files[to] = files[from];
        return 0;
    }
    // Swaps two contents in one step; both names must exist already.
    int Exchange(const std::string& first, const std::string& second) override {
        if (int e = Injected("Exchange")) return e;
        if (files.count(first) == 0 || files.count(second) == 0) return ENOENT;
        std::swap(files[first], files[second]);
        return 0;
    }
    int Remove(const std::string& path) override {
        if (int e = Injected("Remove")) return e;
        return files.erase(path) == 1 ? 0 : ENOENT;
    }
    // Takes no part in the counting, so it cannot be made to fail.
    bool Exists(const std::string& path) override { return files.count(path) != 0; }
    // A file of exactly limit bytes is still read. On an error, bytes keeps what it held.
    int Read(const std::string& path, std::string& bytes, std::size_t limit) override {
        if (int e = Injected("Read")) return e;
        if (files.count(path) == 0) return ENOENT;
        if (files[path].size() > limit) return EFBIG;
        bytes = files[path];
        return 0;
    }
    // There are no owners in memory, so this checks only that the descriptor is still open. Owners
    // are compared on disk, in AReplacedFileKeepsItsOwnerAndGroup.
    int TakeOwnership(int fd, const FileOwner&) override {
        EXPECT_EQ(open_.count(fd), 1u);
        return 0;
    }
    int SyncFolder(const std::string& folder) override {
        // Ties the fake to files directly in /s, where kPath lies.
        EXPECT_EQ(folder, "/s");
        ++folderSyncs;
        return Injected("SyncFolder");
    }

private:
    // Counts the call first and then looks for a failure set for that number. The operations that
    // can fail ask here before they do their own checks, so a call that would fail anyway is
    // counted too. After FailCall("Write", 3, ENOSPC) the first two writes get 0 and the third
    // gets ENOSPC.
    int Injected(const std::string& op) {
        const int nth = ++calls_[op];
        const auto it = failures_.find({op, nth});
        return it == failures_.end() ? 0 : it->second;
    }

    std::map<std::pair<std::string, int>, int> failures_;
    std::map<std::string, int> calls_;
    std::map<int, std::string> open_;
    // Numbers 0 to 2 belong to the standard streams in a real process.
    int nextFd_ = 3;
};

// The backup's name is this one with "~" added.
const std::string kPath = "/s/Ines.sav";

// Two different contents, so that a test can tell which version ended up under which name.
FakeFileSystem WithOldVersions() {
    FakeFileSystem fake;
    fake.files[kPath] = "old";
    fake.files[kPath + "~"] = "older";
    return fake;
}

using Files = std::map<std::string, std::string>;

// One way for a save to go wrong. Several failures are needed where the first one only opens a
// fallback that the next one then breaks.
struct FailedStep {
    const char* name;
    // googletest finds this through the argument's type and prints the name instead of the raw
    // bytes of the struct.
    friend void PrintTo(const FailedStep& c, std::ostream* os) { *os << c.name; }
    std::vector<std::tuple<const char*, int, int>> failures;  // operation, n-th call, errno
    std::string says;
};

class AtomicWriteFails : public ::testing::TestWithParam<FailedStep> {};

// Whatever step breaks, the caller gets false and an exact message, and the files are as they were
// before.
TEST_P(AtomicWriteFails, LeavesFileAndBackupWholeAndNoTemporary) {
    FakeFileSystem fake = WithOldVersions();
    // "the new content" has 15 bytes, so it takes four writes of 4, 4, 4 and 3 bytes. The fifth
    // Write is therefore the first one of a backup copy.
    fake.maxWrite = 4;  // several writes per file, so that a later one can fail
    for (const auto& [op, nth, error] : GetParam().failures) fake.FailCall(op, nth, error);
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(kPath, "the new content", WriteOptions{.KeepBackup = true}, error, fake));
    // Comparing the whole map also catches a temporary or a half-made backup under a name that the
    // test does not know.
    EXPECT_EQ(fake.files, (Files{{kPath, "old"}, {kPath + "~", "older"}}));
    EXPECT_EQ(fake.OpenFiles(), 0u);
    EXPECT_EQ(error, GetParam().says);
}

// The call numbers follow the order of a save. Create, Sync and Close number 1 belong to the
// temporary; a second Create or Sync belongs to the backup's copy, which is made when Link fails
// with EPERM, EXDEV or ENOTSUP. EACCES from Link ends the save without a copy. Moving a step in
// the writer shifts these numbers. The error texts are the C library's English ones; the quota
// text is taken from strerror.
INSTANTIATE_TEST_SUITE_P(
    Steps, AtomicWriteFails,
    ::testing::Values(
        FailedStep{"CreateNoSpace",
                   {{"Create", 1, ENOSPC}},
                   "Cannot create a temporary file beside /s/Ines.sav: No space left on device"},
        FailedStep{"CreateRefused",
                   {{"Create", 1, EACCES}},
                   "Cannot create a temporary file beside /s/Ines.sav: Permission denied"},
        FailedStep{"FirstWrite", {{"Write", 1, ENOSPC}}, "Cannot write /s/Ines.sav: No space left on device"},
        FailedStep{
            "LaterWrite", {{"Write", 3, EDQUOT}}, "Cannot write /s/Ines.sav: " + std::string(std::strerror(EDQUOT))},
        FailedStep{"Sync", {{"Sync", 1, EIO}}, "Cannot flush to disk /s/Ines.sav: Input/output error"},
        FailedStep{"Close", {{"Close", 1, ENOSPC}}, "Cannot write /s/Ines.sav: No space left on device"},
        FailedStep{"BackupLink", {{"Link", 1, EACCES}}, "Cannot keep a backup of /s/Ines.sav: Permission denied"},
        FailedStep{"BackupCopyRead",
                   {{"Link", 1, EXDEV}, {"Read", 1, EIO}},
                   "Cannot keep a backup of /s/Ines.sav: Input/output error"},
        FailedStep{"BackupCopyCreate",
                   {{"Link", 1, EPERM}, {"Create", 2, ENOSPC}},
                   "Cannot keep a backup of /s/Ines.sav: No space left on device"},
        FailedStep{"BackupCopyWrite",
                   {{"Link", 1, ENOTSUP}, {"Write", 5, ENOSPC}},
                   "Cannot keep a backup of /s/Ines.sav: No space left on device"},
        FailedStep{"BackupCopySync",
                   {{"Link", 1, EPERM}, {"Sync", 2, EIO}},
                   "Cannot keep a backup of /s/Ines.sav: Input/output error"},
        FailedStep{"RenameOverTheFile", {{"Rename", 1, EACCES}}, "Cannot replace /s/Ines.sav: Permission denied"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WriteFileAtomically, KeepsTheReplacedFileAsBackup) {
    FakeFileSystem fake = WithOldVersions();
    // Starts out filled, so that the check below shows a successful save clearing it.
    std::string error = "stale";
    ASSERT_TRUE(WriteFileAtomically(kPath, "new", WriteOptions{.KeepBackup = true}, error, fake)) << error;
    EXPECT_EQ(fake.files, (Files{{kPath, "new"}, {kPath + "~", "old"}}));
    EXPECT_EQ(error, "");
    // One flush of the folder covers both renames, the new file's and the backup's.
    EXPECT_EQ(fake.folderSyncs, 1);
}

// The unsaved copy, rewritten after every click, renames without flushing to the disk.
TEST(WriteFileAtomically, ANonDurableWriteRenamesWithoutFlushing) {
    FakeFileSystem fake = WithOldVersions();
    // The injected failure stands as a tripwire: success means that Sync was not called at all.
    fake.FailCall("Sync", 1, EIO);  // a flush would fail the write
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(kPath, "new", WriteOptions{.Durable = false}, error, fake)) << error;
    // No backup was asked for, so "older" stays and "old" is gone.
    EXPECT_EQ(fake.files, (Files{{kPath, "new"}, {kPath + "~", "older"}}));
    EXPECT_EQ(fake.folderSyncs, 0);
    EXPECT_EQ(fake.OpenFiles(), 0u);
}

TEST(WriteFileAtomically, CopiesTheBackupWhereLinksAreRefused) {
    // Errors that mean no link can be made here, because the file system has none or the names lie
    // on different ones. The copy gives the same result as the link.
    for (const int refusal : {EPERM, EXDEV, ENOTSUP}) {
        // A new fake for each round, since the call counts cannot be reset.
        FakeFileSystem fake = WithOldVersions();
        fake.FailCall("Link", 1, refusal);
        std::string error;
        ASSERT_TRUE(WriteFileAtomically(kPath, "new", WriteOptions{.KeepBackup = true}, error, fake)) << error;
        EXPECT_EQ(fake.files, (Files{{kPath, "new"}, {kPath + "~", "old"}})) << refusal;
    }
}

// The first write takes bytes 1 to 3, the second is interrupted with nothing taken, and the third
// has to go on at byte 4. The 31 bytes need eleven successful writes and one repeated call.
TEST(WriteFileAtomically, ShortWritesAreContinuedAndInterruptedOnesRetried) {
    FakeFileSystem fake;
    fake.maxWrite = 3;
    fake.FailCall("Write", 2, EINTR);
    std::string error;
    const std::string content = "a content longer than one write";
    ASSERT_TRUE(WriteFileAtomically(kPath, content, WriteOptions{}, error, fake)) << error;
    EXPECT_EQ(fake.files, (Files{{kPath, content}}));
}

TEST(WriteFileAtomically, AWriteThatMakesNoProgressFails) {
    FakeFileSystem fake = WithOldVersions();
    // Write now reports success with 0 bytes taken. A loop that simply tried again would never
    // end, so the writer has to treat this as an error of its own, reported with the text of EIO.
    fake.maxWrite = 0;
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(kPath, "new", WriteOptions{}, error, fake));
    EXPECT_EQ(error, "Cannot write /s/Ines.sav: Input/output error");
    EXPECT_EQ(fake.files, (Files{{kPath, "old"}, {kPath + "~", "older"}}));
}

TEST(WriteFileAtomically, NoBackupWithoutTheOptionOrWithoutAnOldFile) {
    FakeFileSystem fake = WithOldVersions();
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(kPath, "new", WriteOptions{}, error, fake)) << error;
    EXPECT_EQ(fake.files, (Files{{kPath, "new"}, {kPath + "~", "older"}}));

    // With no earlier version there is nothing to keep, so the option makes no "~" file and is no
    // error.
    FakeFileSystem empty;
    ASSERT_TRUE(WriteFileAtomically(kPath, "first", WriteOptions{.KeepBackup = true}, error, empty)) << error;
    EXPECT_EQ(empty.files, (Files{{kPath, "first"}}));
}

TEST(WriteFileAtomically, TakenTemporaryNamesAreSkipped) {
    FakeFileSystem fake;
    // The first two temporary names count as taken, so a third must be tried instead of giving up
    // or writing into a file that belongs to someone else.
    fake.FailCall("Create", 1, EEXIST);
    fake.FailCall("Create", 2, EEXIST);
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(kPath, "new", WriteOptions{}, error, fake)) << error;
    EXPECT_EQ(fake.files, (Files{{kPath, "new"}}));
}

TEST(WriteFileAtomically, ABackupThatCannotBeRenamedStillSavesAndSaysSo) {
    FakeFileSystem fake = WithOldVersions();
    // The first rename puts the new version in place and the second gives the backup its name.
    // When the second fails, the save has already happened.
    fake.FailCall("Rename", 2, EACCES);
    fake.FailCall("SyncFolder", 1, EIO);  // ignored
    std::string error;
    // True together with a message: the file was saved but the backup was not. A caller that reads
    // the message only after false would miss this.
    ASSERT_TRUE(WriteFileAtomically(kPath, "new", WriteOptions{.KeepBackup = true}, error, fake));
    // The previous backup survives, "old" is lost, and the link that was to become the backup is
    // removed.
    EXPECT_EQ(fake.files, (Files{{kPath, "new"}, {kPath + "~", "older"}}));
    EXPECT_EQ(error,
              "/s/Ines.sav was saved, but the version it replaced could not be kept as /s/Ines.sav~: "
              "Permission denied");
}

// A folder on the disk for what needs the kernel's own behaviour. Calls here leave out the file
// system argument and so use the default one.
class RealFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number keeps test programs that run at the same time apart. Leftovers of an
        // earlier process with the same number are cleared first.
        folder_ = fs::temp_directory_path() / ("corsavia-atomic-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        // One test takes the right to write away, and without it the folder could not be emptied.
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder_);
    }
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) names.insert(entry.path().filename().string());
        return names;
    }
    fs::path folder_;
};

// A file the program names itself: written whole or not at all, never over what is there.
TEST(WriteNewFileNoReplace, PutsTheFileInPlaceOnlyWhereNothingIs) {
    struct Case {
        const char* name;
        bool taken;
        struct Fault {
            const char* op;
            int nth;
            int error;
        };
        // Set on the fake in addition to taken; an empty list lets each step work.
        std::vector<Fault> failures;
        NewFileOutcome outcome;
        const char* content;  // at kPath afterwards, or nullptr for nothing there
    };
    // EEXIST from the link means that someone else got the name first, EPERM that the file is
    // written directly under its final name. In that second way a failed write or flush must also
    // remove the half-written file, which is why nothing is expected there afterwards.
    const std::vector<Case> cases = {
        {"free name", false, {}, NewFileOutcome::Written, "new"},
        {"taken name", true, {}, NewFileOutcome::Exists, "old"},
        {"taken between the look and the link", false, {{"Link", 1, EEXIST}}, NewFileOutcome::Exists, nullptr},
        {"no hard links: written in place", false, {{"Link", 1, EPERM}}, NewFileOutcome::Written, "new"},
        // The first write is the temporary's, the second the file's own.
        {"no hard links and the disk is full",
         false,
         {{"Link", 1, EPERM}, {"Write", 2, ENOSPC}},
         NewFileOutcome::Failed,
         nullptr},
        {"no hard links and the flush fails",
         false,
         {{"Link", 1, EPERM}, {"Sync", 2, EIO}},
         NewFileOutcome::Failed,
         nullptr},
        {"the temporary cannot be written", false, {{"Write", 1, EIO}}, NewFileOutcome::Failed, nullptr},
        {"the link fails otherwise", false, {{"Link", 1, EACCES}}, NewFileOutcome::Failed, nullptr},
    };
    for (const Case& c : cases) {
        FakeFileSystem fake;
        if (c.taken) fake.files[kPath] = "old";
        for (const auto& f : c.failures) fake.FailCall(f.op, f.nth, f.error);
        std::string error;
        EXPECT_EQ(WriteNewFileNoReplace(kPath, "new", error, fake), c.outcome) << c.name;
        // A taken name is an ordinary answer and leaves the error empty; only Failed comes with a
        // message.
        EXPECT_EQ(error.empty(), c.outcome != NewFileOutcome::Failed) << c.name << ": " << error;
        if (c.content == nullptr) {
            EXPECT_EQ(fake.files.count(kPath), 0u) << c.name;
        } else {
            EXPECT_EQ(fake.files[kPath], c.content) << c.name;
        }
        // Nothing of ours is left beside it, and nothing is left open.
        EXPECT_EQ(fake.files.size(), c.content == nullptr ? 0u : 1u) << c.name;
        EXPECT_EQ(fake.OpenFiles(), 0u) << c.name;
    }
}

// A link that leads nowhere still occupies its name. Checking only whether the target exists would
// miss it, and writing through it would create elsewhere.sav, which the list of names rules out.
TEST_F(RealFolder, ANoReplaceWriteKeepsADanglingLinkAndItsTarget) {
    const fs::path path = folder_ / "Ines.sav";
    fs::create_symlink(folder_ / "elsewhere.sav", path);
    std::string error;
    EXPECT_EQ(WriteNewFileNoReplace(path.string(), "new", error), NewFileOutcome::Exists);
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(WriteNewFileNoReplace((folder_ / "Ana.sav").string(), "new", error), NewFileOutcome::Written) << error;
    std::ifstream in(folder_ / "Ana.sav", std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "new");
    EXPECT_EQ(Names(), (std::set<std::string>{"Ana.sav", "Ines.sav"}));
}

TEST_F(RealFolder, TheBackupHoldsThePreviousVersion) {
    const std::string path = (folder_ / "Ines.sav").string();
    std::string error;
    // The first save finds nothing to back up, the second keeps "one", and the third replaces that
    // backup with "two".
    for (const char* content : {"one", "two", "three"}) {
        ASSERT_TRUE(WriteFileAtomically(path, content, WriteOptions{.KeepBackup = true}, error)) << error;
    }
    EXPECT_EQ(ReadFile(path), "three");
    EXPECT_EQ(ReadFile(path + "~"), "two");
    EXPECT_EQ(Names(), (std::set<std::string>{"Ines.sav", "Ines.sav~"}));
}

TEST_F(RealFolder, AFolderThatRefusesWritingKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes in any folder";
    const std::string path = (folder_ / "Ines.sav").string();
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, "old", WriteOptions{.KeepBackup = true}, error)) << error;
    // Removed after the first save, so the old file exists when the folder stops accepting new
    // ones. The save then stops at the temporary, before it touches the file or makes a backup.
    fs::permissions(folder_, fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_FALSE(WriteFileAtomically(path, "new", WriteOptions{.KeepBackup = true}, error));
    EXPECT_EQ(error, "Cannot create a temporary file beside " + path + ": Permission denied");
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(Names(), (std::set<std::string>{"Ines.sav"}));
}

TEST_F(RealFolder, ALinkIsFollowedAndWhatIsNoPlainFileIsRefused) {
    const fs::path real = folder_ / "real.sav";
    const fs::path link = folder_ / "link.sav";
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(real.string(), "old", WriteOptions{.KeepBackup = true}, error)) << error;
    fs::create_symlink(real, link);
    // The save replaces the file behind the link and not the link, and the backup stands beside
    // that file, under its name.
    ASSERT_TRUE(WriteFileAtomically(link.string(), "new", WriteOptions{.KeepBackup = true}, error)) << error;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFile(real.string()), "new");
    EXPECT_EQ(ReadFile(real.string() + "~"), "old");

    fs::create_symlink(folder_ / "nowhere", folder_ / "dangling.sav");
    fs::create_directory(folder_ / "sub");
    for (const fs::path& refused : {folder_ / "dangling.sav", folder_ / "sub"}) {
        EXPECT_FALSE(WriteFileAtomically(refused.string(), "x", WriteOptions{}, error)) << refused;
        // The two are refused for different reasons, so only the part that the messages share is
        // compared.
        EXPECT_NE(error.find("Cannot write " + refused.string()), std::string::npos) << error;
    }
    EXPECT_FALSE(WriteFileAtomically("/dev/null", "x", WriteOptions{}, error));
    EXPECT_EQ(error, "Cannot write /dev/null: it is not a plain file");
    // A rename over the device would have left a regular file here, which root is able to do.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(RealFolder, TheNewVersionKeepsThePermissionsOfTheOldOne) {
    const std::string path = (folder_ / "private.sav").string();
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, "old", WriteOptions{.KeepBackup = true}, error)) << error;
    // Narrowed to 0600, which is tighter than what a new file usually gets, so a replacement with
    // default permissions would open a private file to others.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    ASSERT_TRUE(WriteFileAtomically(path, "new", WriteOptions{.KeepBackup = true}, error)) << error;
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadFile(path), "new");
}

// /dev/stdout leads to /proc/self/fd/1, and through it to whatever the shell redirected the
// output to; replacing that file would lose, say, a log kept with >>.
TEST_F(RealFolder, AnOpenDescriptorIsNoFileToReplace) {
    const std::string log = (folder_ / "log").string();
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(log, "kept\n", WriteOptions{}, error)) << error;
    // Has to stay open until the loop is done, because the paths below exist only as long as the
    // descriptor does.
    const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    const std::string descriptor = "/proc/self/fd/" + std::to_string(fd);
    fs::create_symlink(descriptor, folder_ / "out.txt");
    // Three ways to the same descriptor: by its number under /proc, through /dev/fd, and through
    // an ordinary link in the folder. The message names the path as it was given.
    for (const std::string& path : {descriptor, "/dev/fd/" + std::to_string(fd), (folder_ / "out.txt").string()}) {
        EXPECT_FALSE(WriteFileAtomically(path, "export", WriteOptions{.KeepBackup = true}, error)) << path;
        EXPECT_EQ(error, "Cannot write " + path + ": it is not a plain file");
    }
    ::close(fd);
    EXPECT_EQ(ReadFile(log), "kept\n");
    // No backup of the log and no temporary may appear, although a backup was asked for.
    EXPECT_EQ(Names(), (std::set<std::string>{"log", "out.txt"}));
}

TEST_F(RealFolder, ABackupThatIsALinkOfTheFileLeavesNothingBehind) {
    const std::string path = (folder_ / "Ines.sav").string();
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, "one", WriteOptions{}, error)) << error;
    // The file and its backup are now one file under two names. The new backup link is a third
    // name for it, and renaming that over "~" does nothing and leaves both names. The writer has
    // to remove the extra one itself.
    fs::create_hard_link(path, path + "~");
    ASSERT_TRUE(WriteFileAtomically(path, "two", WriteOptions{.KeepBackup = true}, error)) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(ReadFile(path), "two");
    EXPECT_EQ(ReadFile(path + "~"), "one");
    EXPECT_EQ(Names(), (std::set<std::string>{"Ines.sav", "Ines.sav~"}));
}

// Two programs saving one file at once: whichever renames last wins, each save succeeds, the
// file and its backup are each one whole version, and nothing else is left in the folder.
TEST_F(RealFolder, ConcurrentSavesOfOneFileLeaveOneWholeVersionAndItsBackup) {
    const std::string path = (folder_ / "Ines.sav").string();
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, "version 0 of 0", WriteOptions{}, error)) << error;
    constexpr int kWriters = 4;
    constexpr int kSaves = 200;
    // One entry for each thread, made before the threads start. Each thread touches only its own
    // entry, so no lock is needed.
    std::vector<std::string> errors(kWriters);
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        // w is copied because the loop goes on changing it while the threads run.
        writers.emplace_back([&, w] {
            for (int v = 1; v <= kSaves && errors[w].empty(); ++v) {
                std::string message;
                const std::string bytes = "version " + std::to_string(v) + " of " + std::to_string(w);
                // A save that worked but could not keep its backup returns true with a message,
                // and that counts as a failure here as well.
                if (!WriteFileAtomically(path, bytes, WriteOptions{.KeepBackup = true}, message) || !message.empty()) {
                    errors[w] = "save " + std::to_string(v) + ": " + message;
                }
            }
        });
    }
    // The errors and the files may be read only after the writers have finished.
    for (std::thread& t : writers) t.join();
    for (int w = 0; w < kWriters; ++w) EXPECT_EQ(errors[w], "") << "writer " << w;
    // regex_match has to cover the whole text, so a truncated "version 12 of" or two versions run
    // together does not pass. Which writer comes last is left open.
    const std::regex whole(R"(version [0-9]+ of [0-9]+)");
    EXPECT_TRUE(std::regex_match(ReadFile(path), whole)) << ReadFile(path);
    EXPECT_TRUE(std::regex_match(ReadFile(path + "~"), whole)) << ReadFile(path + "~");
    EXPECT_EQ(Names(), (std::set<std::string>{"Ines.sav", "Ines.sav~"}));
}

// The temporary file and the backup link have short names of their own, so a name as long as
// the folder allows saves; one longer is refused in plain words, before anything is written.
TEST_F(RealFolder, NamesUpToWhatTheFolderAllowsSave) {
    // 251 letters and the 4 of ".sav". The first save has no older version to keep, so the missing
    // room for "~" does not matter yet.
    const std::string longest = (folder_ / (std::string(251, 'n') + ".sav")).string();  // 255 bytes
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(longest, "one", WriteOptions{.KeepBackup = true}, error)) << error;
    EXPECT_EQ(error, "");
    // One byte more than the folder allows: the new file is in place, its backup cannot be named.
    ASSERT_TRUE(WriteFileAtomically(longest, "two", WriteOptions{.KeepBackup = true}, error));
    EXPECT_EQ(error, longest + " was saved, but the version it replaced could not be kept as " + longest +
                         "~: File name too long");
    EXPECT_EQ(ReadFile(longest), "two");
    // The replaced version is gone, and the short-named link that held it must not stay behind.
    EXPECT_EQ(Names().size(), 1u);

    // 252 and 4 make 256 bytes, so the file itself cannot be named and, unlike above, the save is
    // refused.
    const std::string tooLong = (folder_ / (std::string(252, 'n') + ".sav")).string();
    EXPECT_FALSE(WriteFileAtomically(tooLong, "x", WriteOptions{.KeepBackup = true}, error));
    EXPECT_EQ(error, "The name is too long for this folder: " + tooLong);
    EXPECT_EQ(Names().size(), 1u);
}

// Only what differs from the new file's own is changed, and each part that differs is taken over.
TEST_F(RealFolder, AReplacedFileKeepsItsOwnerAndGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can save another user's file";
    constexpr uid_t kNobody = 65534;
    struct Case {
        uid_t user;
        gid_t group;
        mode_t mode;
    };
    // In turn: user and group both differ from root's, the group alone, the user alone, the mode
    // alone, and a mode with the set-group-id bit.
    for (const Case& c : {Case{kNobody, kNobody, 0640}, Case{0, kNobody, 0644}, Case{kNobody, 0, 0644},
                          Case{0, 0, 0604}, Case{kNobody, kNobody, 02664}}) {
        // The mode is printed in decimal, so 0640 appears as 416.
        SCOPED_TRACE(std::to_string(c.user) + ":" + std::to_string(c.group) + " " + std::to_string(c.mode));
        const std::string path = (folder_ / "theirs.sav").string();
        std::string error;
        ASSERT_TRUE(WriteFileAtomically(path, "old", WriteOptions{}, error)) << error;
        ASSERT_EQ(::chown(path.c_str(), c.user, c.group), 0) << std::strerror(errno);
        // Set after the owner, because a chown can clear the set-group-id bit that the last case
        // needs.
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        ASSERT_TRUE(WriteFileAtomically(path, "new", WriteOptions{.KeepBackup = true}, error)) << error;
        // The backup must keep the owner and mode too, not just the new version.
        for (const std::string& file : {path, path + "~"}) {
            struct stat info {};
            ASSERT_EQ(::stat(file.c_str(), &info), 0) << file;
            EXPECT_EQ(info.st_uid, c.user) << file;
            EXPECT_EQ(info.st_gid, c.group) << file;
            EXPECT_EQ(info.st_mode & 07777, c.mode) << file;
        }
        EXPECT_EQ(ReadFile(path), "new");
        // Both are removed so that the next case starts with a file of root's own and inherits
        // nothing from this one.
        fs::remove(path);
        fs::remove(path + "~");
    }
}

TEST_F(RealFolder, ReadRefusesAFileOverTheLimit) {
    const std::string path = (folder_ / "big").string();
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, std::string(100000, 'x'), WriteOptions{}, error)) << error;
    std::string bytes;
    // One byte under the file's size: the read is refused and hands over no partial content. With
    // a limit equal to the size, as below, it succeeds.
    EXPECT_EQ(RealFileSystem().Read(path, bytes, 99999), EFBIG);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(RealFileSystem().Read(path, bytes, 100000), 0);
    EXPECT_EQ(bytes.size(), 100000u);
}

}  // namespace
}  // namespace corsavia
