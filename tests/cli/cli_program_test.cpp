// The built corsavia-cli run as a child process, for what only a whole program shows: its
// standard descriptors (closed, a folder, redirected to a file that must survive) and the
// signals and limits it is started under.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Outcome {
    bool exited = false;  // false: ended by a signal
    int status = -1;
    std::string err;
};

class CliProgram : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "corsavia-cli-program-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        tmp_ = pattern;
    }
    void TearDown() override { fs::remove_all(tmp_); }

    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(tmp_)) names.insert(entry.path().filename().string());
        return names;
    }

    // Standard input is `input` opened for reading (closed when it is empty); standard output
    // is appended to `output`, as `>>` does, or closed when `output` is "<closed>".
    Outcome Run(const std::vector<std::string>& args, const std::string& input = "/dev/null",
                const std::string& output = "", rlim_t fileSizeLimit = RLIM_INFINITY) const {
        const bool closeOutput = output == "<closed>";
        const std::string errPath = tmp_ + "/.stderr";
        const std::string outPath = output.empty() || closeOutput ? tmp_ + "/.stdout" : output;
        const pid_t child = ::fork();
        if (child < 0) return {};
        if (child == 0) {
            const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0 || err < 0 || ::dup2(out, 1) != 1 || ::dup2(err, 2) != 2) ::_exit(125);
            ::close(out);
            ::close(err);
            if (closeOutput) ::close(1);
            ::close(0);
            if (!input.empty() && ::open(input.c_str(), O_RDONLY) != 0) ::_exit(125);
            const struct rlimit limit { fileSizeLimit, fileSizeLimit };
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(125);
            std::vector<char*> argv{const_cast<char*>(CORSAVIA_CLI)};
            for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            ::execv(CORSAVIA_CLI, argv.data());
            ::_exit(126);
        }
        int status = 0;
        if (::waitpid(child, &status, 0) != child) return {};
        Outcome o;
        o.exited = WIFEXITED(status);
        o.status = o.exited ? WEXITSTATUS(status) : WTERMSIG(status);
        o.err = ReadFile(errPath);
        fs::remove(errPath);
        if (output.empty() || closeOutput) fs::remove(outPath);
        return o;
    }

    // A save file of a fresh character on the shipped rules, made by the program itself.
    std::string SavedCharacter(const std::string& name) const {
        const std::string path = tmp_ + "/" + name;
        std::ofstream(tmp_ + "/.make.txt") << "new 3 pc\nname Ines\nsave " << path << "\n";
        const Outcome o = Run({"run", tmp_ + "/.make.txt"});
        EXPECT_EQ(o.status, 0) << o.err;
        fs::remove(tmp_ + "/.make.txt");
        return path;
    }

    std::string tmp_;
};

// Under `ulimit -f` the save fails like any other failed write; the signal the limit raises
// must not end the program with the character lost and a temporary file left.
TEST_F(CliProgram, AFileSizeLimitFailsTheSaveWithAMessage) {
    const std::string save = SavedCharacter("Ines.sav");
    const std::string old = ReadFile(save);
    ASSERT_GT(old.size(), 4096u);
    const std::string script = tmp_ + "/again.txt";
    std::ofstream(script) << "new 3 pc\ntrait raise 0\nsave " << save << "\n";
    const Outcome o = Run({"run", script}, "/dev/null", "", 4096);
    ASSERT_TRUE(o.exited) << "ended by signal " << o.status;
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, script + ":3: Cannot write " + save + ": File too large\n");
    EXPECT_EQ(ReadFile(save), old);
    EXPECT_EQ(Names(), (std::set<std::string>{"Ines.sav", "again.txt"}));
}

TEST_F(CliProgram, AStandardInputThatCannotBeReadIsAnError) {
    const struct {
        const char* name;
        std::string input;
        const char* reason;
    } cases[] = {
        {"closed", "", "Bad file descriptor"},
        {"a folder", "/", "Is a directory"},
    };
    for (const auto& c : cases) {
        const Outcome o = Run({"run", "-"}, c.input);
        EXPECT_TRUE(o.exited) << c.name;
        EXPECT_EQ(o.status, 1) << c.name;
        EXPECT_EQ(o.err, std::string("corsavia-cli: cannot read <stdin> after line 0: ") + c.reason + "\n") << c.name;
    }
    const Outcome empty = Run({"run", "-"});
    EXPECT_EQ(empty.status, 0) << "an empty script plays nothing and succeeds";
    EXPECT_EQ(empty.err, "");
}

// A closed standard output is taken before any file is opened (no save may land on it), and
// what is printed to it still fails as it would on the closed descriptor.
TEST_F(CliProgram, AClosedStandardOutputFailsOnlyWhatPrints) {
    const std::string script = tmp_ + "/save.txt";
    std::ofstream(script) << "new 3 pc\nname Ines\nsave " << tmp_ << "/Ines.sav\n";
    const Outcome quiet = Run({"run", script}, "/dev/null", "<closed>");
    EXPECT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(ReadFile(tmp_ + "/Ines.sav").rfind("\"Ines\",\"\"\r\n3,#TRUE#,100\r\n", 0), 0u);

    std::ofstream(script) << "new 3 pc\npoints\n";
    const Outcome talking = Run({"run", script}, "/dev/null", "<closed>");
    EXPECT_EQ(talking.status, 1);
    EXPECT_EQ(talking.err, "corsavia-cli: cannot write to standard output\n");
}

// /dev/stdout leads to the file the output is redirected to; an export there would replace a
// log kept with >>. "-" is the way to the standard output.
TEST_F(CliProgram, ExportToStandardOutputAppendsAndNeverReplacesTheRedirectedFile) {
    const std::string save = SavedCharacter("Ines.sav");
    const std::string log = tmp_ + "/log";
    std::ofstream(log) << "earlier lines\n";
    for (const char* device : {"/dev/stdout", "/proc/self/fd/1"}) {
        const Outcome o = Run({"export", save, device}, "/dev/null", log);
        EXPECT_EQ(o.status, 1) << device;
        EXPECT_EQ(o.err, std::string("corsavia-cli: Cannot write ") + device + ": it is not a plain file\n");
    }
    EXPECT_EQ(ReadFile(log), "earlier lines\n");

    const Outcome o = Run({"export", save, "-"}, "/dev/null", log);
    EXPECT_EQ(o.status, 0) << o.err;
    const std::string after = ReadFile(log);
    EXPECT_EQ(after.rfind("earlier lines\nNom           :  Ines", 0), 0u) << after;
    EXPECT_EQ(after.find('\r'), std::string::npos) << "the terminal gets plain line feeds";
}

}  // namespace
