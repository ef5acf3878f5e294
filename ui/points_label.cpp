/*
 * Fetches the tooltip text when Qt asks to show it, and tells the accessibility layer about the
 * balance when it changes.
 */
#include "ui/points_label.h"

#include <QAccessible>
#include <QEvent>

#include "ui/accessibility.h"

namespace corsavia {

PointsLabel::PointsLabel(QWidget* parent) : QLabel(parent) {
    InstallAccessibleInterfaces();
    setAccessibleName(QStringLiteral("Points left"));
}

void PointsLabel::SpeakPoints(int points) {
    // spoken_ lets the first call through even for 0, which points_ already holds.
    if (spoken_ && points == points_) return;
    spoken_ = true;
    points_ = points;
    setAccessibleDescription(PointsInWords(points));
    QAccessibleValueChangeEvent event(this, points);
    QAccessible::updateAccessibility(&event);
}

bool PointsLabel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && source_) setToolTip(source_());
    return QLabel::event(event);
}

}  // namespace corsavia
