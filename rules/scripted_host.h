#pragma once
// A host that answers from a script instead of a screen, for the tests and the command-line
// tool. Messages are recorded. Each opening of the knack picker takes knack names from the front
// of one queue, shared by every opening, until the picker's count is reached; it closes early,
// as a user closing the window would, when the queue is empty or on the entry "/" (which it
// consumes). A name is matched against the offered lines after trimming.

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "rules/host.h"

namespace corsavia {

class ScriptedHost final : public Host {
public:
    static constexpr const char* kClosePicker = "/";

    // What one opening of the picker offered and what became of the script's answers.
    struct PickerOpening {
        int Count = 0;
        std::vector<std::string> Lines;
        // The instruction as shown at opening and after each pick that did not close it.
        std::vector<std::string> Instructions;
        // Script names taken but not picked: not offered, or already picked in this opening.
        std::vector<std::string> Refused;
        int Picked = 0;
        bool ClosedEarly = false;
    };

    ScriptedHost() = default;
    explicit ScriptedHost(std::vector<std::string> picks);

    // Appends to the queue of answers for the coming pickers.
    void QueuePicks(const std::vector<std::string>& picks);
    std::size_t PendingPicks() const { return picks_.size(); }

    void ShowMessage(const std::string& text) override;
    void PickKnacks(KnackPicker& picker) override;

    const std::vector<std::string>& Messages() const { return messages_; }
    const std::vector<PickerOpening>& Openings() const { return openings_; }
    // Forgets what was recorded; the queue stays.
    void ClearRecords();

private:
    std::deque<std::string> picks_;
    std::vector<std::string> messages_;
    std::vector<PickerOpening> openings_;
};

}  // namespace corsavia
