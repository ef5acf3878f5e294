#pragma once
// How a rule asks the user something in the middle of an operation. The windows answer with
// modal dialogs; the tests and the command-line tool answer from a script.

#include <string>

namespace corsavia {

class KnackPicker;

class Host {
public:
    virtual ~Host() = default;
    // A message box with an OK button and the application's title; returns when it is closed.
    virtual void ShowMessage(const std::string& text) = 0;
    // Shows the knack picker modally and returns when it is done or closed by the user. The host
    // takes picks with picker.Pick(line); the picker knows when its count is reached.
    virtual void PickKnacks(KnackPicker& picker) = 0;
};

}  // namespace corsavia
