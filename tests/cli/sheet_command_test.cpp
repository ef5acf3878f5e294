// corsavia-cli's sheet command: its words, in-process, and the built program as a child for what
// only a whole program shows (a file-size limit, a display it must not ask for, no font, the
// owner of a replaced PDF, standard output). Every failure leaves the previous PDF as it was
// and no file behind.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli.h"
#include "cli/sheet_command.h"

namespace {

namespace fs = std::filesystem;
using corsavia::cli::RunSheetCommand;
using corsavia::cli::UsageText;

// The build passes both folders in as macros, and without those definitions this file does not
// compile.
const std::string kFixtures = CORSAVIA_FIXTURES_DIR;
const std::string kData = CORSAVIA_DATA_DIR;

// A file that cannot be opened reads as an empty string with no failure reported, so a missing
// file and an empty one look alike here.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// What pdfinfo says of the pages, or -1.
int PageCount(const std::string& pdf) {
    // The command goes through a shell, so the quotes keep a path with spaces in one piece. Where
    // pdfinfo is not installed nothing is printed and the result stays -1, which fails the page
    // checks instead of skipping them.
    FILE* pipe = ::popen(("pdfinfo '" + pdf + "' 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return -1;
    char line[512];
    int pages = -1;
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        // A space in a sscanf format matches any run of blanks, so "Pages:           3" gives 3.
        // Other lines fail on the literal text and leave pages at -1.
        if (std::sscanf(line, "Pages: %d", &pages) == 1) break;
    }
    ::pclose(pipe);
    return pages;
}

// Left at its defaults when fork or waitpid fails: not exited, with a status of -1 that matches no
// expected exit code.
struct Outcome {
    bool exited = false;  // false: ended by a signal
    int status = -1;
    std::string err;
};

// What Run needs to know before it forks: the words after the program's name, changes to the
// environment, where standard output goes and how large a file may grow.
struct Child {
    using Environment = std::vector<std::pair<std::string, const char*>>;
    explicit Child(std::vector<std::string> a, Environment e = {}, std::string o = {}, rlim_t limit = RLIM_INFINITY)
        : args(std::move(a)), env(std::move(e)), output(std::move(o)), fileSizeLimit(limit) {}

    std::vector<std::string> args;
    // The values are borrowed pointers, so the string behind one must live until Run returns.
    // NoFontFailsWithAMessage keeps its two paths in local variables for that reason.
    Environment env;     // a null value unsets
    std::string output;  // standard output appended here
    // In bytes. It binds whatever regular file the child writes, its captured output and error
    // text included, so a limit must leave room for the message a test wants to read.
    rlim_t fileSizeLimit;
};

// Gives each test a fresh folder of its own, so that a list of the names in it shows exactly what
// a command left behind. The .runtime folder made here is part of those lists.
class SheetCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so it needs a buffer it may change, and
        // tmp_ is taken from that buffer afterwards.
        std::string pattern = (fs::temp_directory_path() / "corsavia-sheet-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        tmp_ = pattern;
        fs::create_directory(tmp_ + "/.runtime");
        // The XDG rules want a runtime folder that belongs to its owner alone, which the umask by
        // itself does not ensure. Run points XDG_RUNTIME_DIR here.
        fs::permissions(tmp_ + "/.runtime", fs::perms::owner_all);
    }
    void TearDown() override { fs::remove_all(tmp_); }

    // Names directly in the folder, dot files and dangling links included; it does not descend.
    // Run and Saved remove their own dot files so that they do not turn up here.
    std::set<std::string> Names(const std::string& folder) const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
        return names;
    }

    // Takes the words after "sheet", while Run needs "sheet" itself as the first word. Both
    // strings are replaced on each call, so a test can reuse them without clearing.
    int InProcess(const std::vector<std::string>& args, std::string& out, std::string& err) const {
        std::ostringstream o;
        std::ostringstream e;
        const int status = RunSheetCommand(args, kData, o, e);
        out = o.str();
        err = e.str();
        return status;
    }

    // Forks, redirects and limits the child, then replaces it with the built program; the parent
    // waits and collects the exit and the error text.
    Outcome Run(const Child& c) const {
        const std::string errPath = tmp_ + "/.stderr";
        const std::string outPath = c.output.empty() ? tmp_ + "/.stdout" : c.output;
        const pid_t child = ::fork();
        if (child < 0) return {};
        if (child == 0) {
            // Appending keeps what a caller's output file already holds, as a shell's >> does; the
            // journal test depends on it. The error file is emptied instead, since one run's text
            // is wanted.
            const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // _exit leaves without running exit handlers or flushing the stdio buffers copied from
            // the test process, which would print its pending output twice. Status 125 means that
            // the set-up failed, 126 that the program could not be started.
            if (out < 0 || err < 0 || ::dup2(out, 1) != 1 || ::dup2(err, 2) != 2) ::_exit(125);
            ::setenv("XDG_RUNTIME_DIR", (tmp_ + "/.runtime").c_str(), 1);
            // Applied after XDG_RUNTIME_DIR is set, so a test can override that variable too.
            for (const auto& [name, value] : c.env) {
                if (value == nullptr) {
                    ::unsetenv(name.c_str());
                } else {
                    ::setenv(name.c_str(), value, 1);
                }
            }
            // Lowering the hard limit along with the soft one keeps an unprivileged program from
            // raising it again.
            const struct rlimit limit { c.fileSizeLimit, c.fileSizeLimit };
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(125);
            // execv wants mutable pointers but does not write through them, hence the casts. They
            // point into c.args, which outlives the call, and the list must end with a null.
            std::vector<char*> argv{const_cast<char*>(CORSAVIA_CLI)};
            for (const std::string& arg : c.args) argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            ::execv(CORSAVIA_CLI, argv.data());
            ::_exit(126);
        }
        int status = 0;
        // The child must have ended before its error file is read, or the text could be
        // incomplete.
        if (::waitpid(child, &status, 0) != child) return {};
        Outcome o;
        o.exited = WIFEXITED(status);
        // An exit code exists only after a normal exit; otherwise the signal's number is stored,
        // and exited tells the two apart.
        o.status = o.exited ? WEXITSTATUS(status) : WTERMSIG(status);
        o.err = ReadFile(errPath);
        fs::remove(errPath);
        // The default output file is discarded unread. One named by the caller stays, for the test
        // to examine.
        if (c.output.empty()) fs::remove(outPath);
        return o;
    }

    // A save file made by the program itself from a few script lines after `new`.
    std::string Saved(const std::string& file, const std::string& lines) const {
        const std::string path = tmp_ + "/" + file;
        const std::string script = tmp_ + "/.make.txt";
        // The temporary stream closes at the end of this statement, so the whole script is in the
        // file before the child opens it.
        std::ofstream(script) << lines << "save " << path << "\n";
        const Outcome o = Run(Child{{"run", script}});
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot
        // be used in a function that returns a string.
        EXPECT_EQ(o.status, 0) << o.err;
        fs::remove(script);
        return path;
    }

    // An older PDF standing where the new one goes.
    std::string OlderPdf(const std::string& name) const {
        const std::string path = tmp_ + "/" + name;
        // It has a PDF's first words but no pages, so a PageCount of 1 later on can only come from
        // a replacement.
        std::ofstream(path) << "%PDF-1.4 an older sheet\n";
        return path;
    }

    std::string tmp_;
};

// Wrong words end with status 2 and the usage text, while the failures tested further down end
// with 1 and no usage.
TEST_F(SheetCommand, WrongWordsAreRefusedWithTheUsage) {
    const std::string save = kFixtures + "/small_character.sav";
    const std::string usage = UsageText();
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{}, "corsavia-cli: sheet takes SAVE_FILE... OUT_FILE.pdf\n" + usage},
        {{"a"}, "corsavia-cli: sheet takes SAVE_FILE... OUT_FILE.pdf\n" + usage},
        {{"--compact", "a"}, "corsavia-cli: sheet takes SAVE_FILE... OUT_FILE.pdf\n" + usage},
        {{"a", ""}, "corsavia-cli: sheet takes SAVE_FILE... OUT_FILE.pdf, and no empty name\n" + usage},
        {{"", "a.pdf"}, "corsavia-cli: sheet takes SAVE_FILE... OUT_FILE.pdf, and no empty name\n" + usage},
        {{"--frame", save, "a.pdf"}, "corsavia-cli: sheet has no option --frame\n" + usage},
        {{save, "-x", "a.pdf"}, "corsavia-cli: sheet has no option -x\n" + usage},
        // `sheet *.sav` with the PDF's name forgotten: the last save file is not written over.
        {{save, tmp_ + "/B.sav"},
         "corsavia-cli: the last name is where the PDF goes, and " + tmp_ +
             "/B.sav is a save file's name: name the PDF after the save files\n" + usage},
        {{save, tmp_ + "/B.SAV"},
         "corsavia-cli: the last name is where the PDF goes, and " + tmp_ +
             "/B.SAV is a save file's name: name the PDF after the save files\n" + usage},
    };
    for (const auto& c : cases) {
        std::string out, err;
        EXPECT_EQ(InProcess(c.args, out, err), 2) << ::testing::PrintToString(c.args);
        EXPECT_EQ(err, c.err);
        EXPECT_EQ(out, "");
    }
    // Some of these cases name files in this folder, so a command that started writing before it
    // had checked its words would show here.
    EXPECT_EQ(Names(tmp_), (std::set<std::string>{".runtime"}));
}

// The option is tried after the names and between them. The second round writes over the PDF of
// the first.
TEST_F(SheetCommand, OptionsCountAnywhereUntilTheDoubleDash) {
    const std::string save = kFixtures + "/small_character.sav";
    std::string out, err;
    for (const auto& words : {std::vector<std::string>{save, save, tmp_ + "/a.pdf", "--compact"},
                              std::vector<std::string>{save, "--compact", save, tmp_ + "/a.pdf"}}) {
        ASSERT_EQ(InProcess(words, out, err), 0) << err;
        // Without --compact two characters take three pages, the party's page and one each; a
        // single page shows that the option was seen.
        EXPECT_EQ(PageCount(tmp_ + "/a.pdf"), 1) << "two stat blocks, not a party of full sheets";
    }
    // The double dash itself is taken neither for an option nor for a save file.
    ASSERT_EQ(InProcess({"--", save, tmp_ + "/--compact.pdf"}, out, err), 0) << err;
    EXPECT_TRUE(fs::is_regular_file(tmp_ + "/--compact.pdf"));
}

TEST_F(SheetCommand, DashWritesThePdfToStandardOutputAndNoFile) {
    std::string out, err;
    ASSERT_EQ(InProcess({kFixtures + "/small_character.sav", "-"}, out, err), 0) << err;
    // rfind with start 0 looks at position 0 alone, which makes it a test for how the text begins.
    EXPECT_EQ(out.rfind("%PDF-", 0), 0u);
    EXPECT_NE(out.find("%%EOF"), std::string::npos);
    EXPECT_EQ(err, "");
    EXPECT_FALSE(fs::exists("-"));
}

TEST_F(SheetCommand, AFolderStandsForItsSaveFilesAndOneBadFileMakesNoPdf) {
    const std::string party = tmp_ + "/party";
    fs::create_directory(party);
    fs::copy_file(kFixtures + "/small_character.sav", party + "/a.sav");
    fs::copy_file(kFixtures + "/small_character.sav", party + "/b.sav");
    std::ofstream(party + "/notes.txt") << "not a character\n";
    std::string out, err;
    ASSERT_EQ(InProcess({party, tmp_ + "/party.pdf"}, out, err), 0) << err;
    // The text file in the folder is passed over without an error: 1 page for the party and 2 for
    // a.sav and b.sav.
    EXPECT_EQ(PageCount(tmp_ + "/party.pdf"), 3) << "the party's page, then a page each";

    // From here two good files stand beside one that cannot be read. The export must fail as a
    // whole and name the culprit, not print the two that are left.
    std::ofstream(party + "/c.sav") << "damaged\r\n";
    const std::string older = OlderPdf("party.pdf");
    const std::string before = ReadFile(older);
    EXPECT_EQ(InProcess({party, older}, out, err), 1);
    EXPECT_EQ(err.rfind("corsavia-cli: ", 0), 0u);
    EXPECT_NE(err.find(party + "/c.sav"), std::string::npos) << err;
    EXPECT_EQ(ReadFile(older), before);

    const std::string empty = tmp_ + "/empty";
    fs::create_directory(empty);
    EXPECT_EQ(InProcess({empty, tmp_ + "/none.pdf"}, out, err), 1);
    EXPECT_EQ(err, "corsavia-cli: the folder " + empty + " holds no save file (.sav)\n");
    EXPECT_FALSE(fs::exists(tmp_ + "/none.pdf"));
}

// Each case exports the same good save file, so the refusal comes from the output name alone.
TEST_F(SheetCommand, WhatIsNotAPlainFileOrIsAnInputIsNeverWritten) {
    const std::string save = tmp_ + "/Ines.sav";
    fs::copy_file(kFixtures + "/small_character.sav", save);
    const std::string original = ReadFile(save);
    fs::create_symlink(tmp_ + "/nowhere/ines.pdf", tmp_ + "/dangling.pdf");
    // The name ends in .pdf and differs from the input's, so it can be recognised only by the file
    // it leads to.
    fs::create_symlink(save, tmp_ + "/link.pdf");
    // `sheet a.sav b.sav party` with the PDF's name forgotten and a save named "party".
    fs::copy_file(save, tmp_ + "/party");
    const struct {
        std::string out;
        std::string err;
    } cases[] = {
        {tmp_ + "/dangling.pdf",
         "corsavia-cli: Cannot write " + tmp_ + "/dangling.pdf: it is a symbolic link to a file that does not exist\n"},
        {"/dev/stdout", "corsavia-cli: Cannot write /dev/stdout: it is not a plain file\n"},
        {tmp_, "corsavia-cli: Cannot write " + tmp_ + ": it is not a plain file\n"},
        {tmp_ + "/link.pdf",
         "corsavia-cli: " + tmp_ + "/link.pdf is the save file " + save + " itself; the export would replace it\n"},
        {tmp_ + "/party", "corsavia-cli: " + tmp_ + "/party holds a saved character; the export would replace it\n"},
    };
    for (const auto& c : cases) {
        std::string out, err;
        EXPECT_EQ(InProcess({save, c.out}, out, err), 1) << c.out;
        EXPECT_EQ(err, c.err);
    }
    // The folder that the dangling link points into must not have been created on the way to the
    // refusal.
    EXPECT_FALSE(fs::exists(tmp_ + "/nowhere"));
    EXPECT_EQ(ReadFile(save), original);
    EXPECT_EQ(ReadFile(tmp_ + "/party"), original);
    EXPECT_EQ(Names(tmp_), (std::set<std::string>{".runtime", "Ines.sav", "dangling.pdf", "link.pdf", "party"}));
}

// Past `ulimit -f` the write fails as a short write: a message, and the older PDF whole.
TEST_F(SheetCommand, AFileSizeLimitFailsAndKeepsTheOlderPdf) {
    const std::string pdf = OlderPdf("ines.pdf");
    const std::string before = ReadFile(pdf);
    // The test works only while the finished PDF is larger than 8192 bytes. If sheets shrink below
    // that, the limit has to shrink with them.
    const Outcome o = Run(Child{{"sheet", kFixtures + "/small_character.sav", pdf}, {}, "", 8192});
    // Crossing the limit raises SIGXFSZ, which ends a process by default. A normal exit shows that
    // the program outlives the signal and gets to report the error.
    ASSERT_TRUE(o.exited) << "ended by signal " << o.status;
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "corsavia-cli: Cannot write " + pdf + ": File too large\n");
    EXPECT_EQ(ReadFile(pdf), before);
    EXPECT_EQ(Names(tmp_), (std::set<std::string>{".runtime", "ines.pdf"}));
}

// A PDF needs no display: whatever platform the environment names, none is asked for.
TEST_F(SheetCommand, NoDisplayIsNeededWhateverThePlatformAsked) {
    const std::string pdf = tmp_ + "/ines.pdf";
    // The first two platforms would need a display server, and both variables that lead to one are
    // unset below.
    for (const char* platform : {"xcb", "wayland", "offscreen"}) {
        const Outcome o =
            Run(Child{{"sheet", kFixtures + "/small_character.sav", pdf},
                      {{"QT_QPA_PLATFORM", platform}, {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}}});
        ASSERT_TRUE(o.exited) << platform << ": ended by signal " << o.status;
        EXPECT_EQ(o.status, 0) << platform << ": " << o.err;
        EXPECT_EQ(PageCount(pdf), 1) << platform;
        // Removed so that the next round's page count cannot come from this round's file.
        fs::remove(pdf);
    }
}

// With no font to be found the text would be blank boxes: the command says so and writes nothing.
TEST_F(SheetCommand, NoFontFailsWithAMessage) {
    const std::string fonts = tmp_ + "/no-fonts";
    fs::create_directory(fonts);
    // A configuration whose one font folder holds no fonts. The cache is placed there too, which
    // keeps the user's own font cache out of the test.
    std::ofstream(fonts + "/fonts.conf") << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                                         << "<fontconfig><dir>" << fonts << "</dir><cachedir>" << fonts
                                         << "/cache</cachedir></fontconfig>\n";
    const std::string pdf = OlderPdf("ines.pdf");
    const std::string before = ReadFile(pdf);
    const std::string conf = fonts + "/fonts.conf";
    // FONTCONFIG_FILE steers fontconfig, and QT_QPA_FONTDIR the folder Qt reads when it does not
    // use fontconfig; the test sets both to close both ways to a font.
    const Outcome o = Run(Child{{"sheet", kFixtures + "/small_character.sav", pdf},
                                {{"FONTCONFIG_FILE", conf.c_str()}, {"QT_QPA_FONTDIR", fonts.c_str()}}});
    ASSERT_TRUE(o.exited);
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("corsavia-cli: cannot make the PDF: no font to print with: DejaVu Sans"), std::string::npos)
        << o.err;
    EXPECT_EQ(ReadFile(pdf), before);
}

// /dev/stdout redirected to a journal is refused as export refuses it; "-" appends to it.
TEST_F(SheetCommand, StandardOutputIsDashNeverItsDevice) {
    const std::string journal = tmp_ + "/journal";
    std::ofstream(journal) << "earlier lines\n";
    // The child's standard output is the journal, opened for appending, so the device name leads
    // to a regular file with earlier content that a replacement would lose.
    const Outcome device = Run(Child{{"sheet", kFixtures + "/small_character.sav", "/dev/stdout"}, {}, journal});
    EXPECT_EQ(device.status, 1);
    EXPECT_EQ(device.err, "corsavia-cli: Cannot write /dev/stdout: it is not a plain file\n");
    EXPECT_EQ(ReadFile(journal), "earlier lines\n");

    const Outcome dash = Run(Child{{"sheet", kFixtures + "/small_character.sav", "-"}, {}, journal});
    EXPECT_EQ(dash.status, 0) << dash.err;
    const std::string after = ReadFile(journal);
    // The PDF must begin right after the earlier line: nothing overwritten and nothing printed in
    // between.
    EXPECT_EQ(after.rfind("earlier lines\n%PDF-", 0), 0u);
    EXPECT_FALSE(fs::exists(tmp_ + "/-"));
}

// Root making a sheet over a user's PDF leaves it the user's.
TEST_F(SheetCommand, AReplacedPdfKeepsItsOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    const std::string pdf = OlderPdf("ines.pdf");
    // 65534 is the usual number of the user "nobody". Here it only has to differ from root, who
    // runs the export.
    ASSERT_EQ(::chown(pdf.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(pdf.c_str(), 0640), 0);
    const Outcome o = Run(Child{{"sheet", kFixtures + "/small_character.sav", pdf}});
    ASSERT_EQ(o.status, 0) << o.err;
    struct stat info {};
    ASSERT_EQ(::stat(pdf.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
    // The mask drops the file type bits that st_mode also carries and keeps the permissions with
    // the set-id and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(PageCount(pdf), 1);
}

// The save files come from the program's own run command, so this covers the way from script to
// save file to PDF.
TEST_F(SheetCommand, SavedCharactersMakeOneParty) {
    const std::string a = Saved("a.sav", "new 3 pc\nname Ines\n");
    const std::string b = Saved("b.sav", "new 0 npc 200\nname \"Mira Holt\"\nplayer Tom\nskill buy Heraldry\n");
    const Outcome party = Run(Child{{"sheet", a, b, tmp_ + "/party.pdf"}});
    ASSERT_EQ(party.status, 0) << party.err;
    // The party's page and one sheet for each of the two characters.
    EXPECT_EQ(PageCount(tmp_ + "/party.pdf"), 3);
    const Outcome blocks = Run(Child{{"sheet", "--compact", a, b, tmp_ + "/blocks.pdf"}});
    ASSERT_EQ(blocks.status, 0) << blocks.err;
    EXPECT_EQ(PageCount(tmp_ + "/blocks.pdf"), 1) << "two stat blocks share a page";
}

}  // namespace
