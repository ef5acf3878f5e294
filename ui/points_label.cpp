#include "ui/points_label.h"

#include <QEvent>

namespace corsavia {

bool PointsLabel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && source_) setToolTip(source_());
    return QLabel::event(event);
}

}  // namespace corsavia
