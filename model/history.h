#pragma once
// The undo history of the character on the sheet. A step is one action after
// which the character differs from before it; the history keeps of it only what changed (runs of
// changed bytes in the tables and scalars, and the texts that changed, each before and after), so
// a thousand steps on the largest character weigh a few megabytes at most. The history is bound
// in bytes, not in steps: past kHistoryByteLimit the oldest steps go, which no person clicking
// ever reaches but a script of a million lines does. Undo writes the
// "before" side back over the character and Redo the "after" side, which gives the character
// back exactly, and so byte for byte in its save file.
//
// The history works on the character it was given: Undo and Redo expect the character as the
// history last left it (after the last step recorded, undone or redone). Texts the user edits
// between steps (the name and player boxes) are not in any step and stay as they are.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "model/character.h"

namespace corsavia {

inline constexpr std::size_t kHistoryByteLimit = std::size_t{64} << 20;

// Stretches of a character's bytes that a step is known to leave as they are, so that finding
// the step need not compare them: each an offset from the start of the Character value and a
// size, in increasing order, none overlapping another. Texts are always compared.
class Untouched {
public:
    static constexpr std::size_t kCapacity = 8;
    struct Span {
        std::size_t offset;
        std::size_t size;
    };

    // The elements of `table`, one of `character`'s plain tables, before `first` and from `last`
    // on: what a step that writes only elements first..last-1 leaves. Tables are added in the
    // order of their members.
    template <typename T, std::size_t N>
    void AddAllBut(const Character& character, const std::array<T, N>& table, std::size_t first, std::size_t last) {
        // Rows outside the table: the whole table may change, as far as this says.
        if (first > last || last > N) return;
        const std::size_t at = reinterpret_cast<const char*>(table.data()) - reinterpret_cast<const char*>(&character);
        if (first > 0) AddBytes(at, first * sizeof(T));
        if (last < N) AddBytes(at + last * sizeof(T), (N - last) * sizeof(T));
    }

    std::size_t Count() const { return count_; }
    const Span& operator[](std::size_t i) const { return spans_[i]; }

private:
    // Adds in increasing order; past the capacity a span is left out, which only costs comparing it.
    void AddBytes(std::size_t offset, std::size_t size) {
        if (size == 0 || count_ == kCapacity) return;
        if (count_ > 0 && offset < spans_[count_ - 1].offset + spans_[count_ - 1].size) return;
        spans_[count_++] = Span{offset, size};
    }

    std::array<Span, kCapacity> spans_{};
    std::size_t count_ = 0;
};

class History {
public:
    explicit History(std::size_t byteLimit = kHistoryByteLimit) : limit_(byteLimit) {}

    // Records the step that took the character from `before` to `after` under `name` ("buy skill
    // Courtesy"). Nothing is recorded, and false returned, when the two are equal: that action was
    // no step. A new step discards the steps that could have been redone.
    bool Record(const Character& before, const Character& after, std::string name);
    // The same for a caller that keeps `before` as a copy of the character between steps and knows
    // what the step left untouched: compares only the rest, and on a step recorded brings `before`
    // up to `after` byte for byte with the bytes the step changed, so the copy needs no copying.
    // The untouched stretches must be equal in the two; on false `before` is as it was.
    bool Advance(Character& before, const Character& after, std::string name, const Untouched& untouched);

    bool CanUndo() const { return done_ > 0; }
    bool CanRedo() const { return done_ < steps_.size(); }
    // The name of the step Undo would take back and of the one Redo would put back; empty when
    // there is none.
    const std::string& UndoName() const;
    const std::string& RedoName() const;

    // Puts `character` back as it was before the last step done, or as it was after the next step
    // undone. False, and nothing changed, when there is nothing to undo or redo.
    bool Undo(Character& character);
    bool Redo(Character& character);
    // The same on the character and on a copy of it kept equal to it byte for byte.
    bool Undo(Character& character, Character& copy);
    bool Redo(Character& character, Character& copy);

    // Writes `from`'s bytes and texts back over `copy` everywhere but the untouched stretches,
    // which must be equal in the two already: `copy` is then equal to `from` byte for byte.
    static void Restore(Character& copy, const Character& from, const Untouched& untouched);

    // A fresh history (New, Load).
    void Clear();

    // Steps held, done and undone, and the memory they take (heap included). The memory stays
    // within the limit, except for a single step larger than it, which is kept alone.
    std::size_t Size() const { return steps_.size(); }
    std::size_t MemoryBytes() const;
    std::size_t ByteLimit() const { return limit_; }

private:
    // A run of bytes of one part of the character; its "before" bytes are at `at` in the step's
    // pool and its "after" bytes right behind them.
    struct Run {
        std::uint32_t offset;
        std::uint32_t size;
        std::uint32_t at;
        std::uint16_t part;
    };
    struct TextChange {
        std::uint16_t part;
        std::string before;
        std::string after;
    };
    struct Step {
        std::string name;
        std::vector<Run> runs;
        std::vector<char> pool;
        std::vector<TextChange> texts;
    };

    bool Keep(const Character& before, const Character& after, std::string name, const Untouched& untouched,
              Character* follow);
    static void Apply(const Step& step, Character& character, bool forward);
    static std::size_t StepBytes(const Step& step);
    // Lets the oldest steps go while the history weighs more than its limit.
    void Trim();

    std::deque<Step> steps_;
    // Where Record gathers a step's runs before the step takes them.
    std::vector<Run> runs_;
    std::vector<char> pool_;
    std::size_t done_ = 0;
    // What the steps' own buffers take, kept as they come and go.
    std::size_t stepBytes_ = 0;
    std::size_t limit_;
};

}  // namespace corsavia
