#pragma once
// The windowed answer to what a rule asks in the middle of an operation: its messages become
// message boxes with the application's title, its knack choice the modal knack picker.

#include <QPointer>
#include <QWidget>

#include "rules/host.h"

namespace corsavia {

class QtHost final : public Host {
public:
    // Dialogs open over `parent`, the window whose command runs the rule; once that window has
    // gone, nothing more is asked or shown.
    explicit QtHost(QWidget* parent) : parent_(parent) {}
    bool WindowGone() const { return parent_.isNull(); }
    void ShowMessage(const std::string& text) override;
    void PickKnacks(KnackPicker& picker) override;

private:
    QPointer<QWidget> parent_;
};

}  // namespace corsavia
