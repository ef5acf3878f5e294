/*
 * Plays the user's part for the rules: PickKnacks feeds queued names to the picker, which carries
 * the picks back to its caller, while a separate record of the opening is kept for later
 * inspection.
 */
#include "rules/scripted_host.h"

#include "model/text.h"
#include "rules/knack_picker.h"

namespace corsavia {

ScriptedHost::ScriptedHost(std::vector<std::string> picks) { QueuePicks(picks); }

void ScriptedHost::QueuePicks(const std::vector<std::string>& picks) {
    picks_.insert(picks_.end(), picks.begin(), picks.end());
}

void ScriptedHost::ShowMessage(const std::string& text) { messages_.push_back(text); }

void ScriptedHost::PickKnacks(KnackPicker& picker) {
    PickerOpening opening;
    opening.Count = picker.Count();
    opening.Lines = picker.Lines();
    opening.Instructions.push_back(picker.Instruction());
    while (!picker.Done()) {
        if (picks_.empty()) {
            opening.ClosedEarly = true;
            break;
        }
        // Copied, because pop_front destroys the element front refers to.
        const std::string name = picks_.front();
        picks_.pop_front();
        // Compared untrimmed, so "/ " is looked up as a knack name instead.
        if (name == kClosePicker) {
            opening.ClosedEarly = true;
            break;
        }
        int line = -1;
        for (std::size_t i = 0; i < opening.Lines.size(); ++i) {
            if (TrimBlanks(opening.Lines[i]) == TrimBlanks(name)) {
                line = static_cast<int>(i);
                break;
            }
        }
        // A refused name is used up without counting as a pick: with Count 1 and "X", "Y" queued,
        // Y is still tried when X is not offered.
        if (line < 0 || !picker.Pick(line)) {
            opening.Refused.push_back(name);
            continue;
        }
        if (!picker.Done()) opening.Instructions.push_back(picker.Instruction());
    }
    opening.Picked = picker.NbKnackSelected();
    openings_.push_back(std::move(opening));
}

void ScriptedHost::ClearRecords() {
    messages_.clear();
    openings_.clear();
}

}  // namespace corsavia
