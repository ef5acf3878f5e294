#include "model/history.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

namespace corsavia {

namespace {

// One part of the character: a block of plain bytes (a table, a scalar) or a text.
struct Part {
    char* bytes = nullptr;
    std::size_t size = 0;
    std::string* text = nullptr;
    // For a block whose bytes may differ where its members do not (the padding between them):
    // its members compared, as the character's operator== compares them. Null when equal bytes
    // and equal members are the same thing.
    bool (*equal)(const char*, const char*) = nullptr;
};

// Every member of the character. A member added to CharacterState or Character must be listed
// here, or Undo would leave it as it stands.
constexpr std::size_t kPlainMembers = 23;
constexpr std::size_t kLanguageParts = kLanguageCapacity * 5;
constexpr std::size_t kTexts = 3;
constexpr std::size_t kParts = kPlainMembers + kLanguageParts + kTexts;
using Parts = std::array<Part, kParts>;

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

Part Text(std::string& text) { return Part{nullptr, 0, &text}; }

Parts PartsOf(Character& c) {
    CharacterState& s = c.State;
    Parts parts{Plain(s.NationTab),    Plain(s.NationUpper),    Plain(s.SkillTab),    Plain(s.SkillUpper),
                Plain(s.KnackTab),     Plain(s.KnackCount),     Plain(s.SchoolTab),   Plain(s.SchoolUpper),
                Plain(s.AdvantageTab), Plain(s.AdvantageUpper), Plain(s.VertusTab),   Plain(s.TraversTab),
                Plain(s.CaracValue),   Plain(s.CaracMax),       Plain(s.CaracMin),    Plain(s.Points),
                Plain(s.NationIndex),  Plain(s.IsPC),           Plain(s.RankMax),     Plain(s.MagieBlood),
                Plain(s.ArcaneChosen), Plain(s.ArcaneIndex),    Plain(s.ArcanePoints)};
    std::size_t n = kPlainMembers;
    for (LanguageRec& lang : s.LanguageTab) {
        parts[n++] = Text(lang.Name);
        parts[n++] = Plain(lang.Cost);
        parts[n++] = Plain(lang.Known);
        parts[n++] = Plain(lang.ReadWrite);
        parts[n++] = Plain(lang.LinguistCut);
    }
    parts[n++] = Text(c.Name);
    parts[n++] = Text(c.Player);
    parts[n++] = Text(c.Arcane);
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

// Calls `window(from, to)` for each stretch [from, to) of a part's bytes, at `at` in the
// character and `size` long, that lies outside the untouched stretches.
template <typename Window>
void OutsideUntouched(std::size_t at, std::size_t size, const Untouched& untouched, Window&& window) {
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

std::size_t OffsetIn(const Character& character, const char* bytes) {
    return static_cast<std::size_t>(bytes - reinterpret_cast<const char*>(&character));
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
        bool differs = false;
        OutsideUntouched(OffsetIn(before, a), size, untouched, [&](std::size_t from, std::size_t to) {
            std::size_t i = NextDifference(a, b, from, to);
            differs = differs || i < to;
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
                              static_cast<std::uint32_t>(step.pool.size()), static_cast<std::uint16_t>(p)};
                step.pool.insert(step.pool.end(), a + i, a + end);
                step.pool.insert(step.pool.end(), b + i, b + end);
                step.runs.push_back(run);
                i = NextDifference(a, b, end, to);
            }
        });
        if (differs && !changed) changed = was[p].equal == nullptr || !was[p].equal(a, b);
    }
    if (!changed) return false;
    if (follow != nullptr) Apply(step, *follow, true);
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

void History::Restore(Character& copy, const Character& from, const Untouched& untouched) {
    const Parts to = PartsOf(copy);
    const Parts was = PartsOf(const_cast<Character&>(from));
    for (std::size_t p = 0; p < kParts; ++p) {
        if (to[p].text != nullptr) {
            if (*to[p].text != *was[p].text) *to[p].text = *was[p].text;
            continue;
        }
        char* const bytes = to[p].bytes;
        const char* const source = was[p].bytes;
        OutsideUntouched(OffsetIn(copy, bytes), to[p].size, untouched, [&](std::size_t begin, std::size_t end) {
            std::memcpy(bytes + begin, source + begin, end - begin);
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
