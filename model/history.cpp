#include "model/history.h"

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

// Equal bytes shorter than this between two changed runs cost less kept than a second run.
constexpr std::size_t kJoinGap = sizeof(std::uint32_t) * 4;
constexpr std::size_t kChunk = 64;

// The first byte from `from` on that differs, or `size`.
std::size_t NextDifference(const char* a, const char* b, std::size_t from, std::size_t size) {
    // Most parts are untouched by a step: one comparison of the whole rest settles them.
    if (from >= size || std::memcmp(a + from, b + from, size - from) == 0) return size;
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

}  // namespace

bool History::Record(const Character& before, const Character& after, std::string name) {
    // One pass over the bytes finds the runs; the two characters are equal exactly when no text
    // changed and no part with a run differs member by member (a run may lie in padding only).
    bool changed = false;
    // The parts are only read here; PartsOf takes a character it may write for Apply.
    const Parts was = PartsOf(const_cast<Character&>(before));
    const Parts is = PartsOf(const_cast<Character&>(after));
    Step step;
    step.name = std::move(name);
    for (std::size_t p = 0; p < kParts; ++p) {
        if (was[p].text != nullptr) {
            if (*was[p].text != *is[p].text) {
                changed = true;
                step.texts.push_back(TextChange{static_cast<std::uint16_t>(p), *was[p].text, *is[p].text});
            }
            continue;
        }
        const char* a = was[p].bytes;
        const char* b = is[p].bytes;
        const std::size_t size = was[p].size;
        std::size_t i = NextDifference(a, b, 0, size);
        if (i < size && !changed) changed = was[p].equal == nullptr || !was[p].equal(a, b);
        while (i < size) {
            // Extend the run over differing bytes and over short equal gaps between them.
            std::size_t end = i + 1;
            for (;;) {
                while (end < size && a[end] != b[end]) ++end;
                const std::size_t next = NextDifference(a, b, end, size);
                if (next >= size || next - end >= kJoinGap) {
                    break;
                }
                end = next;
            }
            const Run run{static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(end - i),
                          static_cast<std::uint32_t>(step.pool.size()), static_cast<std::uint16_t>(p)};
            step.pool.insert(step.pool.end(), a + i, a + end);
            step.pool.insert(step.pool.end(), b + i, b + end);
            step.runs.push_back(run);
            i = NextDifference(a, b, end, size);
        }
    }
    if (!changed) return false;
    step.runs.shrink_to_fit();
    step.pool.shrink_to_fit();
    step.texts.shrink_to_fit();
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
    const Parts parts = PartsOf(character);
    for (const Run& run : step.runs) {
        std::memcpy(parts[run.part].bytes + run.offset, step.pool.data() + run.at + (forward ? run.size : 0), run.size);
    }
    for (const TextChange& change : step.texts) *parts[change.part].text = forward ? change.after : change.before;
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
