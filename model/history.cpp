#include "model/history.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

#include "model/character_members.h"

namespace corsavia {

namespace {

// One part of the character: a block of plain bytes (a table, a scalar) or a text.
struct Part {
    char* bytes;
    std::size_t size;
    std::string* text;
    // For a block whose bytes may differ where its members do not (the padding between them):
    // its members compared, as the character's operator== compares them. Null when equal bytes
    // and equal members are the same thing.
    bool (*equal)(const char*, const char*);
};

template <typename T>
Part Plain(T& value) {
    static_assert(std::is_trivially_copyable_v<T>, "a part copied as bytes must be plain bytes");
    Part part{reinterpret_cast<char*>(&value), sizeof(T), nullptr, nullptr};
    if constexpr (!std::has_unique_object_representations_v<T>) {
        part.equal = [](const char* a, const char* b) {
            return *reinterpret_cast<const T*>(a) == *reinterpret_cast<const T*>(b);
        };
    }
    return part;
}

Part Text(std::string& text) { return Part{nullptr, 0, &text, nullptr}; }

// The parts of a member: one block for anything plain (a whole table of plain records is one
// block), one part for a text; a record or table that holds texts is taken member by member.
template <typename T>
constexpr std::size_t PartCount() {
    if constexpr (std::is_trivially_copyable_v<T> || std::is_same_v<T, std::string>) {
        return 1;
    } else if constexpr (kIsTable<T>) {
        return std::tuple_size_v<T> * PartCount<typename T::value_type>();
    } else {
        std::size_t count = 0;
        Members<T>::Each([&](const char*, auto member) { count += PartCount<MemberType<decltype(member)>>(); });
        return count;
    }
}

constexpr std::size_t kParts = PartCount<Character>();
using Parts = std::array<Part, kParts>;

class PartLister {
public:
    explicit PartLister(Parts& parts) : parts_(parts) {}

    template <typename T>
    void operator()(const char*, T& member) {
        Add(member);
    }

private:
    template <typename T>
    void Add(T& member) {
        if constexpr (std::is_trivially_copyable_v<T>) {
            parts_[n_++] = Plain(member);
        } else if constexpr (std::is_same_v<T, std::string>) {
            parts_[n_++] = Text(member);
        } else if constexpr (kIsTable<T>) {
            for (auto& element : member) Add(element);
        } else {
            VisitMembers(*this, member);
        }
    }

    Parts& parts_;
    std::size_t n_ = 0;
};

// Every member of the character, as model/character_members.h lists them.
Parts PartsOf(Character& c) {
    Parts parts;  // every one filled below
    PartLister lister(parts);
    VisitMembers(lister, c);
    return parts;
}

// A few part numbers, held without allocating.
class Padded {
public:
    void push_back(std::size_t p) {
        if (count_ < parts_.size()) parts_[count_++] = static_cast<std::uint16_t>(p);
    }
    std::size_t size() const { return count_; }
    std::size_t operator[](std::size_t i) const { return parts_[i]; }

private:
    // Only the first count_ are ever read.
    std::array<std::uint16_t, kParts> parts_;
    std::size_t count_ = 0;
};

// Equal bytes shorter than this between two changed runs cost less kept than a second run.
constexpr std::size_t kJoinGap = sizeof(std::uint32_t) * 4;
constexpr std::size_t kChunk = 64;
constexpr std::size_t kShort = 16;
constexpr std::size_t kScratchKept = std::size_t{64} << 10;

// Whether the `size` bytes at `a` and `b` are the same; a scalar or a short array is settled
// byte by byte, for less than a call.
inline bool SameBytes(const char* a, const char* b, std::size_t size) {
    if (size > kShort) return std::memcmp(a, b, size) == 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

// The first byte from `from` on that differs, or `size`.
std::size_t NextDifference(const char* a, const char* b, std::size_t from, std::size_t size) {
    // A scalar or a short array is settled byte by byte, for less than a call.
    if (size - from <= kShort) {
        while (from < size && a[from] == b[from]) ++from;
        return from;
    }
    // Most parts are untouched by a step: one comparison of the whole rest settles them.
    if (std::memcmp(a + from, b + from, size - from) == 0) return size;
    while (from < size) {
        const std::size_t chunk = std::min(kChunk, size - from);
        if (std::memcmp(a + from, b + from, chunk) != 0) {
            while (a[from] == b[from]) ++from;
            return from;
        }
        from += chunk;
    }
    return size;
}

// Calls `window(from, to)` for each stretch [from, to) of a part's bytes, at `at` in the
// character and `size` long, that lies outside the untouched stretches.
template <typename Window>
void OutsideUntouched(std::size_t at, std::size_t size, const Untouched& untouched, Window&& window) {
    // Most parts lie wholly before or after every untouched stretch.
    const std::size_t n = untouched.Count();
    if (n == 0 || at + size <= untouched[0].offset || at >= untouched[n - 1].offset + untouched[n - 1].size) {
        window(std::size_t{0}, size);
        return;
    }
    std::size_t from = 0;
    std::size_t span = 0;
    while (from < size) {
        while (span < untouched.Count() && untouched[span].offset + untouched[span].size <= at + from) ++span;
        std::size_t to = size;
        if (span < untouched.Count() && untouched[span].offset < at + size) {
            if (untouched[span].offset <= at + from) {
                from = std::min(size, untouched[span].offset + untouched[span].size - at);
                continue;
            }
            to = untouched[span].offset - at;
        }
        window(from, to);
        from = to;
    }
}

// Where each part lies in a Character: the same in every one, so found once from PartsOf, and
// each step then walks this table instead of listing the parts again.
struct Place {
    std::size_t offset;
    std::size_t size;  // of a block; 0 for a text
    bool text;
    bool (*equal)(const char*, const char*);
};
using Places = std::array<Place, kParts>;

const Places& PartPlaces() {
    static const Places places = [] {
        Character c;
        const Parts parts = PartsOf(c);
        const char* const base = reinterpret_cast<const char*>(&c);
        Places found{};
        for (std::size_t p = 0; p < kParts; ++p) {
            const bool text = parts[p].text != nullptr;
            const char* at = text ? reinterpret_cast<const char*>(parts[p].text) : parts[p].bytes;
            found[p] = Place{static_cast<std::size_t>(at - base), parts[p].size, text, parts[p].equal};
        }
        return found;
    }();
    return places;
}

char* BytesAt(Character& c, const Place& place) { return reinterpret_cast<char*>(&c) + place.offset; }
const char* BytesAt(const Character& c, const Place& place) { return reinterpret_cast<const char*>(&c) + place.offset; }
std::string& TextAt(Character& c, const Place& place) { return *reinterpret_cast<std::string*>(BytesAt(c, place)); }
const std::string& TextAt(const Character& c, const Place& place) {
    return *reinterpret_cast<const std::string*>(BytesAt(c, place));
}

}  // namespace

bool History::Record(const Character& before, const Character& after, std::string name) {
    return Keep(before, after, std::move(name), Untouched{}, nullptr);
}

bool History::Advance(Character& before, const Character& after, std::string name, const Untouched& untouched) {
    return Keep(before, after, std::move(name), untouched, &before);
}

bool History::Keep(const Character& before, const Character& after, std::string name, const Untouched& untouched,
                   Character* follow) {
    // One pass over the bytes finds the runs; the two characters are equal exactly when no text
    // changed and no part with a run differs member by member (a run may lie in padding only).
    bool changed = false;
    const Places& places = PartPlaces();
    // The runs are gathered in buffers that serve every step, and the step takes them at their
    // size: no growing, no shrinking.
    std::vector<Run>& runs = runs_;
    std::vector<char>& pool = pool_;
    runs.clear();
    pool.clear();
    Step step;
    step.name = std::move(name);
    // The parts with differing bytes whose members are still to compare.
    Padded padded;
    for (std::size_t p = 0; p < kParts; ++p) {
        const Place& place = places[p];
        if (place.text) {
            const std::string& was = TextAt(before, place);
            const std::string& is = TextAt(after, place);
            if (was != is) {
                changed = true;
                step.texts.push_back(TextChange{static_cast<std::uint16_t>(p), was, is});
            }
            continue;
        }
        const char* a = BytesAt(before, place);
        const char* b = BytesAt(after, place);
        bool differs = false;
        OutsideUntouched(place.offset, place.size, untouched, [&](std::size_t from, std::size_t to) {
            if (SameBytes(a + from, b + from, to - from)) return;
            std::size_t i = NextDifference(a, b, from, to);
            differs = true;
            while (i < to) {
                // Extend the run over differing bytes and over short equal gaps between them.
                std::size_t end = i + 1;
                for (;;) {
                    while (end < to && a[end] != b[end]) ++end;
                    const std::size_t next = NextDifference(a, b, end, to);
                    if (next >= to || next - end >= kJoinGap) {
                        break;
                    }
                    end = next;
                }
                const Run run{static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(end - i),
                              static_cast<std::uint32_t>(pool.size()), static_cast<std::uint16_t>(p)};
                pool.insert(pool.end(), a + i, a + end);
                pool.insert(pool.end(), b + i, b + end);
                runs.push_back(run);
                i = NextDifference(a, b, end, to);
            }
        });
        if (differs && !changed) {
            // Bytes that differ only where no member lies change nothing; that takes comparing
            // the members, which a change found anywhere else makes needless.
            if (place.equal == nullptr) {
                changed = true;
            } else {
                padded.push_back(p);
            }
        }
    }
    for (std::size_t i = 0; i < padded.size() && !changed; ++i) {
        const Place& place = places[padded[i]];
        changed = !place.equal(BytesAt(before, place), BytesAt(after, place));
    }
    if (!changed) return false;
    step.runs.assign(runs.begin(), runs.end());
    step.pool.assign(pool.begin(), pool.end());
    step.texts.shrink_to_fit();
    // A rare large step (a school bought on the largest character) leaves no large buffer behind.
    if (pool.capacity() > kScratchKept) {
        runs = {};
        pool = {};
    }
    if (follow != nullptr) Apply(step, *follow, true);
    while (steps_.size() > done_) {
        stepBytes_ -= StepBytes(steps_.back());
        steps_.pop_back();
    }
    stepBytes_ += StepBytes(step);
    steps_.push_back(std::move(step));
    ++done_;
    Trim();
    return true;
}

void History::Trim() {
    // The step just recorded always stays, so Undo can take it back whatever its size.
    while (steps_.size() > 1 && MemoryBytes() > limit_) {
        stepBytes_ -= StepBytes(steps_.front());
        steps_.pop_front();
        --done_;
    }
}

const std::string& History::UndoName() const {
    static const std::string none;
    return CanUndo() ? steps_[done_ - 1].name : none;
}

const std::string& History::RedoName() const {
    static const std::string none;
    return CanRedo() ? steps_[done_].name : none;
}

void History::Apply(const Step& step, Character& character, bool forward) {
    const Places& places = PartPlaces();
    for (const Run& run : step.runs) {
        std::memcpy(BytesAt(character, places[run.part]) + run.offset,
                    step.pool.data() + run.at + (forward ? run.size : 0), run.size);
    }
    for (const TextChange& change : step.texts) {
        TextAt(character, places[change.part]) = forward ? change.after : change.before;
    }
}

void History::Restore(Character& copy, const Character& from, const Untouched& untouched) {
    for (const Place& place : PartPlaces()) {
        if (place.text) {
            std::string& text = TextAt(copy, place);
            const std::string& source = TextAt(from, place);
            if (text != source) text = source;
            continue;
        }
        char* const bytes = BytesAt(copy, place);
        const char* const source = BytesAt(from, place);
        OutsideUntouched(place.offset, place.size, untouched, [&](std::size_t begin, std::size_t end) {
            // Most of it is as it was: read, not written.
            if (!SameBytes(bytes + begin, source + begin, end - begin)) {
                std::memcpy(bytes + begin, source + begin, end - begin);
            }
        });
    }
}

bool History::Undo(Character& character) {
    if (!CanUndo()) return false;
    --done_;
    Apply(steps_[done_], character, false);
    return true;
}

bool History::Redo(Character& character) {
    if (!CanRedo()) return false;
    Apply(steps_[done_], character, true);
    ++done_;
    return true;
}

bool History::Undo(Character& character, Character& copy) {
    if (!CanUndo()) return false;
    --done_;
    Apply(steps_[done_], character, false);
    Apply(steps_[done_], copy, false);
    return true;
}

bool History::Redo(Character& character, Character& copy) {
    if (!CanRedo()) return false;
    Apply(steps_[done_], character, true);
    Apply(steps_[done_], copy, true);
    ++done_;
    return true;
}

void History::Clear() {
    steps_.clear();
    steps_.shrink_to_fit();
    done_ = 0;
    stepBytes_ = 0;
}

std::size_t History::StepBytes(const Step& step) {
    std::size_t bytes = sizeof(Step) + step.name.capacity() + step.runs.capacity() * sizeof(Run) +
                        step.pool.capacity() + step.texts.capacity() * sizeof(TextChange);
    for (const TextChange& change : step.texts) bytes += change.before.capacity() + change.after.capacity();
    return bytes;
}

std::size_t History::MemoryBytes() const { return sizeof(*this) + stepBytes_; }

}  // namespace corsavia
