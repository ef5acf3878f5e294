/*
 * Runs the command-line program inside the test process and checks how it makes characters, one or
 * in batches, from a seed, a nation, a budget and a profile. A fixture gives a test an empty
 * temporary folder and a set of options. A run takes those options as they stand and hands back
 * the exit status and the captured output streams. The tests split the tab-separated output into
 * fields, follow the printed paths to the saved files and compare those byte for byte. Later tests
 * cover the check of the profile file and the same npc action inside a script, where the character
 * is opened instead of saved.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/npc.h"
#include "cli/script_player.h"
#include "files/save_file.h"

namespace corsavia::cli {
namespace {

namespace fs = std::filesystem;

// The build passes the data folder in as a macro holding a string literal.
const std::string kData = CORSAVIA_DATA_DIR;

// Binary mode keeps line endings as they are, so two saves can be compared byte for byte. A path
// that cannot be opened reads as an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Splits on tabs. An empty field between two tabs is kept, but one after a last tab is dropped,
// and an empty line gives no fields, so the size is asserted before fields are indexed wherever an
// empty one could matter.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream split(line);
    std::string field;
    while (std::getline(split, field, '\t')) fields.push_back(field);
    return fields;
}

// A newline at the end adds no empty line: "a\nb\n" gives two lines, so the count equals the
// number of characters printed.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream split(text);
    std::string line;
    while (std::getline(split, line)) lines.push_back(line);
    return lines;
}

class Npc : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time apart. Tests within one
        // process share the path, which is why it is emptied first; that also clears what a run
        // that died before TearDown left behind.
        tmp_ = fs::temp_directory_path() / ("corsavia-npc-" + std::to_string(::getpid()));
        fs::remove_all(tmp_);
        // Makes tmp_ and out in one go. SAVE is left out on purpose, since tests look at whether
        // the program makes it.
        fs::create_directories(tmp_ / "out");
        options_.RulesPath = kData + "/corsavia.ini";
        options_.DataFolder = kData;
        options_.WorkingFolder = tmp_.string();
    }
    void TearDown() override { fs::remove_all(tmp_); }

    struct Run {
        int status;
        std::string out;
        std::string err;
    };
    // Reads options_ at the moment of the call, so a test that changes a path in it affects only
    // the runs that follow. Input is empty, and the two output streams stay separate so that a
    // message on the wrong one is noticed.
    Run Cli(const std::vector<std::string>& args) const {
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        const int status = RunCli(args, in, out, err, options_);
        return Run{status, out.str(), err.str()};
    }
    std::string Out() const { return (tmp_ / "out").string(); }

    fs::path tmp_;
    CliOptions options_;
};

// Status 2 means the command line itself was wrong, and comes with the usage text; a failure while
// carrying out a well-formed command gives 1.
TEST_F(Npc, WrongOptionsShowTheUsageAndExit2) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // The numbers sit just outside their ranges: 0 and 10001 for a count of 1 to 10000, and
    // 18446744073709551616, which is one more than 64 bits hold. After "--" a word counts as an
    // operand even where an option could stand, and --pc with --npc is refused in either order.
    const std::vector<Case> cases = {
        {{"npc", "--bogus"}, "npc: unknown option \"--bogus\""},
        {{"npc", "--seed", "1", "-x"}, "npc: unknown option \"-x\""},
        {{"npc", "extra"}, "npc takes no operands, found \"extra\""},
        {{"npc", "--", "extra"}, "npc takes no operands, found \"extra\""},
        {{"npc", "--nation", "7"}, "--nation takes 0 to 6"},
        {{"npc", "--nation", "Atlantis"}, "--nation takes 0 to 6"},
        {{"npc", "--nation"}, "npc: option \"--nation\" needs a value"},
        {{"npc", "--npc", "150"}, "budget of 50, 100, 200 or 400"},
        {{"npc", "--pc", "--npc", "200"}, "cannot both be given"},
        {{"npc", "--npc=200", "--pc"}, "cannot both be given"},
        {{"npc", "--pc=1"}, "npc: option \"--pc\" takes no value"},
        {{"npc", "--pc", "--pc", "--npc", "50"}, "cannot both be given"},
        {{"npc", "--seed", "-1"}, "--seed takes a whole number"},
        {{"npc", "--seed", "18446744073709551616"}, "--seed takes a whole number"},
        {{"npc", "--count", "0"}, "--count takes a whole number from 1 to 10000"},
        {{"npc", "--count", "10001"}, "--count takes a whole number from 1 to 10000"},
        {{"npc", "--out="}, "--out takes a folder"},
    };
    for (const Case& c : cases) {
        const Run run = Cli(c.args);
        EXPECT_EQ(run.status, 2) << c.says;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(UsageText()), std::string::npos) << c.says;
        EXPECT_EQ(run.out, "") << c.says;
    }
    // A refused command must not have touched the disk, not even to make the default save folder.
    EXPECT_TRUE(fs::is_empty(tmp_ / "out"));
    EXPECT_FALSE(fs::exists(tmp_ / "SAVE"));
}

TEST_F(Npc, OptionsReadAsWordsOrWithEquals) {
    NpcOptions options;
    std::string error;
    ASSERT_TRUE(ParseNpcOptions({"--nation", "orvanne", "--npc=400", "--profile", "rogue",
                                 "--seed=18446744073709551615", "--count", "3", "--out", "/x", "--"},
                                true, options, error))
        << error;
    // Nations count from 0 in the order Brennach, Solmera, Dravenn, Orvanne, so orvanne, in small
    // letters, gives 3. The budget is also kept as a position, not an amount: of 50, 100, 200 and
    // 400, the last is number 3.
    EXPECT_EQ(options.Nation, 3);
    EXPECT_FALSE(options.IsPC);
    EXPECT_EQ(options.BudgetOption, 3);
    EXPECT_EQ(options.Profile, "rogue");
    EXPECT_EQ(options.Seed, 18446744073709551615ull);
    EXPECT_EQ(options.Count, 3);
    EXPECT_EQ(options.OutFolder, "/x");
    // The options object still holds nation 3 and profile rogue from the call before, so this also
    // shows that "any" leaves no old choice behind.
    ASSERT_TRUE(ParseNpcOptions({"--nation", "any", "--profile", "any", "--pc"}, true, options, error)) << error;
    EXPECT_FALSE(options.Nation.has_value());
    EXPECT_FALSE(options.Profile.has_value());
    EXPECT_TRUE(options.IsPC);
    // A script's action makes one character and opens it: no count, no folder.
    EXPECT_FALSE(ParseNpcOptions({"--count", "2"}, false, options, error));
    EXPECT_FALSE(ParseNpcOptions({"--out", "/x"}, false, options, error));
}

TEST_F(Npc, ABatchSavesEveryCharacterUnderItsNameAndNeverOverAFile) {
    const Run first = Cli({"npc", "--seed", "41", "--count", "4", "--npc", "200", "--out", Out()});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err, "");
    const std::vector<std::string> lines = Lines(first.out);
    ASSERT_EQ(lines.size(), 4u);
    std::set<std::string> names;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> f = Fields(lines[i]);
        // The fields are the path, the name, the nation, the profile, the points left and the
        // seed.
        ASSERT_EQ(f.size(), 6u) << lines[i];
        EXPECT_EQ(f[0], Out() + "/" + f[1] + ".sav");
        names.insert(f[1]);
        EXPECT_EQ(f[4], "0") << "points left";
        EXPECT_EQ(f[5], std::to_string(41 + i)) << "each character has the next seed";
        Character loaded;
        FileError error;
        // Loading through the program's own reader shows that the file is a usable save, and lets
        // the printed nation be checked against the one stored in it.
        ASSERT_TRUE(LoadCharacter(loaded, f[0], error)) << error.MessageText();
        EXPECT_FALSE(IsSet(loaded.State.IsPC));
        EXPECT_EQ(loaded.State.NationTab[loaded.State.NationIndex].Name.Trimmed(), f[2]);
    }
    EXPECT_EQ(names.size(), 4u) << "names repeat in a batch";

    // The same batch again finds every name taken, and leaves those files as they were.
    std::vector<std::string> before;
    // Kept in the order of the lines, so before[i] is the character of seed 41 + i.
    for (const std::string& line : lines) before.push_back(ReadFile(Fields(line)[0]));
    const Run second = Cli({"npc", "--seed", "41", "--count", "4", "--npc", "200", "--out", Out()});
    ASSERT_EQ(second.status, 0) << second.err;
    const std::vector<std::string> again = Lines(second.out);
    ASSERT_EQ(again.size(), 4u);
    for (std::size_t i = 0; i < again.size(); ++i) {
        const std::vector<std::string> f = Fields(again[i]);
        const std::string first = Fields(lines[i])[0];
        // Takes the four characters of ".sav" off and puts the number before them: "X.sav" becomes
        // "X (2).sav".
        EXPECT_EQ(f[0], first.substr(0, first.size() - 4) + " (2).sav");
        EXPECT_EQ(ReadFile(first), before[i]) << "a file was written over";
        // This holds only as long as nothing in a save depends on its file name or on when it was
        // written.
        EXPECT_EQ(ReadFile(f[0]), before[i]) << "the same seed made another character";
    }

    // Any one character of the batch is made again alone from its seed.
    const Run third = Cli({"npc", "--seed", "43", "--npc", "200", "--out", Out()});
    ASSERT_EQ(third.status, 0) << third.err;
    EXPECT_EQ(ReadFile(Fields(Lines(third.out)[0])[0]), before[2]);
}

TEST_F(Npc, WithoutASeedOneIsDrawnAndSaid) {
    const Run run = Cli({"npc", "--out", Out()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> f = Fields(Lines(run.out)[0]);
    ASSERT_EQ(f.size(), 6u);
    // The drawn seed cannot be known beforehand, so it is taken from the last field. The whole
    // error stream is compared: the notice is all that may be there, and the output stays free of
    // it.
    EXPECT_EQ(run.err, "corsavia-cli: no --seed given; drew " + f[5] + "\n");
}

TEST_F(Npc, TheSaveFolderIsTheDefaultAndIsMadeWhenMissing) {
    // An installed program's working folder is made on the first start, which may not have come.
    options_.WorkingFolder = (tmp_ / "home" / "corsavia").string();
    // Without --out the file goes to SAVE under the working folder, of which neither home nor
    // corsavia exists yet.
    const Run run = Cli({"npc", "--seed", "5", "--pc", "--nation", "1", "--profile", "scholar"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> f = Fields(Lines(run.out)[0]);
    EXPECT_EQ(fs::path(f[0]).parent_path(), tmp_ / "home" / "corsavia" / "SAVE");
    EXPECT_EQ(f[2], "Solmera");
    EXPECT_EQ(f[3], "scholar");
    EXPECT_TRUE(fs::is_regular_file(f[0]));
}

TEST_F(Npc, FailuresSayWhyAndWriteNothing) {
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const std::vector<Case> cases = {
        {{"npc", "--seed", "1", "--out", Out() + "/missing"}, Out() + "/missing is not a folder"},
        {{"npc", "--seed", "1", "--out", Out(), "--profile", "pirate"},
         "no profile is named \"pirate\"; the profiles are: duellist"},
    };
    // A file where the save folder should be.
    std::ofstream(tmp_ / "SAVE") << "not a folder";
    // The default save folder is tmp_/SAVE, and a plain file now has that name. The unnamed stream
    // above closes at the end of its statement, so the file is on disk before this run.
    const Run blocked = Cli({"npc", "--seed", "1"});
    EXPECT_EQ(blocked.status, 1);
    EXPECT_NE(blocked.err.find("cannot make the save folder " + (tmp_ / "SAVE").string()), std::string::npos)
        << blocked.err;
    // Both cases give --out, so the blocked SAVE plays no part in them.
    for (const Case& c : cases) {
        const Run run = Cli(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    // Neither file exists in tmp_. The error names profiles.ini there, which shows that the
    // profiles are looked for in the folder of the rules path.
    options_.RulesPath = (tmp_ / "corsavia.ini").string();
    const Run noProfiles = Cli({"npc", "--seed", "1", "--out", Out()});
    EXPECT_EQ(noProfiles.status, 1);
    EXPECT_NE(noProfiles.err.find((tmp_ / "profiles.ini").string()), std::string::npos) << noProfiles.err;
    EXPECT_TRUE(fs::is_empty(tmp_ / "out"));
}

TEST_F(Npc, CheckReadsTheProfileFile) {
    const Run own = Cli({"check"});
    EXPECT_EQ(own.status, 0) << own.out;
    EXPECT_NE(own.out.find(
                  "profiles: 7 (duellist, courtier, soldier, scholar, sorcerer, rogue, sailor), names for 7 nations\n"),
              std::string::npos)
        << own.out;

    const fs::path broken = tmp_ / "profiles.ini";
    std::ofstream(broken) << "[PROFILE] a\nskill = Rapier Play many\n";
    // With --profiles the output is about that file alone; a plain check, further down, prints the
    // line on skills, knacks and schools first. The 2 in the expected text is the line of the
    // faulty weight.
    const Run bad = Cli({"check", "--profiles", broken.string()});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out,
              broken.string() +
                  ":2: the weight \"many\" of \"Rapier Play\" is not a whole number from 0 to 1000 nor never\n");

    // The skill is misspelt on purpose while the rest is well formed, with names for all seven
    // nations, so the unknown skill is the one thing left to report.
    std::string names = "[PROFILE] a\nskill = Rapier Ply 2\n";
    for (const char* n : {"Brennach", "Solmera", "Dravenn", "Orvanne", "Norrvik", "Lissara", "Zhevria"}) {
        names += std::string("[NAMES] ") + n + "\ngiven = A\ngiven end = b\nfamily = C\nfamily end = d\n";
    }
    std::ofstream(broken) << names;
    const Run unknown = Cli({"check", "--profiles", broken.string()});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.out, broken.string() + ":2: no skill is named \"Rapier Ply\"\n");

    // The program's own data with a broken profile file beside its rules fails the check too.
    fs::copy_file(kData + "/corsavia.ini", tmp_ / "corsavia.ini");
    options_.RulesPath = (tmp_ / "corsavia.ini").string();
    const Run beside = Cli({"check"});
    EXPECT_EQ(beside.status, 1);
    EXPECT_EQ(beside.out,
              "skills: 41, knacks: 210, schools: 10\n" + broken.string() + ":2: no skill is named \"Rapier Ply\"\n");

    // The names are set against the rules the check has read: rules read with a notice still
    // hold the tables, rules that cannot be read leave the names unchecked.
    const std::string rules = (tmp_ / "corsavia.ini").string();
    std::ofstream(rules, std::ios::trunc) << "[SKILL]\nRapier Play\nM\n0\nLunge\n[AKNACK]\n\n"
                                             "[SSCHOOL]\nOdd School\nBrennach\nFencing\nRapier Play\n"
                                             "Lunge\nLunge\nLunge\nLunge\n";
    const Run notice = Cli({"check"});
    EXPECT_EQ(notice.status, 1);
    EXPECT_EQ(notice.out,
              rules + ":11: anomalie interne ! Fencing\n" + broken.string() + ":2: no skill is named \"Rapier Ply\"\n");
    std::ofstream(rules, std::ios::trunc) << "[SKILL]\n\"Rapier Play\nM\n";
    const Run unread = Cli({"check"});
    EXPECT_EQ(unread.status, 1);
    EXPECT_EQ(unread.out, rules + ":2: a quoted item is never closed\nprofiles: 1 (a), names for 7 nations\n");
}

TEST_F(Npc, AProfileNameWithAccentsIsTypedAndShownInUtf8) {
    // The profile file is Windows-1252: \xE9 is e acute.
    std::string book = "[PROFILE] \xE9p\xE9\x65\nspend = knacks 3\n";
    // All nations get the same single parts, so the name is certain whichever nation is drawn: the
    // given name is joined from its two parts and the family name is Mar plus ek.
    for (const char* n : {"Brennach", "Solmera", "Dravenn", "Orvanne", "Norrvik", "Lissara", "Zhevria"}) {
        book += std::string("[NAMES] ") + n + "\ngiven = \xC9lo\ngiven end = di\nfamily = Mar\nfamily end = ek\n";
    }
    std::ofstream(tmp_ / "profiles.ini", std::ios::binary) << book;
    fs::copy_file(kData + "/corsavia.ini", tmp_ / "corsavia.ini");
    options_.RulesPath = (tmp_ / "corsavia.ini").string();
    const Run run = Cli({"npc", "--seed", "3", "--profile", "\xC3\xA9p\xC3\xA9\x65", "--out", Out()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> f = Fields(Lines(run.out)[0]);
    ASSERT_EQ(f.size(), 6u);
    // The last e is written as \x65 because a hex escape runs on over any hex digit after it, and
    // a plain e would be swallowed by \xA9.
    EXPECT_EQ(f[3], "\xC3\xA9p\xC3\xA9\x65");
    EXPECT_EQ(f[1], "\xC3\x89lodi Marek");
    EXPECT_EQ(f[0], Out() + "/\xC3\x89lodi Marek.sav");
    EXPECT_TRUE(fs::is_regular_file(f[0]));
    // The lone letter is the start of the existing name, so this shows that a profile is not found
    // by its beginning. The message must show both names in UTF-8.
    const Run unknown = Cli({"npc", "--seed", "3", "--profile", "\xC3\xA9", "--out", Out()});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.err.find("no profile is named \"\xC3\xA9\"; the profiles are: \xC3\xA9p\xC3\xA9\x65"),
              std::string::npos)
        << unknown.err;
}

TEST_F(Npc, AScriptsNpcReplacesTheCharacterWithAFreshHistory) {
    const std::string saved = (tmp_ / "made.sav").string();
    // The raised trait gives the first character a step that could be undone, so the undo after
    // npc would show if the old history had survived.
    std::istringstream script(
        "new 0 pc\ntrait raise 1\n"
        "npc --nation 3 --npc 400 --profile duellist --seed 20261221\n"
        "undo\npoints\nsave \"" +
        saved + "\"\n");
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunScript(script, "play.txt", out, err, options_), 0) << err.str();
    // The literal is split after \xA9 because the a that follows is a hex digit and would be read
    // as part of the escape.
    EXPECT_EQ(out.str(),
              "npc: Florard du Pr\xC3\xA9"
              "ard, Orvanne, duellist, seed 20261221\npoints: 0\n");
    // The same character as the generator's pinned one: undo found nothing of the old one to
    // take back, and the character is the generator's own.
    EXPECT_EQ(ReadFile(saved), ReadFile(std::string(CORSAVIA_FIXTURES_DIR) + "/npc-seed-20261221.sav"));

    // The same action played directly, to see the state that a script's output does not show.
    // Without --npc the budget is 100.
    ScriptPlayer player(options_);
    ASSERT_FALSE(player.Play({"npc", "--seed", "9", "--pc"}).Error);
    EXPECT_TRUE(player.SheetOpen());
    EXPECT_FALSE(player.Steps().CanUndo());
    EXPECT_TRUE(player.Edited().IsModified()) << "no file holds the character";
    EXPECT_EQ(player.Budget(), 100);
    EXPECT_TRUE(IsSet(player.State().IsPC));
}

TEST_F(Npc, AScriptsNpcRefusesWhatItCannotDo) {
    struct Case {
        std::vector<std::string> words;
        std::string says;
    };
    const std::vector<Case> cases = {
        {{"npc", "--count", "3"}, "a script's npc makes one character and opens it: --count is for the npc command"},
        {{"npc", "--out", "/tmp"}, "a script's npc makes one character and opens it: --out is for the npc command"},
        {{"npc", "--nation", "9"}, "--nation takes 0 to 6, a nation's name or any, not \"9\""},
        {{"npc", "--profile", "pirate"}, "no profile is named \"pirate\""},
    };
    // A new player for each case, so a closed sheet afterwards can only be the result of that one
    // refusal.
    for (const Case& c : cases) {
        ScriptPlayer player(options_);
        const PlayResult result = player.Play(c.words);
        ASSERT_TRUE(result.Error) << c.says;
        EXPECT_NE(result.Error->find(c.says), std::string::npos) << *result.Error;
        EXPECT_FALSE(player.SheetOpen()) << c.says;
    }
    // The profiles are looked for beside the rules the script reads.
    ScriptPlayer player(options_);
    // Naming the rules file raises no error although tmp_ holds none; the failure comes with npc,
    // which looks for profiles.ini in the folder of that path instead of the one in options_.
    ASSERT_FALSE(player.Play({"rules", (tmp_ / "corsavia.ini").string()}).Error);
    const PlayResult result = player.Play({"npc", "--seed", "1"});
    ASSERT_TRUE(result.Error);
    EXPECT_NE(result.Error->find((tmp_ / "profiles.ini").string()), std::string::npos) << *result.Error;
}

}  // namespace
}  // namespace corsavia::cli
