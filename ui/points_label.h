#pragma once
// The sheet's points display: a label whose tooltip is the points breakdown. The breakdown walks
// the whole character, and the balance moves many times in one click, so the tooltip is asked for
// when it is about to show rather than at every move; it always shows the character as it is.

#include <functional>

#include <QLabel>

namespace corsavia {

class PointsLabel final : public QLabel {
public:
    explicit PointsLabel(QWidget* parent = nullptr) : QLabel(parent) {}
    void SetTooltipSource(std::function<QString()> source) { source_ = std::move(source); }

protected:
    bool event(QEvent* event) override;

private:
    std::function<QString()> source_;
};

}  // namespace corsavia
