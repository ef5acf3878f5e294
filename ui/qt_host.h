#pragma once
// The windowed answer to what a rule asks in the middle of an operation: its messages become
// message boxes with the application's title, its knack choice the modal knack picker.

#include "rules/host.h"

class QWidget;

namespace corsavia {

class QtHost final : public Host {
public:
    // Dialogs open over `parent`, the window whose command runs the rule.
    explicit QtHost(QWidget* parent) : parent_(parent) {}
    void ShowMessage(const std::string& text) override;
    void PickKnacks(KnackPicker& picker) override;

private:
    QWidget* parent_;
};

}  // namespace corsavia
