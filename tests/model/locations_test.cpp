/*
 * Checks where the programs find their data and keep their work: the paths a Locations value
 * gives, the choice between a portable and an installed layout, the user data folder, file names
 * made from character names, the making of folders and the reading of nation pictures. Tests that
 * write to disk do so in a TempFolder that is removed when they end. UserDataFolder gets its
 * variables through a lookup function, so the tests need not change the environment of their own
 * process.
 */
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "model/locations.h"

namespace corsavia {
namespace {

namespace fs = std::filesystem;

// Owns a fresh folder for the life of one test and removes it with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = fs::temp_directory_path().string() + "/corsavia-locations-XXXXXX";
        // mkdtemp writes the name it chose over the X's in pattern. If it fails, path_ stays
        // empty, which is why users of the class assert that Path is not empty before they build
        // on it.
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TempFolder() {
        // With an error code remove_all reports a failure there and does not throw, as nothing may
        // escape a destructor.
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// An environment of the test's own: a variable absent from the map is unset.
EnvironmentLookup Environment(const std::map<std::string, std::string>& values) {
    // The lambda holds a copy of the map, so the pointers it hands out do not depend on the
    // caller's map, which may be a temporary.
    return [values](const char* name) -> const char* {
        const auto found = values.find(name);
        return found == values.end() ? nullptr : found->second.c_str();
    };
}

// Home folder of the user running the test, or empty when there is no entry. The text is copied
// because getpwuid may overwrite its result at the next call.
std::string PasswordDatabaseHome() {
    const passwd* entry = ::getpwuid(::getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

// The shipped data folder holds every file the programs look for by name in it.
TEST(LocationsTest, TheDataFolderAccessorsNameTheShippedFiles) {
    // Only the data folder matters here; nothing is read from the working folder.
    const Locations places{CORSAVIA_DATA_DIR, "/unused"};
    EXPECT_TRUE(fs::is_regular_file(places.RulesFile())) << places.RulesFile();
    EXPECT_TRUE(fs::is_regular_file(places.HelpFile())) << places.HelpFile();
    for (int nation = 0; nation <= 6; ++nation) {
        EXPECT_TRUE(fs::is_regular_file(places.NationPicture(nation))) << places.NationPicture(nation);
    }
    // Beside the rules file, whether or not one is there yet.
    EXPECT_EQ(fs::path(places.ProfilesFile()).parent_path(), fs::path(places.RulesFile()).parent_path());
}

TEST(LocationsTest, TheWorkingFoldersAreDistinctAndInsideTheWorkingFolder) {
    const Locations places = Locations::Portable("/opt/corsavia");
    EXPECT_EQ(places.DataFolder, "/opt/corsavia/system");
    const std::vector<std::string> folders = {places.SaveFolder(), places.PersonalFolder(), places.RecoveryFolder()};
    for (std::size_t i = 0; i < folders.size(); ++i) {
        // Comparing the parent shows that each folder lies directly in the working folder and not
        // somewhere deeper.
        EXPECT_EQ(fs::path(folders[i]).parent_path(), fs::path("/opt/corsavia")) << folders[i];
        for (std::size_t j = i + 1; j < folders.size(); ++j) EXPECT_NE(folders[i], folders[j]);
    }
    EXPECT_EQ(fs::path(places.PrintChoicesFile()).parent_path(), fs::path("/opt/corsavia"));
    // A folder that could not be found (no home at all) names no file: never one of the
    // current folder.
    const Locations unknown{};
    for (const std::string& path :
         {unknown.RulesFile(), unknown.HelpFile(), unknown.NationPicture(0), unknown.SaveFolder(),
          unknown.PersonalFolder(), unknown.RecoveryFolder(), unknown.PrintChoicesFile()}) {
        EXPECT_EQ(path, "");
    }
    // A folder given with its closing slash gets no second one.
    EXPECT_EQ(Locations::Portable("/").DataFolder, "/system");
    EXPECT_EQ(JoinPath("/a/", "b"), "/a/b");
}

// What the windowed program and corsavia-cli both work in when installed.
TEST(LocationsTest, UserDataFolderFollowsTheXdgRulesAndThePasswordDatabase) {
    const std::string passwordHome = PasswordDatabaseHome();
    // The last cases expect paths below this home, so without one they would prove nothing.
    ASSERT_FALSE(passwordHome.empty());
    struct Case {
        std::map<std::string, std::string> environment;
        std::string expected;
    };
    const Case cases[] = {
        {{{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/u"}}, "/xdg/corsavia"},
        {{{"XDG_DATA_HOME", "/xdg/"}, {"HOME", "/home/u"}}, "/xdg/corsavia"},
        // Relative or empty: ignored, as the XDG rules say.
        {{{"XDG_DATA_HOME", "data"}, {"HOME", "/home/u"}}, "/home/u/.local/share/corsavia"},
        {{{"XDG_DATA_HOME", "./x"}, {"HOME", "/home/u"}}, "/home/u/.local/share/corsavia"},
        {{{"XDG_DATA_HOME", ""}, {"HOME", "/home/u"}}, "/home/u/.local/share/corsavia"},
        {{{"HOME", "/home/u"}}, "/home/u/.local/share/corsavia"},
        // No usable HOME: the password database's.
        {{}, passwordHome + "/.local/share/corsavia"},
        {{{"HOME", ""}}, passwordHome + "/.local/share/corsavia"},
        {{{"HOME", "relative"}}, passwordHome + "/.local/share/corsavia"},
        {{{"XDG_DATA_HOME", "rel"}}, passwordHome + "/.local/share/corsavia"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& [name, value] : c.environment) shown += name + "=" + value + " ";
        // Both sides are normalised, so a doubled slash, as "/xdg/" may give, does not count as a
        // difference.
        EXPECT_EQ(fs::path(UserDataFolder(Environment(c.environment))).lexically_normal(),
                  fs::path(c.expected).lexically_normal())
            << shown;
    }
}

TEST(LocationsTest, PortableBesideAWritableFolderInstalledOtherwise) {
    TempFolder root;
    ASSERT_FALSE(root.Path().empty());
    const std::string portable = root.Path() + "/copy";
    fs::create_directories(portable + "/system");
    // The copy holds a system folder and can be written to, so it is taken as portable and the
    // other two arguments go unused.
    EXPECT_EQ(FindLocations(portable, "../share/corsavia/system", "/user"), Locations::Portable(portable));

    const std::string bin = root.Path() + "/prefix/bin";
    fs::create_directories(bin);
    // There is no system folder beside bin, so the relative path is resolved against it:
    // prefix/bin and ../share/corsavia/system give prefix/share/corsavia/system. That folder is
    // not made here, so the answer cannot depend on its being there.
    const Locations installed = FindLocations(bin, "../share/corsavia/system", "/user");
    EXPECT_EQ(installed.DataFolder, root.Path() + "/prefix/share/corsavia/system");
    EXPECT_EQ(installed.WorkingFolder, "/user");
}

TEST(LocationsTest, FileNameForReplacesWhatAFileNameCannotHold) {
    struct Case {
        std::string name;
        std::string expected;
    };
    // Characters a name cannot hold become dashes, and dots are then dropped at the front only:
    // "../../etc/passwd" turns into "..-..-etc-passwd" and ends as "-..-etc-passwd". Names with
    // nothing left give an empty result without the ending. The literal with \x7f is split because
    // the letters d and e behind it would be read as more hex digits.
    const Case cases[] = {
        {"Jean/Paul", "Jean-Paul.sav"},
        {"Ines Varga", "Ines Varga.sav"},
        {"a\\b:c*d?e\"f<g>h|i", "a-b-c-d-e-f-g-h-i.sav"},
        {"tab\there\x7f"
         "del\n",
         "tab-here-del-.sav"},
        {"  Odo  ", "Odo.sav"},
        {"..hidden", "hidden.sav"},
        {"../../etc/passwd", "-..-etc-passwd.sav"},
        {"Ren\xc3\xa9", "Ren\xc3\xa9.sav"},
        {"", ""},
        {"   ", ""},
        {"..", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FileNameFor(c.name, ".sav"), c.expected) << c.name;

    // Cut to a file name the file system takes, never inside a letter.
    std::string long_name;
    // 200 letters of two bytes each make 400 bytes, well over the 255 a file name may have.
    for (int i = 0; i < 200; ++i) long_name += "\xc3\xa9";
    const std::string cut = FileNameFor(long_name, ".json");
    EXPECT_LE(cut.size(), 255u);
    EXPECT_EQ(cut.substr(cut.size() - 5), ".json");
    // An even number of bytes before the five of ".json" means that no two-byte letter was cut in
    // half.
    EXPECT_EQ((cut.size() - 5) % 2, 0u);
}

TEST(LocationsTest, MakeFoldersMakesTheMissingOnesOrSaysWhyNot) {
    TempFolder root;
    ASSERT_FALSE(root.Path().empty());
    // The stream is a temporary, so the file is written and closed at the end of this statement.
    std::ofstream(root.Path() + "/file") << "x";
    fs::create_directory(root.Path() + "/there");
    struct Case {
        std::string path;
        std::string reason;  // empty: made
    };
    // A folder already there counts as made, with or without a closing slash, while a plain file
    // at the end of the path or on the way to it is refused.
    const Case cases[] = {
        {root.Path() + "/a/b/c", ""},
        {root.Path() + "/there", ""},
        {root.Path() + "/there/", ""},
        {root.Path() + "/file", "Not a directory"},
        {root.Path() + "/file/below", "Not a directory"},
        {"", "No such file or directory"},
    };
    for (const Case& c : cases) {
        std::string reason;
        // An empty expected reason stands for success, so this one field gives both the result and
        // the text to compare.
        EXPECT_EQ(MakeFolders(c.path, reason), c.reason.empty()) << c.path;
        EXPECT_EQ(reason, c.reason) << c.path;
        if (c.reason.empty()) {
            EXPECT_TRUE(fs::is_directory(c.path)) << c.path;
        }
    }
}

// Gives each test its own data folder, so that a picture path can be made a file, a pipe or a
// folder without touching the shipped pictures.
class NationPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test writes to paths
        // built on an empty root.
        ASSERT_FALSE(root_.Path().empty());
        places_ = Locations{root_.Path(), root_.Path()};
    }
    TempFolder root_;
    Locations places_;
};

TEST_F(NationPictureTest, ReadsThePictureWhole) {
    // The length is passed because a string made from the literal alone would end at the NUL, and
    // the bytes behind it would go untested.
    const std::string bytes("\xff\xd8 a picture \0 with a NUL", 24);
    std::ofstream(places_.NationPicture(2), std::ios::binary) << bytes;
    // Old content in the target must be replaced and not added to.
    std::string read = "before";
    std::string error;
    ASSERT_TRUE(ReadNationPicture(places_, 2, read, error)) << error;
    EXPECT_EQ(read, bytes);
}

// A named pipe used to hold New and the sheet command up for ever.
TEST_F(NationPictureTest, RefusesWhatIsNotAPlainFileOrTooLargeAtOnce) {
    ASSERT_EQ(::mkfifo(places_.NationPicture(0).c_str(), 0600), 0) << std::strerror(errno);
    fs::create_directory(places_.NationPicture(1));
    {
        std::ofstream large(places_.NationPicture(3), std::ios::binary);
        // Seeking to the limit and writing one byte makes the file one byte too large without
        // writing all that comes before it.
        large.seekp(static_cast<std::streamoff>(kPictureLimit));
        large.put('x');
    }
    // In this order: the pipe, the folder, the file that is too large, and a picture that was not
    // made at all.
    for (const int nation : {0, 1, 3, 4}) {
        std::string bytes = "untouched";
        std::string error;
        // The pipe has no writer, and a plain blocking open would wait for one. The steady clock
        // keeps a change of system time out of the measurement.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(ReadNationPicture(places_, nation, bytes, error)) << nation;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(bytes, "untouched");
        // The message must name the path, so the user can tell which picture was refused.
        EXPECT_NE(error.find(places_.NationPicture(nation)), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace corsavia
