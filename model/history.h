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

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "model/character.h"

namespace corsavia {

inline constexpr std::size_t kHistoryByteLimit = std::size_t{64} << 20;

class History {
public:
    explicit History(std::size_t byteLimit = kHistoryByteLimit) : limit_(byteLimit) {}

    // Records the step that took the character from `before` to `after` under `name` ("buy skill
    // Courtesy"). Nothing is recorded, and false returned, when the two are equal: that action was
    // no step. A new step discards the steps that could have been redone.
    bool Record(const Character& before, const Character& after, std::string name);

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

    static void Apply(const Step& step, Character& character, bool forward);
    static std::size_t StepBytes(const Step& step);
    // Lets the oldest steps go while the history weighs more than its limit.
    void Trim();

    std::deque<Step> steps_;
    std::size_t done_ = 0;
    // What the steps' own buffers take, kept as they come and go.
    std::size_t stepBytes_ = 0;
    std::size_t limit_;
};

}  // namespace corsavia
