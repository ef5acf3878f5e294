// Folders and files the user may not write or read: a read-only folder, a folder removed while
// the program runs, a read-only save or export, an unreadable save. Each save, export or load
// must fail with a message that names the file and the system's reason, and leave every file
// as it was. Permissions mean nothing to root, so under root each case runs in a child process
// that has given up its privileges.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

#include "files/atomic_file.h"
#include "files/export_sheet.h"
#include "model/rules_file.h"
#include "reliability_support.h"

namespace corsavia::reliability {
namespace {

constexpr uid_t kNobody = 65534;

struct Outcome {
    bool ok = false;
    std::string message;
    bool stateKept = true;  // for loads: the character in memory is the one it was
};

// Runs `attempt` as an ordinary user: in this process when it is one, otherwise in a child that
// drops to the user "nobody" first.
Outcome AsOrdinaryUser(const std::function<Outcome()>& attempt) {
    if (::geteuid() != 0) return attempt();
    int fds[2];
    if (::pipe(fds) != 0) return {false, std::string("pipe: ") + std::strerror(errno)};
    const pid_t child = ::fork();
    if (child < 0) return {false, std::string("fork: ") + std::strerror(errno)};
    if (child == 0) {
        ::close(fds[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
        const Outcome o = attempt();
        const std::string reply = std::string(o.ok ? "1" : "0") + (o.stateKept ? "1" : "0") + o.message;
        const bool sent = ::write(fds[1], reply.data(), reply.size()) == static_cast<ssize_t>(reply.size());
        ::_exit(sent ? 0 : 3);
    }
    ::close(fds[1]);
    std::string reply;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) reply.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || reply.size() < 2) {
        return {false, "the unprivileged child failed (status " + std::to_string(status) + ")", false};
    }
    return {reply[0] == '1', reply.substr(2), reply[1] == '1'};
}

std::string Contents(const std::string& path) {
    std::string bytes;
    const int e = RealFileSystem().Read(path, bytes, static_cast<std::size_t>(-1));
    return e == 0 ? bytes : "<" + std::string(std::strerror(e)) + ">";
}

std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) names.insert(entry.path().filename());
    return names;
}

void Put(const std::string& path, std::string_view bytes, mode_t mode) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0) << path;
    }
}

// The program's folder for one case, reachable by the unprivileged user; removed afterwards
// whatever modes the case left.
class ProgramFolder {
public:
    ProgramFolder() {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/corsavia-hostile-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << std::strerror(errno);
        path_ = pattern;
        ::chmod(path_.c_str(), 0755);
    }
    ~ProgramFolder() {
        std::error_code ec;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ec)) {
            ::chmod(entry.path().c_str(), 0755);
        }
        std::filesystem::remove_all(path_, ec);
    }
    std::string Folder(const std::string& name, mode_t mode) const {
        const std::string folder = path_ + "/" + name;
        std::filesystem::create_directory(folder);
        ::chmod(folder.c_str(), mode);
        return folder;
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

struct Hostile {
    const char* name;
    const char* command;  // "save", "export", "load" or "rules" (the rules data file read by New)
    mode_t folderMode;    // of SAVE (PERSO, system); 0 removes it
    mode_t fileMode;      // of the file already there; 0 when there is none
    const char* says;     // the message, {file} standing for the file's path
    friend void PrintTo(const Hostile& h, std::ostream* os) { *os << h.name; }
};

class HostileFolder : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileFolder, FailsSayingWhyAndChangesNothing) {
    const Hostile& c = GetParam();
    const std::string command = c.command;
    ProgramFolder program;
    const std::string folderName = command == "export" ? "PERSO" : command == "rules" ? "system" : "SAVE";
    const std::string folder = program.Path() + "/" + folderName;
    const std::string file =
        command == "rules" ? folder + "/corsavia.ini" : folder + (command == "export" ? "/Ines.txt" : "/Ines.sav");
    const std::string old = "an earlier version\r\n";

    SheetTexts texts;
    std::mt19937_64 engine(5);
    Dice dice(engine);
    CharacterState s;
    ASSERT_TRUE(NewCharacter(s, NewChoices{2, true, 1}, ShippedRulesPath()).Ok());
    for (int i = 0; i < 40; ++i) RandomStep(dice, s);
    texts = SheetTexts{"Ines", "Ana", "", s.NationTab[s.NationIndex].Name.Raw()};

    std::set<std::string> before;
    if (c.folderMode != 0) {
        program.Folder(folderName, 0777);
        if (c.fileMode != 0) Put(file, old, c.fileMode);
        before = Names(folder);
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
    }

    const Outcome outcome = AsOrdinaryUser([&] {
        FileError error;
        Outcome o;
        if (command == "save") {
            o.ok = SaveCharacter(Character::Of(s, texts), file, error);
        } else if (command == "export") {
            o.ok = ExportSheet(Character::Of(s, texts), texts.Nationality, file, error);
        } else if (command == "rules") {
            CharacterState read = s;
            const RulesReport report = LoadRulesFile(read, file);
            o.ok = report.Ok();
            o.stateKept = read == s;
            o.message = report.MessageText();
            return o;
        } else {
            Character loaded = Character::Of(s, texts);
            o.ok = LoadCharacter(loaded, file, error);
            o.stateKept = loaded == Character::Of(s, texts);
        }
        o.message = error.MessageText();
        return o;
    });

    EXPECT_FALSE(outcome.ok);
    std::string says = c.says;
    says.replace(says.find("{file}"), 6, file);
    EXPECT_EQ(outcome.message, says);
    EXPECT_TRUE(outcome.stateKept);
    ::chmod(folder.c_str(), 0755);
    if (c.fileMode != 0) {
        ::chmod(file.c_str(), 0644);
        EXPECT_TRUE(Contents(file) == old) << "the file that was there changed";
    }
    if (c.folderMode != 0) {
        EXPECT_EQ(Names(folder), before) << "a file was left or removed";
    } else {
        EXPECT_FALSE(std::filesystem::exists(folder));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileFolder,
    ::testing::Values(
        Hostile{"save_in_read_only_folder", "save", 0555, 0644,
                "Cannot create a temporary file beside {file}: Permission denied"},
        Hostile{"first_save_in_read_only_folder", "save", 0555, 0,
                "Cannot create a temporary file beside {file}: Permission denied"},
        Hostile{"export_in_read_only_folder", "export", 0555, 0644,
                "Cannot create a temporary file beside {file}: Permission denied"},
        Hostile{"save_after_folder_removed", "save", 0, 0,
                "Cannot create a temporary file beside {file}: No such file or directory"},
        Hostile{"export_after_folder_removed", "export", 0, 0,
                "Cannot create a temporary file beside {file}: No such file or directory"},
        Hostile{"save_onto_read_only_file", "save", 0777, 0444, "Cannot write {file}: Permission denied"},
        Hostile{"export_onto_read_only_file", "export", 0777, 0444, "Cannot write {file}: Permission denied"},
        Hostile{"load_unreadable_file", "load", 0777, 0200, "Cannot read {file}: Permission denied"},
        Hostile{"load_from_closed_folder", "load", 0600, 0644, "Cannot read {file}: Permission denied"},
        Hostile{"load_after_folder_removed", "load", 0, 0, "Cannot read {file}: No such file or directory"},
        // Only a rules data file that is not there is reported as missing (which ends the
        // windowed program); one that is there but cannot be read says why.
        Hostile{"rules_unreadable_file", "rules", 0777, 0200, "{file}: cannot be read: Permission denied"},
        Hostile{"rules_in_closed_folder", "rules", 0600, 0644, "{file}: cannot be read: Permission denied"},
        Hostile{"rules_after_folder_removed", "rules", 0, 0, "Attention manque le fichier : {file}"}),
    [](const ::testing::TestParamInfo<Hostile>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corsavia::reliability
