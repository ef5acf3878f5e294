#include "ui/banded_style.h"

#include <QApplication>
#include <QGroupBox>
#include <QPaintDevice>
#include <QPainter>
#include <QPaintEngine>
#include <QPixmap>
#include <QStyleOption>
#include <qdrawutil.h>

#include <algorithm>
#include <cmath>

#include "ui/compiled_pictures.h"

namespace corsavia {

namespace {

// Up to 95 spans (runs of pixels on one row) make one task of the engine's split, which then
// stays on this thread. Fusion's shaded shapes and its stretched frame picture give up to three
// spans a row, and a paint clipped to several rectangles splits each row once more for each.
int BandRows(const QPainter* painter) {
    constexpr int kSpans = 90;
    constexpr int kSpansPerRow = 3;
    const qreal scale = painter->device() != nullptr ? painter->device()->devicePixelRatio() : 1.0;
    const QPaintEngine* engine = painter->paintEngine();
    const int clipRects = engine != nullptr ? std::max(1, engine->systemClip().rectCount()) : 1;
    return std::max(4, static_cast<int>(std::floor(kSpans / (kSpansPerRow * clipRects) / std::max<qreal>(scale, 1.0))));
}

// Calls draw() once per band of `whole`, clipped to it. Only for drawing that keeps the clip it
// is given.
template <typename Draw>
void InBands(QPainter* painter, const QRect& whole, Draw draw) {
    const int band = BandRows(painter);
    if (whole.height() <= band) {
        draw();
        return;
    }
    for (int top = whole.top(); top <= whole.bottom(); top += band) {
        painter->save();
        painter->setClipRect(QRect(whole.left(), top, whole.width(), band), Qt::IntersectClip);
        draw();
        painter->restore();
    }
}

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
    InBands(painter, frame, [&] { qDrawBorderPixmap(painter, frame, QMargins(6, 6, 6, 6), GroupBoxFrame()); });
}

void BandedStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                     const QWidget* widget) const {
    // Fusion sets clips of its own while it draws a scroll bar, so a clip cannot cut it into bands.
    // Each band is drawn instead on a copy of the pixels under it, a picture as low as the band,
    // and the copy put back: the same drawing on the same pixels.
    // A widget paints through its window's backing store, which the engine knows.
    QPaintEngine* engine = painter->paintEngine();
    auto* target = engine != nullptr ? dynamic_cast<QImage*>(engine->paintDevice()) : nullptr;
    const QTransform toDevice = painter->deviceTransform();
    const int band = BandRows(painter);
    if (control != CC_ScrollBar || target == nullptr || toDevice.type() > QTransform::TxTranslate ||
        target->devicePixelRatio() != 1.0 || painter->opacity() != 1.0 ||
        painter->compositionMode() != QPainter::CompositionMode_SourceOver ||
        option->rect.height() <= band) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // Across a horizontal bar the bands would cut its rounded ends, whose edge pixels then come
    // out a shade different: those few, low bars are drawn whole.
    const QRect onDevice = toDevice.mapRect(option->rect).intersected(target->rect());
    for (int top = onDevice.top(); top <= onDevice.bottom(); top += band) {
        const QRect strip(onDevice.left(), top, onDevice.width(), std::min(band, onDevice.bottom() - top + 1));
        QImage copy = target->copy(strip);
        {
            QPainter onCopy(&copy);
            onCopy.setRenderHints(painter->renderHints());
            onCopy.setFont(painter->font());
            onCopy.setTransform(toDevice * QTransform::fromTranslate(-strip.left(), -strip.top()));
            QProxyStyle::drawComplexControl(control, option, &onCopy, widget);
        }
        painter->save();
        painter->setCompositionMode(QPainter::CompositionMode_Source);
        painter->drawImage(toDevice.inverted().map(strip.topLeft()), copy);
        painter->restore();
    }
}

void UseProgramStyle() { QApplication::setStyle(new BandedStyle); }

}  // namespace corsavia
