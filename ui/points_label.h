#pragma once
// The sheet's points display: a label whose tooltip is the points breakdown. The breakdown walks
// the whole character, and the balance moves many times in one click, so the tooltip is asked for
// when it is about to show rather than at every move; it always shows the character as it is.
// A screen reader hears it as "Points left" with the balance as its value and its state in words
// ("none left", "overspent by 15"), told once per click from the sheet's refresh.

#include <functional>

#include <QLabel>

namespace corsavia {

class PointsLabel final : public QLabel {
    Q_OBJECT
public:
    explicit PointsLabel(QWidget* parent = nullptr);
    void SetTooltipSource(std::function<QString()> source) { source_ = std::move(source); }

    // The balance the screen reader is told; a change is announced.
    void SpeakPoints(int points);
    int Points() const { return points_; }

protected:
    bool event(QEvent* event) override;

private:
    std::function<QString()> source_;
    int points_ = 0;
    bool spoken_ = false;
};

}  // namespace corsavia
