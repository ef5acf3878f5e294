#include "ui/banded_style.h"

#include <QGroupBox>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>
#include <qdrawutil.h>

#include <algorithm>
#include <cmath>

#include "ui/compiled_pictures.h"

namespace corsavia {

namespace {

// Fusion's space between a group box's title and its frame.
constexpr int kGroupBoxTopMargin = 3;

const QPixmap& GroupBoxFrame() {
    static const QPixmap frame = QPixmap::fromImage(
        CompiledPicture(kGroupBoxFramePixels, kGroupBoxFrameWidth, kGroupBoxFrameHeight, QImage::Format_ARGB32));
    return frame;
}

}  // namespace

void BandedStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
    if (element != PE_FrameGroupBox) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // Where Fusion puts the frame: below the title, or near the top of a box without one.
    int topMargin = kGroupBoxTopMargin;
    const auto* box = qobject_cast<const QGroupBox*>(widget);
    if (!box || box->isCheckable() || !box->title().isEmpty()) {
        topMargin += std::max(proxy()->pixelMetric(PM_ExclusiveIndicatorHeight, option, widget),
                              option->fontMetrics.height());
    }
    const QRect frame = option->rect.adjusted(0, topMargin, 0, 0);
    // Up to 95 device rows make one task of the engine's split, which then stays on this thread.
    const qreal scale = painter->device() != nullptr ? painter->device()->devicePixelRatio() : 1.0;
    const int band = std::max(8, static_cast<int>(std::floor(90 / std::max<qreal>(scale, 1.0))));
    if (frame.height() <= band) {
        qDrawBorderPixmap(painter, frame, QMargins(6, 6, 6, 6), GroupBoxFrame());
        return;
    }
    for (int top = frame.top(); top <= frame.bottom(); top += band) {
        painter->save();
        painter->setClipRect(QRect(frame.left(), top, frame.width(), band), Qt::IntersectClip);
        qDrawBorderPixmap(painter, frame, QMargins(6, 6, 6, 6), GroupBoxFrame());
        painter->restore();
    }
}

}  // namespace corsavia
