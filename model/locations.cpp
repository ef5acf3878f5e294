/*
 * Works out where the data is read and where the user's files go, keeping no state between calls,
 * and derives the fixed paths from those two folders. FindProgramLocations gathers the
 * executable's folder and the user's data folder and hands both to FindLocations, which chooses
 * the layout. An unknown home travels as an empty string through HomeFolder and UserDataFolder to
 * the path methods, and MakeFolders turns an empty path into an error. Finding a location creates
 * nothing, so MakeFolders has to run before anything is written into a folder that may be absent.
 */
#include "model/locations.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include "model/plain_file.h"

namespace corsavia {

namespace {

bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

bool IsFolder(const std::string& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a folder counts as one; a failed lookup counts as
    // no folder.
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The home the password database gives the user running the program.
std::string PasswordHome() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no limit. Starting from 16384 bytes, the growth below
    // lets the sixth and last attempt use 16 MiB.
    if (size <= 0) size = 16384;
    std::vector<char> buffer(static_cast<std::size_t>(size));
    passwd entry{};
    passwd* found = nullptr;
    // A buffer too small for the entry is grown a few times, within reason.
    for (int attempt = 0; attempt < 6; ++attempt) {
        const int error = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
        if (error != ERANGE) break;
        buffer.resize(buffer.size() * 4);
    }
    // Null covers both a failed lookup and a user without an entry. pw_dir points into buffer, so
    // it has to be copied into the returned string before buffer is destroyed.
    if (found == nullptr || !IsAbsolute(found->pw_dir)) return {};
    return found->pw_dir;
}

// A file of a folder that could not be found (no home at all) is not known either: never a name
// taken from the current folder.
std::string Inside(const std::string& folder, const std::string& name) {
    return folder.empty() ? std::string() : JoinPath(folder, name);
}

}  // namespace

Locations Locations::Portable(const std::string& programFolder) {
    // The braces fill DataFolder, then WorkingFolder; both are strings, so a swap would still
    // compile.
    return Locations{JoinPath(programFolder, "system"), programFolder};
}

std::string Locations::RulesFile() const { return Inside(DataFolder, "corsavia.ini"); }
std::string Locations::HelpFile() const { return Inside(DataFolder, "brevikhlp.txt"); }
std::string Locations::NationPicture(int nation) const {
    return Inside(DataFolder, "nation" + std::to_string(nation) + ".jpg");
}
std::string Locations::ProfilesFile() const { return Inside(DataFolder, "profiles.ini"); }
std::string Locations::SaveFolder() const { return Inside(WorkingFolder, "SAVE"); }
std::string Locations::PersonalFolder() const { return Inside(WorkingFolder, "PERSO"); }
std::string Locations::RecoveryFolder() const { return Inside(WorkingFolder, kRecoveryFolderName); }
std::string Locations::PrintChoicesFile() const { return Inside(WorkingFolder, "print.ini"); }

bool MakeFolders(const std::string& path, std::string& reason) {
    if (path.empty()) {
        reason = std::strerror(ENOENT);
        return false;
    }
    // Each folder from the top down; one already there (or made meanwhile by another program)
    // is fine as long as it is a folder.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        // "/a//b" gives the prefixes "/a", "/a/" and "/a//b"; the second ends in a slash and is
        // skipped. EEXIST does not tell a folder from a file, hence the check after the loop.
        if (!folder.empty() && folder.back() != '/' && ::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
            reason = std::strerror(errno);
            return false;
        }
        if (slash == std::string::npos) break;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        reason = std::strerror(ENOTDIR);
        return false;
    }
    return true;
}

bool ReadNationPicture(const Locations& places, int nation, std::string& bytes, std::string& error) {
    return ReadPlainFile(places.NationPicture(nation), kPictureLimit, bytes, error);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + '/' + name;
}

std::string FileNameFor(const std::string& name, const std::string& extension) {
    constexpr std::size_t kLongestFileName = 255;
    static constexpr std::string_view kForbidden = "/\\:*?\"<>|";
    std::string cleaned;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // Compared as unsigned, the bytes of UTF-8 letters are 0x80 or more and pass unchanged; as
        // a signed char they would fall below 0x20 and become '-'.
        cleaned += byte < 0x20 || byte == 0x7F || kForbidden.find(c) != std::string_view::npos ? '-' : c;
    }
    const std::size_t first = cleaned.find_first_not_of(" \t.");
    if (first == std::string::npos) return {};
    cleaned.erase(0, first);
    cleaned.erase(cleaned.find_last_not_of(" \t") + 1);
    if (extension.size() >= kLongestFileName) return {};
    // The test above keeps this subtraction from wrapping. With ".sav" 251 bytes remain: if a
    // two-byte letter fills bytes 250 and 251, the cut moves back to 250 and drops it whole.
    if (cleaned.size() > kLongestFileName - extension.size()) {
        std::size_t cut = kLongestFileName - extension.size();
        // Cut before a whole letter: never inside a UTF-8 sequence.
        while (cut > 0 && (static_cast<unsigned char>(cleaned[cut]) & 0xC0) == 0x80) --cut;
        cleaned.resize(cut);
    }
    return cleaned + extension;
}

std::string ExecutableFolder() {
    std::string target(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", target.data(), target.size());
    // readlink cuts a long target silently and adds no terminator, so a result that fills the
    // buffer is taken as incomplete.
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return {};
    target.resize(static_cast<std::size_t>(length));
    const std::size_t slash = target.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : target.substr(0, slash);
}

std::string HomeFolder(const EnvironmentLookup& environment) {
    // An empty function object falls back to the process environment; a lookup that is given
    // replaces it entirely.
    const char* home = environment ? environment("HOME") : std::getenv("HOME");
    if (IsAbsolute(home)) return home;
    return PasswordHome();
}

std::string UserDataFolder(const EnvironmentLookup& environment) {
    const char* dataHome = environment ? environment("XDG_DATA_HOME") : std::getenv("XDG_DATA_HOME");
    if (IsAbsolute(dataHome)) return JoinPath(dataHome, "corsavia");
    const std::string home = HomeFolder(environment);
    if (home.empty()) return {};
    return JoinPath(home, ".local/share/corsavia");
}

Locations FindLocations(const std::string& programFolder, const std::string& dataFromPrograms,
                        const std::string& userDataFolder) {
    const std::string beside = JoinPath(programFolder, "system");
    if (IsFolder(beside)) {
        if (::access(programFolder.c_str(), W_OK) == 0) return Locations::Portable(programFolder);
        return Locations{beside, userDataFolder};
    }
    std::string installed =
        std::filesystem::path(JoinPath(programFolder, dataFromPrograms)).lexically_normal().string();
    // lexically_normal works on the text alone and keeps a final slash: "/usr/bin" with
    // "../share/x/" gives "/usr/share/x/", trimmed here to "/usr/share/x". The size test preserves
    // a bare "/".
    if (installed.size() > 1 && installed.back() == '/') installed.pop_back();
    return Locations{installed, userDataFolder};
}

Locations FindProgramLocations(const std::string& dataFromPrograms, const EnvironmentLookup& environment) {
    return FindLocations(ExecutableFolder(), dataFromPrograms, UserDataFolder(environment));
}

}  // namespace corsavia
