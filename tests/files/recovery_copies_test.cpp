// The folder of recovery copies under attack and in company: two sheets never share a copy;
// links planted at the folder's name, at a copy's name or beside the copies are never followed
// (what they name stays byte for byte); a copy another file took the place of is never written
// over; a copy another running program holds is neither listed nor touched; a folder that cannot
// be written is reported at the first write, with the system's reason; the temporary of a
// replacement that its program never finished is cleaned away, and nothing else is.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "characters.h"
#include "support/unwritable.h"
#include "files/recovery_copies.h"
#include "files/save_file.h"
#include "files/unsaved_copy.h"

namespace corsavia::testing {
namespace {

namespace fs = std::filesystem;

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A replacement under way in another program: a child creates the temporary as the writer does
// (O_EXCL, locked before its first byte), writes half of it, and waits, to be killed or let go.
class HalfWrittenTemporary {
public:
    static constexpr std::string_view kHalf = "[Perso]\r\nNom=";

    explicit HalfWrittenTemporary(const fs::path& path) : path_(path) {
        int ready[2];
        int release[2];
        if (::pipe(ready) != 0) return;
        if (::pipe(release) != 0) {
            ::close(ready[0]);
            ::close(ready[1]);
            return;
        }
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            const bool made = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                              ::write(fd, kHalf.data(), kHalf.size()) == static_cast<ssize_t>(kHalf.size());
            if (!made || ::write(ready[1], "\n", 1) != 1) ::_exit(1);
            char go = 0;
            const ssize_t got = ::read(release[0], &go, 1);
            ::_exit(got < 0 ? 1 : 0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char letter = 0;
        started_ = child_ > 0 && ::read(ready[0], &letter, 1) == 1;
        ::close(ready[0]);
    }
    ~HalfWrittenTemporary() {
        if (child_ > 0) Kill();
    }
    HalfWrittenTemporary(const HalfWrittenTemporary&) = delete;
    HalfWrittenTemporary& operator=(const HalfWrittenTemporary&) = delete;

    bool Started() const { return started_; }
    const fs::path& Path() const { return path_; }
    // The program dies half-way through the replacement.
    void Kill() {
        ::kill(child_, SIGKILL);
        End();
    }
    // The program goes on and ends in its own time.
    void Release() { End(); }

private:
    void End() {
        if (release_ >= 0) ::close(release_);
        release_ = -1;
        if (child_ > 0) ::waitpid(child_, nullptr, 0);
        child_ = -1;
    }

    fs::path path_;
    pid_t child_ = -1;
    int release_ = -1;
    bool started_ = false;
};

class RecoveryCopiesTest : public ::testing::Test {
public:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("corsavia-recovery-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "outside");
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string Recovery() const { return (folder_ / "recovery").string(); }
    fs::path Outside(const std::string& name) const { return folder_ / "outside" / name; }

    static Character Named(const std::string& name) { return Character{SmallCharacter(), name, "Ana", ""}; }
    static std::string Bytes(const Character& c) {
        std::string bytes;
        FileError error;
        EXPECT_TRUE(WriteSaveBytes(c, bytes, error)) << error.MessageText();
        return bytes;
    }
    static void Raise(Character& c, int trait) {
        ++c.State.CaracValue[trait];
        c.State.Points = static_cast<std::int16_t>(c.State.Points - 8);
    }
    std::vector<std::string> ListedNames() const {
        std::string error;
        std::vector<std::string> names;
        for (const RecoveryEntry& entry : ListRecoveryCopies(Recovery(), error)) names.push_back(entry.Name);
        EXPECT_EQ(error, "");
        return names;
    }

    fs::path folder_;
};

TEST_F(RecoveryCopiesTest, TwoSheetsNeverReplaceEachOthersCopy) {
    UnsavedCopy first(Recovery(), UnsavedCopy::Writing::InTheBackground);
    UnsavedCopy second(Recovery(), UnsavedCopy::Writing::InTheBackground);
    Character ines = Named("Ines");
    Character marek = Named("Marek");
    first.Start(ines);
    second.Start(marek);
    FileError error;
    for (int i = 0; i < 3; ++i) {
        Raise(ines, i);
        Raise(marek, 4 - i);
        ASSERT_TRUE(first.AfterStep(ines, error)) << error.MessageText();
        ASSERT_TRUE(second.AfterStep(marek, error)) << error.MessageText();
    }
    ASSERT_TRUE(first.Flush(error) && second.Flush(error)) << error.MessageText();
    ASSERT_NE(first.Path(), second.Path());
    EXPECT_EQ(ReadFile(first.Path()), Bytes(ines));
    EXPECT_EQ(ReadFile(second.Path()), Bytes(marek));
    // Both are held by their sheets: neither is offered back.
    EXPECT_TRUE(ListedNames().empty());

    // Saving one removes that one only.
    const std::string marekPath = second.Path();
    first.Saved(ines);
    ASSERT_TRUE(first.Flush(error));
    EXPECT_EQ(ReadFile(marekPath), Bytes(marek));
    EXPECT_EQ(std::distance(fs::directory_iterator(Recovery()), fs::directory_iterator()), 1);
}

// Each row plants a link and then asks the store to create, replace, list, open or discard
// through it; the file the link names must stay as it was.
TEST_F(RecoveryCopiesTest, APlantedLinkIsNeverFollowed) {
    const std::string victim = Bytes(Named("Victim"));
    struct Case {
        const char* name;
        std::function<void(RecoveryCopiesTest&)> run;
    };
    const std::vector<Case> cases = {
        {"the folder's own name is a link to another folder",
         [](RecoveryCopiesTest& t) {
             fs::create_directory_symlink(t.folder_ / "outside", t.Recovery());
             std::string error;
             EXPECT_EQ(RecoveryCopy::Create(t.Recovery(), Bytes(Named("Ines")), error), nullptr);
             EXPECT_NE(error.find("not a folder"), std::string::npos) << error;
             EXPECT_TRUE(ListRecoveryCopies(t.Recovery(), error).empty());
             EXPECT_EQ(std::distance(fs::directory_iterator(t.folder_ / "outside"), fs::directory_iterator()), 1);
         }},
        {"a link beside the copies, named as one",
         [](RecoveryCopiesTest& t) {
             fs::create_directory(t.Recovery());
             const std::string planted = (fs::path(t.Recovery()) / "character-0000000000000000.sav").string();
             fs::create_symlink(t.Outside("victim.sav"), planted);
             std::string error;
             EXPECT_TRUE(ListRecoveryCopies(t.Recovery(), error).empty()) << error;
             EXPECT_FALSE(DiscardRecoveryCopy(planted, error));
             EXPECT_EQ(RecoveryCopy::Adopt(planted, error), nullptr);
             EXPECT_TRUE(fs::is_symlink(planted));
         }},
        {"a link put in the place of a copy",
         [](RecoveryCopiesTest& t) {
             std::string error;
             std::unique_ptr<RecoveryCopy> copy = RecoveryCopy::Create(t.Recovery(), Bytes(Named("Ines")), error);
             ASSERT_NE(copy, nullptr) << error;
             fs::remove(copy->Path());
             fs::create_symlink(t.Outside("victim.sav"), copy->Path());
             EXPECT_FALSE(copy->Replace(Bytes(Named("Ines again")), error));
             EXPECT_NE(error.find("another file has taken the place"), std::string::npos) << error;
             EXPECT_FALSE(copy->Remove(error));
             EXPECT_TRUE(fs::is_symlink(copy->Path()));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Recovery());
        WriteBytes(Outside("victim.sav"), victim);
        c.run(*this);
        EXPECT_EQ(ReadFile(Outside("victim.sav").string()), victim);
    }
}

// A folder of copies made by another user (in a shared working folder) would let that user read
// the characters: it is not used.
TEST_F(RecoveryCopiesTest, AFolderOfAnotherUserIsNotUsed) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
    fs::create_directory(Recovery());
    ASSERT_EQ(::chown(Recovery().c_str(), 65534, 65534), 0);
    std::string error;
    EXPECT_EQ(RecoveryCopy::Create(Recovery(), Bytes(Named("Ines")), error), nullptr);
    EXPECT_EQ(error, "Cannot use the folder " + Recovery() + ": it belongs to another user");
    EXPECT_TRUE(fs::is_empty(Recovery()));
}

TEST_F(RecoveryCopiesTest, ACopyAnotherFileTookThePlaceOfIsNeverWrittenOver) {
    std::string error;
    std::unique_ptr<RecoveryCopy> copy = RecoveryCopy::Create(Recovery(), Bytes(Named("Ines")), error);
    ASSERT_NE(copy, nullptr) << error;
    const std::string other = "another program's file\r\n";
    WriteBytes(Outside("other"), other);
    fs::rename(Outside("other"), copy->Path());
    EXPECT_FALSE(copy->Replace(Bytes(Named("Ines")), error));
    EXPECT_EQ(error, "Cannot write " + copy->Path() + ": another file has taken the place of the copy");
    EXPECT_FALSE(copy->Remove(error));
    EXPECT_EQ(ReadFile(copy->Path()), other);
    // No temporary left behind either.
    EXPECT_EQ(std::distance(fs::directory_iterator(Recovery()), fs::directory_iterator()), 1);
}

// The copy of a sheet open in another program: a child process makes it and holds it until told.
TEST_F(RecoveryCopiesTest, ACopyAnotherProgramHoldsIsNeitherListedNorTouched) {
    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        int status = 1;
        {
            UnsavedCopy copy(Recovery());
            Character held = Named("Held");
            copy.Start(held);
            Raise(held, 0);
            FileError error;
            if (copy.AfterStep(held, error)) {
                const std::string path = copy.Path() + "\n";
                if (::write(ready[1], path.data(), path.size()) == static_cast<ssize_t>(path.size())) status = 0;
            }
            char go = 0;
            if (::read(release[0], &go, 1) != 1) status = 1;
        }
        ::_exit(status);
    }
    ::close(ready[1]);
    ::close(release[0]);
    std::string path;
    char letter = 0;
    while (::read(ready[0], &letter, 1) == 1 && letter != '\n') path += letter;
    ::close(ready[0]);
    ASSERT_FALSE(path.empty());
    const std::string before = ReadFile(path);

    // One of this program's own, closed, beside it.
    {
        UnsavedCopy mine(Recovery());
        Character free = Named("Free");
        mine.Start(free);
        Raise(free, 1);
        FileError error;
        ASSERT_TRUE(mine.AfterStep(free, error)) << error.MessageText();
    }
    EXPECT_EQ(ListedNames(), std::vector<std::string>{"Free"});
    std::string error;
    EXPECT_FALSE(DiscardRecoveryCopy(path, error));
    EXPECT_EQ(error, path + " is open in another running program");
    EXPECT_EQ(RecoveryCopy::Adopt(path, error), nullptr);
    EXPECT_EQ(ReadFile(path), before);

    // Its program ends without saving: the copy stays and is offered back.
    ASSERT_EQ(::write(release[1], "x", 1), 1);
    ::close(release[1]);
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::vector<std::string> names = ListedNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Free", "Held"}));
    EXPECT_TRUE(DiscardRecoveryCopy(path, error)) << error;
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(ListedNames(), std::vector<std::string>{"Free"});
}

TEST_F(RecoveryCopiesTest, AFolderThatCannotBeWrittenIsReportedAtTheFirstWrite) {
    fs::create_directory(Recovery());
    fs::permissions(Recovery(), fs::perms::owner_all);
    Unwritable guard(Recovery());
    if (!guard.Made()) GTEST_SKIP() << "cannot make the folder unwritable here";
    UnsavedCopy copy(Recovery(), UnsavedCopy::Writing::InTheBackground);
    std::vector<std::string> told;
    std::mutex toldMutex;
    copy.OnFailure([&](const FileError& failure) {
        const std::lock_guard<std::mutex> lock(toldMutex);
        told.push_back(failure.MessageText());
    });
    Character c = Named("Ines");
    copy.Start(c);
    Raise(c, 2);
    FileError error;
    EXPECT_TRUE(copy.AfterStep(c, error));  // handed to the writer
    EXPECT_TRUE(copy.LastWriteFailed());
    const std::lock_guard<std::mutex> lock(toldMutex);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].rfind("Cannot write " + Recovery() + "/character-", 0), 0u) << told[0];
    EXPECT_NE(told[0].find(": " + guard.Reason()), std::string::npos) << told[0];
}

TEST_F(RecoveryCopiesTest, TheListSaysNameNationPointsAndTimeAndSkipsWhatIsNoCopy) {
    {
        UnsavedCopy copy(Recovery());
        Character c = Named("Ines Varga");
        copy.Start(c);
        Raise(c, 0);
        FileError error;
        ASSERT_TRUE(copy.AfterStep(c, error)) << error.MessageText();
    }
    // Neither a damaged save file, nor a temporary, nor a folder is a copy to offer.
    WriteBytes(fs::path(Recovery()) / "damaged.sav", "not a save file\r\n");
    WriteBytes(fs::path(Recovery()) / ".new-0123456789abcdef", Bytes(Named("Half")));
    fs::create_directory(fs::path(Recovery()) / "folder.sav");
    std::string error;
    const std::time_t now = std::time(nullptr);
    const std::vector<RecoveryEntry> entries = ListRecoveryCopies(Recovery(), error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Name, "Ines Varga");
    EXPECT_EQ(entries[0].Nation, "Norrvik");
    EXPECT_EQ(entries[0].Points, 4);
    EXPECT_LE(std::abs(entries[0].Changed - now), 5);
    // No folder yet: nothing to offer, and nothing wrong.
    EXPECT_TRUE(ListRecoveryCopies((folder_ / "none").string(), error).empty());
    EXPECT_EQ(error, "");
}

// A replacement its program never finished leaves its temporary behind: it goes when the list is
// made and when a copy is next created. A temporary a running program is still writing stays, and
// so does every file that is not one of this user's temporaries (a link, a pipe, a folder, another
// name, another user's file); what a planted link names is never touched.
TEST_F(RecoveryCopiesTest, ALeftoverOfAKilledProgramGoesAndNothingElse) {
    const std::string victim = Bytes(Named("Victim"));
    const struct {
        const char* name;
        std::function<void(const std::string&)> open;
    } ways[] = {
        {"the list is made",
         [](const std::string& folder) {
             std::string error;
             ListRecoveryCopies(folder, error);
             EXPECT_EQ(error, "");
         }},
        {"a copy is created",
         [](const std::string& folder) {
             std::string error;
             EXPECT_NE(RecoveryCopy::Create(folder, Bytes(Named("New")), error), nullptr) << error;
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        fs::remove_all(Recovery());
        fs::create_directory(Recovery());
        fs::permissions(Recovery(), fs::perms::owner_all, fs::perm_options::replace);
        const fs::path folder = Recovery();
        WriteBytes(Outside("victim.sav"), victim);

        HalfWrittenTemporary killed(folder / ".new-00000000000000aa");
        ASSERT_TRUE(killed.Started());
        killed.Kill();
        HalfWrittenTemporary live(folder / ".new-00000000000000bb");
        ASSERT_TRUE(live.Started());

        std::vector<fs::path> foreign = {folder / ".new-00000000000000cc",
                                         folder / ".new-00000000000000dd",
                                         folder / ".new-00000000000000ee",
                                         folder / ".new-0123",
                                         folder / ".new-00000000000000FF",
                                         folder / "new-00000000000000ab",
                                         folder / "notes.txt"};
        fs::create_symlink(Outside("victim.sav"), foreign[0]);
        ASSERT_EQ(::mkfifo(foreign[1].c_str(), 0600), 0);
        fs::create_directory(foreign[2]);
        for (std::size_t i = 3; i < foreign.size(); ++i) WriteBytes(foreign[i], "not ours\r\n");
        if (::geteuid() == 0) {
            foreign.push_back(folder / ".new-0000000000000011");
            WriteBytes(foreign.back(), "another user's\r\n");
            ASSERT_EQ(::chown(foreign.back().c_str(), 65534, 65534), 0);
        }

        way.open(Recovery());

        EXPECT_FALSE(fs::exists(fs::symlink_status(killed.Path())));
        EXPECT_EQ(ReadFile(live.Path().string()), HalfWrittenTemporary::kHalf);
        for (const fs::path& path : foreign) EXPECT_TRUE(fs::exists(fs::symlink_status(path))) << path;
        EXPECT_TRUE(fs::is_symlink(foreign[0]));
        EXPECT_EQ(ReadFile(Outside("victim.sav").string()), victim);

        // Once its program has ended, the other one is a leftover too.
        live.Release();
        way.open(Recovery());
        EXPECT_FALSE(fs::exists(fs::symlink_status(live.Path())));
        for (const fs::path& path : foreign) EXPECT_TRUE(fs::exists(fs::symlink_status(path))) << path;
    }
}

// What Save and Export ask before writing: is the chosen file in the folder of copies, however
// its path is spelled?
TEST_F(RecoveryCopiesTest, AFileChosenInTheFolderOfCopiesIsKnownHoweverItIsSpelled) {
    fs::create_directory(Recovery());
    fs::create_directory_symlink(Recovery(), folder_ / "outside" / "shortcut");
    const struct {
        std::string path;
        bool inside;
    } cases[] = {
        {Recovery() + "/Ines.sav", true},
        {(folder_ / "outside" / ".." / "recovery" / "Ines.sav").string(), true},
        {(folder_ / "outside" / "shortcut" / "Ines.sav").string(), true},
        {(folder_ / "outside" / "Ines.sav").string(), false},
        {(folder_ / "Ines.sav").string(), false},
        {(folder_ / "none" / "Ines.sav").string(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(InRecoveryFolder(c.path, Recovery()), c.inside) << c.path;
}

}  // namespace
}  // namespace corsavia::testing
