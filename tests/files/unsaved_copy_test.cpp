// The unsaved copy of a character: present and loadable after a step, equal to the character;
// gone after a save and after going back to the character as last saved or loaded; absent for a
// character that never changed; kept over New and Load until the next character changes.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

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
    std::string Unsaved() const { return SavePath("(unsaved).sav"); }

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
        HandOver handOver;
        FileError error;
        EXPECT_TRUE(LoadCharacter(c, path, error, handOver)) << error.MessageText();
        return c;
    }
    static bool SameCharacter(const Character& saved, const Character& loaded) {
        std::string a;
        std::string b;
        FileError error;
        return WriteSaveBytes(saved.State, saved.Texts({}), a, error) &&
               WriteSaveBytes(loaded.State, loaded.Texts({}), b, error) && a == b;
    }
    std::size_t FilesInSave() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_ / "SAVE"), fs::directory_iterator()));
    }

    fs::path folder_;
};

TEST_F(UnsavedCopyTest, ACharacterThatNeverChangedLeavesNoFile) {
    UnsavedCopy copy(Unsaved());
    const Character c = Small();
    copy.Start(c);
    FileError error;
    // An action that changed nothing (a refused purchase) is no step, but the sheet may ask anyway.
    EXPECT_TRUE(copy.AfterStep(c, error));
    EXPECT_FALSE(fs::exists(Unsaved()));
    EXPECT_FALSE(copy.Holding());
    EXPECT_EQ(FilesInSave(), 0u);
}

TEST_F(UnsavedCopyTest, EveryStepRewritesTheFileWithTheCharacterWhateverItsPoints) {
    UnsavedCopy copy(Unsaved());
    Character c = Small();
    copy.Start(c);
    FileError error;
    for (int i = 0; i < 3; ++i) {
        Raise(c, i);
        ASSERT_TRUE(copy.AfterStep(c, error)) << error.MessageText();
        EXPECT_TRUE(SameCharacter(c, Loaded(Unsaved()))) << i;
    }
    c.State.Points = -40;  // Save would refuse this balance; the copy keeps it all the same
    ASSERT_TRUE(copy.AfterStep(c, error)) << error.MessageText();
    EXPECT_EQ(Loaded(Unsaved()).State.Points, -40);
    EXPECT_EQ(Loaded(Unsaved()).Name, "Ines Varga");
    // One file, no temporary or backup beside it.
    EXPECT_EQ(FilesInSave(), 1u);
}

TEST_F(UnsavedCopyTest, GoesWhenTheCharacterIsSavedElsewhereAndStaysWhenSavedOntoIt) {
    for (const bool ontoIt : {false, true}) {
        UnsavedCopy copy(Unsaved());
        Character c = Small();
        copy.Start(c);
        Raise(c);
        FileError error;
        ASSERT_TRUE(copy.AfterStep(c, error));
        const std::string target = ontoIt ? Unsaved() : SavePath("Ines.sav");
        ASSERT_TRUE(SaveCharacter(c.State, c.Texts({}), target, error)) << error.MessageText();
        copy.Saved(c, target);
        EXPECT_EQ(fs::exists(Unsaved()), ontoIt);
        EXPECT_FALSE(copy.Holding());
        // Back at the saved character after a step and its undo: no copy is needed.
        const Character saved = c;
        Raise(c);
        ASSERT_TRUE(copy.AfterStep(c, error));
        EXPECT_TRUE(fs::exists(Unsaved()));
        ASSERT_TRUE(copy.AfterStep(saved, error));
        EXPECT_EQ(fs::exists(Unsaved()), ontoIt);
        if (ontoIt) {
            EXPECT_TRUE(SameCharacter(saved, Loaded(Unsaved())));
        }
        fs::remove_all(folder_ / "SAVE");
        fs::create_directories(folder_ / "SAVE");
    }
}

TEST_F(UnsavedCopyTest, GoesWhenUndoReturnsToTheCharacterAsLoaded) {
    Character c = Small();
    FileError error;
    ASSERT_TRUE(SaveCharacter(c.State, c.Texts({}), SavePath("Ines.sav"), error));
    const Character loaded = Loaded(SavePath("Ines.sav"));
    UnsavedCopy copy(Unsaved());
    copy.Start(loaded, SavePath("Ines.sav"));
    Character edited = loaded;
    Raise(edited);
    ASSERT_TRUE(copy.AfterStep(edited, error));
    EXPECT_TRUE(fs::exists(Unsaved()));
    ASSERT_TRUE(copy.AfterStep(loaded, error));
    EXPECT_FALSE(fs::exists(Unsaved()));
    EXPECT_TRUE(fs::exists(SavePath("Ines.sav")));
}

// New and Load replace the character in memory; the changes of the one replaced stay on the disk
// until the next character changes.
TEST_F(UnsavedCopyTest, NewKeepsThePreviousCharactersChangesUntilTheNextStep) {
    UnsavedCopy copy(Unsaved());
    Character first = Small();
    copy.Start(first);
    Raise(first);
    FileError error;
    ASSERT_TRUE(copy.AfterStep(first, error));

    Character second = Small();
    second.Name = "Second";
    copy.Start(second);
    EXPECT_TRUE(SameCharacter(first, Loaded(Unsaved())));
    ASSERT_TRUE(copy.AfterStep(second, error));  // no change yet: the first one's file stays
    EXPECT_TRUE(SameCharacter(first, Loaded(Unsaved())));
    copy.Saved(second, SavePath("Second.sav"));  // saved before any step: the first one's file stays
    EXPECT_TRUE(fs::exists(Unsaved()));
    Raise(second, 2);
    ASSERT_TRUE(copy.AfterStep(second, error));
    EXPECT_TRUE(SameCharacter(second, Loaded(Unsaved())));
}

// The lost character loaded back from the copy: the copy is its only file, and an undo back to
// it must give the file the character back, not delete it.
TEST_F(UnsavedCopyTest, ACharacterLoadedFromTheCopyKeepsItThroughItsUndos) {
    Character lost = Small();
    Raise(lost);
    {
        UnsavedCopy before(Unsaved());
        before.Start(Small());
        FileError error;
        ASSERT_TRUE(before.AfterStep(lost, error));
    }
    const Character loaded = Loaded(Unsaved());
    UnsavedCopy copy(Unsaved());
    copy.Start(loaded, Unsaved());
    Character edited = loaded;
    Raise(edited, 3);
    FileError error;
    ASSERT_TRUE(copy.AfterStep(edited, error));
    EXPECT_TRUE(SameCharacter(edited, Loaded(Unsaved())));
    ASSERT_TRUE(copy.AfterStep(loaded, error));
    ASSERT_TRUE(fs::exists(Unsaved()));
    EXPECT_TRUE(SameCharacter(loaded, Loaded(Unsaved())));
    // Saved under its own name at last: the copy goes.
    ASSERT_TRUE(SaveCharacter(loaded.State, loaded.Texts({}), SavePath("Found.sav"), error));
    copy.Saved(loaded, SavePath("Found.sav"));
    EXPECT_FALSE(fs::exists(Unsaved()));
}

TEST_F(UnsavedCopyTest, AFileThatCannotBeWrittenSaysWhy) {
    UnsavedCopy copy((folder_ / "gone" / "(unsaved).sav").string());
    Character c = Small();
    copy.Start(c);
    Raise(c);
    FileError error;
    EXPECT_FALSE(copy.AfterStep(c, error));
    EXPECT_NE(error.MessageText().find("(unsaved).sav"), std::string::npos) << error.MessageText();
    EXPECT_NE(error.MessageText().find("No such file or directory"), std::string::npos) << error.MessageText();
    EXPECT_FALSE(copy.Holding());
}

// The windows' writer thread: the latest step wins, the removal after an undo waits its turn
// behind the writes before it, and a write that failed is said by the next call.
TEST_F(UnsavedCopyTest, InTheBackgroundTheLatestStepIsWhatLandsOnTheDisk) {
    UnsavedCopy copy(Unsaved(), UnsavedCopy::Writing::InTheBackground);
    const Character fresh = Small();
    copy.Start(fresh);
    Character c = fresh;
    FileError error;
    for (int i = 0; i < 200; ++i) {
        Raise(c, i % kTraitCount);
        ASSERT_TRUE(copy.AfterStep(c, error)) << error.MessageText();
    }
    ASSERT_TRUE(copy.Flush(error)) << error.MessageText();
    EXPECT_TRUE(SameCharacter(c, Loaded(Unsaved())));
    EXPECT_EQ(FilesInSave(), 1u);
    Raise(c);
    ASSERT_TRUE(copy.AfterStep(c, error));
    ASSERT_TRUE(copy.AfterStep(fresh, error));  // undone back to the start: the file goes
    ASSERT_TRUE(copy.Flush(error));
    EXPECT_FALSE(fs::exists(Unsaved()));

    UnsavedCopy gone((folder_ / "gone" / "(unsaved).sav").string(), UnsavedCopy::Writing::InTheBackground);
    gone.Start(fresh);
    EXPECT_TRUE(gone.AfterStep(c, error));
    EXPECT_FALSE(gone.Flush(error));
    EXPECT_NE(error.MessageText().find("No such file or directory"), std::string::npos) << error.MessageText();
    // Said once.
    EXPECT_TRUE(gone.Flush(error));
}

}  // namespace
}  // namespace corsavia::testing
