// Save, load and export of the full-capacity character, beside a plain write and read of the same
// number of bytes, so the cost of the format (and of writing safely) shows against the cost of
// just moving the bytes. Files go to a fresh folder under the temporary folder ($TMPDIR or /tmp):
// point TMPDIR at the disk you care about.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/full_character.h"
#include "files/export_sheet.h"
#include "files/save_file.h"

namespace corsavia::bench {
namespace {

struct Fixture {
    CharacterState state;
    SheetTexts texts;
    Character character;
    std::string saveBytes;
    std::string folder;

    Fixture() {
        texts = BuildFullCharacter(state);
        character = Character::Of(state, texts);
        FileError error;
        if (!WriteSaveBytes(character, saveBytes, error)) {
            std::fprintf(stderr, "%s\n", error.MessageText().c_str());
            std::exit(2);
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "corsavia-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::exit(2);
        }
        folder = pattern;
    }
    ~Fixture() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::string Path(const char* name) const { return folder + "/" + name; }
};

Fixture& Full() {
    static Fixture fixture;
    return fixture;
}

void Bytes(benchmark::State& st, std::size_t size) {
    st.SetBytesProcessed(st.iterations() * static_cast<int64_t>(size));
    st.counters["file_bytes"] = static_cast<double>(size);
}

void PlainWrite(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string PlainRead(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// ---- the format in memory ----

void BM_WriteSaveBytes(benchmark::State& st) {
    Fixture& f = Full();
    std::string bytes;
    for (auto _ : st) {
        FileError error;
        if (!WriteSaveBytes(f.character, bytes, error)) st.SkipWithError(error.What.c_str());
        benchmark::DoNotOptimize(bytes.data());
    }
    Bytes(st, f.saveBytes.size());
}
BENCHMARK(BM_WriteSaveBytes)->Unit(benchmark::kMicrosecond);

void BM_ReadSaveBytes(benchmark::State& st) {
    Fixture& f = Full();
    Character loaded = f.character;
    for (auto _ : st) {
        FileError error;
        if (!ReadSaveBytes(loaded, f.saveBytes, "bench.sav", error)) st.SkipWithError(error.MessageText().c_str());
        benchmark::DoNotOptimize(loaded.State.Points);
    }
    Bytes(st, f.saveBytes.size());
}
BENCHMARK(BM_ReadSaveBytes)->Unit(benchmark::kMicrosecond);

// The same file read item by item, as a file not exactly as the program writes it is read: what
// the quick way saves.
void BM_ReadSaveBytesItemByItem(benchmark::State& st) {
    Fixture& f = Full();
    Character loaded = f.character;
    for (auto _ : st) {
        FileError error;
        if (!ReadSaveBytesItemByItem(loaded, f.saveBytes, "bench.sav", error)) {
            st.SkipWithError(error.MessageText().c_str());
        }
        benchmark::DoNotOptimize(loaded.State.Points);
    }
    Bytes(st, f.saveBytes.size());
}
BENCHMARK(BM_ReadSaveBytesItemByItem)->Unit(benchmark::kMicrosecond);

void BM_ExportText(benchmark::State& st) {
    Fixture& f = Full();
    std::size_t size = 0;
    for (auto _ : st) {
        std::string text = ExportText(f.state, f.texts);
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    Bytes(st, size);
}
BENCHMARK(BM_ExportText)->Unit(benchmark::kMicrosecond);

// ---- the commands, with the file system ----

// Save: the bytes, then the atomic write (temporary file, flush to disk, rename, backup link).
void BM_SaveCharacter(benchmark::State& st) {
    Fixture& f = Full();
    const std::string path = f.Path("save.sav");
    for (auto _ : st) {
        FileError error;
        if (!SaveCharacter(f.character, path, error)) st.SkipWithError(error.MessageText().c_str());
    }
    Bytes(st, f.saveBytes.size());
}
BENCHMARK(BM_SaveCharacter)->Unit(benchmark::kMicrosecond);

void BM_LoadCharacter(benchmark::State& st) {
    Fixture& f = Full();
    const std::string path = f.Path("load.sav");
    PlainWrite(path, f.saveBytes);
    Character loaded = f.character;
    for (auto _ : st) {
        FileError error;
        if (!LoadCharacter(loaded, path, error)) st.SkipWithError(error.MessageText().c_str());
        benchmark::DoNotOptimize(loaded.State.Points);
    }
    Bytes(st, f.saveBytes.size());
}
BENCHMARK(BM_LoadCharacter)->Unit(benchmark::kMicrosecond);

void BM_ExportSheet(benchmark::State& st) {
    Fixture& f = Full();
    const std::string path = f.Path("sheet.txt");
    for (auto _ : st) {
        FileError error;
        if (!ExportSheet(f.character, f.texts.Nationality, path, error)) st.SkipWithError(error.MessageText().c_str());
    }
    Bytes(st, ExportText(f.state, f.texts).size());
}
BENCHMARK(BM_ExportSheet)->Unit(benchmark::kMicrosecond);

// The target's pair: one save and one load, against one plain write and one plain read.
void BM_SaveThenLoad(benchmark::State& st) {
    Fixture& f = Full();
    const std::string path = f.Path("pair.sav");
    Character loaded = f.character;
    for (auto _ : st) {
        FileError error;
        if (!SaveCharacter(f.character, path, error)) st.SkipWithError(error.MessageText().c_str());
        if (!LoadCharacter(loaded, path, error)) st.SkipWithError(error.MessageText().c_str());
        benchmark::DoNotOptimize(loaded.State.Points);
    }
    Bytes(st, f.saveBytes.size());
}
BENCHMARK(BM_SaveThenLoad)->Unit(benchmark::kMicrosecond);

// ---- the same bytes moved plainly ----

void BM_PlainWrite(benchmark::State& st) {
    Fixture& f = Full();
    const std::string path = f.Path("plain.bin");
    for (auto _ : st) PlainWrite(path, f.saveBytes);
    Bytes(st, f.saveBytes.size());
}
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMicrosecond);

void BM_PlainRead(benchmark::State& st) {
    Fixture& f = Full();
    const std::string path = f.Path("plain-read.bin");
    PlainWrite(path, f.saveBytes);
    for (auto _ : st) {
        std::string bytes = PlainRead(path);
        benchmark::DoNotOptimize(bytes.data());
    }
    Bytes(st, f.saveBytes.size());
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMicrosecond);

void BM_PlainWriteThenRead(benchmark::State& st) {
    Fixture& f = Full();
    const std::string path = f.Path("plain-pair.bin");
    for (auto _ : st) {
        PlainWrite(path, f.saveBytes);
        std::string bytes = PlainRead(path);
        benchmark::DoNotOptimize(bytes.data());
    }
    Bytes(st, f.saveBytes.size());
}
BENCHMARK(BM_PlainWriteThenRead)->Unit(benchmark::kMicrosecond);

// What writing safely costs by itself, with no format: the plain bytes to a temporary file,
// fsync, rename over the target. The gap between this and BM_PlainWrite is the price of never
// losing the previous file, which a save pays and a plain write does not.
void BM_PlainWriteSynced(benchmark::State& st) {
    Fixture& f = Full();
    const std::string path = f.Path("synced.bin");
    const std::string temp = path + ".tmp";
    for (auto _ : st) {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, f.saveBytes.data(), f.saveBytes.size()) != static_cast<ssize_t>(f.saveBytes.size()) ||
            ::fsync(fd) != 0 || ::close(fd) != 0 || std::rename(temp.c_str(), path.c_str()) != 0) {
            st.SkipWithError("plain synced write failed");
        }
    }
    Bytes(st, f.saveBytes.size());
}
BENCHMARK(BM_PlainWriteSynced)->Unit(benchmark::kMicrosecond);

// The durable minimum that a save plus a load is held against: the synced write above with the
// folder flushed after the rename (a save pays that too, so that the rename survives a crash),
// then the bytes read back with one read(2) into a buffer of the file's size, with no format
// either way.
void BM_DurableWriteThenRead(benchmark::State& st) {
    Fixture& f = Full();
    const std::string path = f.Path("durable.bin");
    const std::string temp = path + ".tmp";
    std::string back;
    for (auto _ : st) {
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, f.saveBytes.data(), f.saveBytes.size()) != static_cast<ssize_t>(f.saveBytes.size()) ||
            ::fsync(fd) != 0 || ::close(fd) != 0 || std::rename(temp.c_str(), path.c_str()) != 0) {
            st.SkipWithError("durable write failed");
        }
        const int folder = ::open(f.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0 || ::fsync(folder) != 0 || ::close(folder) != 0) st.SkipWithError("folder flush failed");
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        if (fd < 0 || ::fstat(fd, &info) != 0) st.SkipWithError("durable read failed");
        back.resize(static_cast<std::size_t>(info.st_size));
        if (::read(fd, back.data(), back.size()) != static_cast<ssize_t>(back.size()) || ::close(fd) != 0) {
            st.SkipWithError("durable read failed");
        }
        benchmark::DoNotOptimize(back.data());
    }
    Bytes(st, f.saveBytes.size());
}
BENCHMARK(BM_DurableWriteThenRead)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corsavia::bench

BENCHMARK_MAIN();
