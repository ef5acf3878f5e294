// The unsaved copy of a character: present and loadable after a step, equal to the character;
// gone after a save and after going back to the character as last saved or loaded; absent for a
// character that never changed; kept for the next start when the sheet moves on to another.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "characters.h"
#include "files/save_file.h"
#include "files/unsaved_copy.h"

namespace corsavia::testing {
namespace {

namespace fs = std::filesystem;

class UnsavedCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("corsavia-unsaved-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "SAVE");
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string SavePath(const std::string& name) const { return (folder_ / "SAVE" / name).string(); }
    std::string Recovery() const { return (folder_ / "recovery").string(); }
    std::size_t Copies() const {
        if (!fs::exists(Recovery())) return 0;
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(Recovery()), fs::directory_iterator()));
    }

    static Character Small() {
        Character c{SmallCharacter(), "Ines Varga", "Ana", "Courageous"};
        return c;
    }
    // A step: a trait up, 8 points.
    static void Raise(Character& c, int trait = 1) {
        ++c.State.CaracValue[trait];
        c.State.Points = static_cast<std::int16_t>(c.State.Points - 8);
    }

    // What the file holds, loaded as the Load command loads it.
    Character Loaded(const std::string& path) const {
        Character c;
        FileError error;
        EXPECT_TRUE(LoadCharacter(c, path, error)) << error.MessageText();
        return c;
    }
    static bool SameCharacter(const Character& saved, const Character& loaded) {
        std::string a;
        std::string b;
        FileError error;
        return WriteSaveBytes(saved, a, error) && WriteSaveBytes(loaded, b, error) && a == b;
    }
    std::size_t FilesInSave() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(folder_ / "SAVE"), fs::directory_iterator()));
    }

    fs::path folder_;
};

TEST_F(UnsavedCopyTest, ACharacterThatNeverChangedLeavesNoFile) {
    UnsavedCopy copy(Recovery());
    const Character c = Small();
    copy.Start(c);
    FileError error;
    // An action that changed nothing (a refused purchase) is no step, but the sheet may ask anyway.
    EXPECT_TRUE(copy.AfterStep(c, error));
    EXPECT_TRUE(copy.Path().empty());
    EXPECT_FALSE(copy.Holding());
    EXPECT_EQ(Copies(), 0u);
    EXPECT_EQ(FilesInSave(), 0u);
}

TEST_F(UnsavedCopyTest, EveryStepRewritesTheFileWithTheCharacterWhateverItsPoints) {
    UnsavedCopy copy(Recovery());
    Character c = Small();
    copy.Start(c);
    FileError error;
    std::string path;
    for (int i = 0; i < 3; ++i) {
        Raise(c, i);
        ASSERT_TRUE(copy.AfterStep(c, error)) << error.MessageText();
        if (i == 0) path = copy.Path();
        // The name is made once: every step rewrites the same copy.
        EXPECT_EQ(copy.Path(), path);
        EXPECT_TRUE(SameCharacter(c, Loaded(path))) << i;
    }
    c.State.Points = -40;  // Save would refuse this balance; the copy keeps it all the same
    ASSERT_TRUE(copy.AfterStep(c, error)) << error.MessageText();
    EXPECT_EQ(Loaded(path).State.Points, -40);
    EXPECT_EQ(Loaded(path).Name, "Ines Varga");
    // One file, no temporary beside it, and nothing in SAVE.
    EXPECT_EQ(Copies(), 1u);
    EXPECT_EQ(FilesInSave(), 0u);
    EXPECT_EQ(fs::status(Recovery()).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(UnsavedCopyTest, GoesWhenTheCharacterIsSaved) {
    UnsavedCopy copy(Recovery());
    Character c = Small();
    copy.Start(c);
    Raise(c);
    FileError error;
    ASSERT_TRUE(copy.AfterStep(c, error));
    const std::string first = copy.Path();
    ASSERT_TRUE(fs::exists(first));
    ASSERT_TRUE(SaveCharacter(c, SavePath("Ines.sav"), error)) << error.MessageText();
    copy.Saved(c);
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(copy.Holding());
    EXPECT_EQ(Copies(), 0u);
    // Back at the saved character after a step and its undo: no copy is needed.
    const Character saved = c;
    Raise(c);
    ASSERT_TRUE(copy.AfterStep(c, error));
    EXPECT_EQ(Copies(), 1u);
    ASSERT_TRUE(copy.AfterStep(saved, error));
    EXPECT_EQ(Copies(), 0u);
    EXPECT_TRUE(fs::exists(SavePath("Ines.sav")));
}

TEST_F(UnsavedCopyTest, GoesWhenUndoReturnsToTheCharacterAsLoaded) {
    Character c = Small();
    FileError error;
    ASSERT_TRUE(SaveCharacter(c, SavePath("Ines.sav"), error));
    const Character loaded = Loaded(SavePath("Ines.sav"));
    UnsavedCopy copy(Recovery());
    copy.Start(loaded);
    Character edited = loaded;
    Raise(edited);
    ASSERT_TRUE(copy.AfterStep(edited, error));
    EXPECT_EQ(Copies(), 1u);
    ASSERT_TRUE(copy.AfterStep(loaded, error));
    EXPECT_EQ(Copies(), 0u);
    EXPECT_TRUE(fs::exists(SavePath("Ines.sav")));
}

// New and Load replace the character in memory; the changes of the one replaced stay on the disk
// in their own copy, which the next character's changes never touch.
TEST_F(UnsavedCopyTest, NewKeepsThePreviousCharactersCopyAndMakesItsOwn) {
    UnsavedCopy copy(Recovery());
    Character first = Small();
    copy.Start(first);
    Raise(first);
    FileError error;
    ASSERT_TRUE(copy.AfterStep(first, error));
    const std::string firstPath = copy.Path();

    Character second = Small();
    second.Name = "Second";
    copy.Start(second);
    ASSERT_TRUE(copy.AfterStep(second, error));  // no change yet: no copy of its own
    EXPECT_EQ(Copies(), 1u);
    copy.Saved(second);  // saved before any step: the first one's copy stays
    EXPECT_TRUE(SameCharacter(first, Loaded(firstPath)));
    Raise(second, 2);
    ASSERT_TRUE(copy.AfterStep(second, error));
    EXPECT_NE(copy.Path(), firstPath);
    EXPECT_TRUE(SameCharacter(second, Loaded(copy.Path())));
    EXPECT_TRUE(SameCharacter(first, Loaded(firstPath)));
    EXPECT_EQ(Copies(), 2u);
}

// The lost character opened from its copy: the copy is its only file, and an undo back to it
// must give the copy the character back, not delete it.
TEST_F(UnsavedCopyTest, ACharacterRecoveredFromItsCopyKeepsItThroughItsUndos) {
    Character lost = Small();
    Raise(lost);
    std::string lostPath;
    {
        UnsavedCopy before(Recovery());
        before.Start(Small());
        FileError error;
        ASSERT_TRUE(before.AfterStep(lost, error));
        lostPath = before.Path();
    }
    std::string reason;
    std::unique_ptr<RecoveryCopy> found = RecoveryCopy::Adopt(lostPath, reason);
    ASSERT_NE(found, nullptr) << reason;
    const Character loaded = Loaded(lostPath);
    UnsavedCopy copy(Recovery());
    copy.Adopt(loaded, std::move(found));
    EXPECT_EQ(copy.Path(), lostPath);
    Character edited = loaded;
    Raise(edited, 3);
    FileError error;
    ASSERT_TRUE(copy.AfterStep(edited, error));
    EXPECT_TRUE(SameCharacter(edited, Loaded(lostPath)));
    ASSERT_TRUE(copy.AfterStep(loaded, error));
    ASSERT_TRUE(fs::exists(lostPath));
    EXPECT_TRUE(SameCharacter(loaded, Loaded(lostPath)));
    EXPECT_EQ(Copies(), 1u);
    // Saved under its own name at last: the copy goes.
    ASSERT_TRUE(SaveCharacter(loaded, SavePath("Found.sav"), error));
    copy.Saved(loaded);
    EXPECT_FALSE(fs::exists(lostPath));
}

TEST_F(UnsavedCopyTest, AFileThatCannotBeWrittenSaysWhy) {
    const std::string gone = (folder_ / "gone" / "recovery").string();
    UnsavedCopy copy(gone);
    Character c = Small();
    copy.Start(c);
    Raise(c);
    FileError error;
    EXPECT_FALSE(copy.AfterStep(c, error));
    EXPECT_TRUE(copy.LastWriteFailed());
    EXPECT_NE(error.MessageText().find(gone), std::string::npos) << error.MessageText();
    EXPECT_NE(error.MessageText().find("No such file or directory"), std::string::npos) << error.MessageText();
    EXPECT_FALSE(copy.Holding());
}

// The windows' writer thread: the latest step wins, the removal after an undo waits its turn
// behind the writes before it, and a write that failed is said by the next call.
TEST_F(UnsavedCopyTest, InTheBackgroundTheLatestStepIsWhatLandsOnTheDisk) {
    UnsavedCopy copy(Recovery(), UnsavedCopy::Writing::InTheBackground);
    const Character fresh = Small();
    copy.Start(fresh);
    Character c = fresh;
    FileError error;
    for (int i = 0; i < 200; ++i) {
        Raise(c, i % kTraitCount);
        ASSERT_TRUE(copy.AfterStep(c, error)) << error.MessageText();
    }
    ASSERT_TRUE(copy.Flush(error)) << error.MessageText();
    EXPECT_TRUE(SameCharacter(c, Loaded(copy.Path())));
    EXPECT_EQ(Copies(), 1u);
    Raise(c);
    ASSERT_TRUE(copy.AfterStep(c, error));
    ASSERT_TRUE(copy.AfterStep(fresh, error));  // undone back to the start: the file goes
    ASSERT_TRUE(copy.Flush(error));
    EXPECT_EQ(Copies(), 0u);

    UnsavedCopy gone((folder_ / "gone" / "recovery").string(), UnsavedCopy::Writing::InTheBackground);
    std::vector<std::string> told;
    gone.OnFailure([&told](const FileError& failure) { told.push_back(failure.MessageText()); });
    gone.Start(fresh);
    EXPECT_TRUE(gone.AfterStep(c, error));
    EXPECT_FALSE(gone.Flush(error));
    // The listener heard of it as the write failed, before anyone asked.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], error.MessageText());
    EXPECT_TRUE(gone.LastWriteFailed());
    EXPECT_NE(error.MessageText().find("No such file or directory"), std::string::npos) << error.MessageText();
    // Said once.
    EXPECT_TRUE(gone.Flush(error));
}

}  // namespace
}  // namespace corsavia::testing
