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
#include <array>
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

// Whether anything drawn in `onDevice` (device pixels) can reach the window: a repaint of a few
// rows or buttons clips to them, and a band outside that clip would be drawn for nothing.
bool ReachesClip(const QPainter* painter, const QRect& onDevice) {
    const QPaintEngine* engine = painter->paintEngine();
    if (engine != nullptr) {
        const QRegion clip = engine->systemClip();
        if (!clip.isEmpty() && !clip.intersects(onDevice)) return false;
    }
    return !painter->hasClipping() ||
           painter->deviceTransform().mapRect(painter->clipBoundingRect()).toAlignedRect().intersects(onDevice);
}

// Calls draw(band) once per band of `whole`, clipped to it. Only for drawing that keeps the clip
// it is given.
template <typename Draw>
void InBands(QPainter* painter, const QRect& whole, Draw draw) {
    const int band = BandRows(painter);
    if (whole.height() <= band) {
        draw(whole);
        return;
    }
    const QTransform toDevice = painter->deviceTransform();
    for (int top = whole.top(); top <= whole.bottom(); top += band) {
        const QRect strip(whole.left(), top, whole.width(), band);
        if (!ReachesClip(painter, toDevice.mapRect(strip))) continue;
        painter->save();
        painter->setClipRect(strip, Qt::IntersectClip);
        draw(strip);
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

// The width of the frame picture's corners and edges.
constexpr int kFrameMargin = 6;

// Is every row (along x) or every column (along y) of `part` of the frame picture the same?
bool SameAlong(const QRect& part, bool alongX) {
    const auto pixel = [](int x, int y) { return kGroupBoxFramePixels[y * kGroupBoxFrameWidth + x]; };
    for (int y = part.top(); y <= part.bottom(); ++y) {
        for (int x = part.left(); x <= part.right(); ++x) {
            if (pixel(x, y) != (alongX ? pixel(part.left(), y) : pixel(x, part.top()))) return false;
        }
    }
    return true;
}

// Fusion draws the frame picture stretched over the box, its middle, which is most of the box's
// pixels, resampled through a scaling. When the middle is one colour, as in Qt's own picture,
// repeating it unscaled gives the same pixels, copied: the middle is drawn so, the top and bottom
// edges with their corners stretched as Fusion stretches them, at the same places and scales, and
// the sides repeated from a kept row of a stretched side.
const QPixmap& GroupBoxFrameMiddle() {
    static const QPixmap middle = [] {
        const int m = kFrameMargin;
        const QRect part(m, m, kGroupBoxFrameWidth - 2 * m, kGroupBoxFrameHeight - 2 * m);
        return part.isValid() && SameAlong(part, true) && SameAlong(part, false) ? GroupBoxFrame().copy(part)
                                                                                 : QPixmap();
    }();
    return middle;
}

// A side of the frame as Fusion's stretching leaves it. Each side of the picture is one colour
// down its length, and so is every stretched side, a little blended across by the resampling: a
// side is drawn stretched once, on a transparent picture, and one row of it kept, for each way
// of resampling. Null when the picture's sides are not so.
const QPixmap& GroupBoxFrameSide(bool right, bool smooth) {
    static const std::array<QPixmap, 4> sides = [] {
        std::array<QPixmap, 4> kept;
        const int m = kFrameMargin;
        const int w = kGroupBoxFrameWidth;
        const int h = kGroupBoxFrameHeight;
        const QRect parts[2] = {QRect(0, m, m, h - 2 * m), QRect(w - m, m, m, h - 2 * m)};
        if (!parts[0].isValid() || !SameAlong(parts[0], false) || !SameAlong(parts[1], false)) return kept;
        // Stretched as a box's side is, not copied as at the picture's own height.
        const int tall = 2 * (h - 2 * m) + 1;
        for (int i = 0; i < 4; ++i) {
            QImage picture(m, tall, QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::transparent);
            {
                QPainter onPicture(&picture);
                onPicture.setRenderHint(QPainter::SmoothPixmapTransform, i / 2 == 1);
                qDrawBorderPixmap(&onPicture, picture.rect(), QMargins(), GroupBoxFrame(), parts[i % 2], QMargins());
            }
            kept[i] = QPixmap::fromImage(picture.copy(0, tall / 2, m, 1));
        }
        return kept;
    }();
    return sides[(smooth ? 2 : 0) + (right ? 1 : 0)];
}

// Fusion's group box frame over `frame`, the same pixels as its stretched picture; only the parts
// that cross `band` (the painter is clipped to it).
void DrawGroupBoxFrame(QPainter* painter, const QRect& frame, const QRect& band) {
    const QPixmap& whole = GroupBoxFrame();
    const QPixmap& middle = GroupBoxFrameMiddle();
    const int m = kFrameMargin;
    if (middle.isNull() || frame.width() <= 2 * m || frame.height() <= 2 * m) {
        qDrawBorderPixmap(painter, frame, QMargins(m, m, m, m), whole);
        return;
    }
    const int w = whole.width();
    const int h = whole.height();
    const QMargins ends(m, 0, m, 0);
    const QMargins none;
    const QRect top(frame.left(), frame.top(), frame.width(), m);
    const QRect bottom(frame.left(), frame.bottom() - m + 1, frame.width(), m);
    const QRect left(frame.left(), frame.top() + m, m, frame.height() - 2 * m);
    const QRect right(frame.right() - m + 1, frame.top() + m, m, frame.height() - 2 * m);
    if (top.intersects(band)) qDrawBorderPixmap(painter, top, ends, whole, QRect(0, 0, w, m), ends);
    if (bottom.intersects(band)) qDrawBorderPixmap(painter, bottom, ends, whole, QRect(0, h - m, w, m), ends);
    const bool smooth = painter->testRenderHint(QPainter::SmoothPixmapTransform);
    const QPixmap& leftSide = GroupBoxFrameSide(false, smooth);
    const QPixmap& rightSide = GroupBoxFrameSide(true, smooth);
    // Only a side stretched longer than the picture's is resampled like the kept one.
    if (leftSide.isNull() || left.height() <= h - 2 * m) {
        if (left.intersects(band)) {
            qDrawBorderPixmap(painter, left, none, whole, QRect(0, m, m, h - 2 * m), none);
            qDrawBorderPixmap(painter, right, none, whole, QRect(w - m, m, m, h - 2 * m), none);
        }
    } else {
        if (const QRect part = left.intersected(band); !part.isEmpty()) painter->drawTiledPixmap(part, leftSide);
        if (const QRect part = right.intersected(band); !part.isEmpty()) painter->drawTiledPixmap(part, rightSide);
    }
    const QRect inside = QRect(left.topRight() + QPoint(1, 0), right.bottomLeft() - QPoint(1, 0)).intersected(band);
    if (!inside.isEmpty()) painter->drawTiledPixmap(inside, middle);
}

// The window's pixels under `rect` (logical), when the painter draws straight onto them with
// nothing that would make a copy of them differ from drawing in place: the backing store of a
// widget, moved by whole pixels only, opaque, blending over.
struct PixelsUnder {
    QImage* Target = nullptr;
    QRect OnDevice;
};

PixelsUnder FindPixelsUnder(QPainter* painter, const QRect& rect) {
    QPaintEngine* engine = painter->paintEngine();
    auto* target = engine != nullptr ? dynamic_cast<QImage*>(engine->paintDevice()) : nullptr;
    const QTransform toDevice = painter->deviceTransform();
    if (target == nullptr || toDevice.type() > QTransform::TxTranslate || target->devicePixelRatio() != 1.0 ||
        painter->opacity() != 1.0 || painter->compositionMode() != QPainter::CompositionMode_SourceOver) {
        return {};
    }
    return {target, toDevice.mapRect(rect).intersected(target->rect())};
}

// Puts `picture` back at `onDevice`, through the painter's clip, pixel for pixel.
void PutBack(QPainter* painter, const QRect& onDevice, const QImage& picture) {
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->drawImage(painter->deviceTransform().inverted().map(onDevice.topLeft()), picture);
    painter->restore();
}

}  // namespace

// A radio button's or check box's indicator is an anti-aliased drawing of a dozen shapes, the
// same for every button of a window in the same state: each is drawn once on a copy of the pixels
// under it, and kept with what it was drawn over and how. An indicator in the same state over the
// same pixels is then the kept picture, the very pixels the drawing would give.
bool BandedStyle::DrawKeptIndicator(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const {
    const PixelsUnder under = FindPixelsUnder(painter, option->rect);
    if (under.Target == nullptr || under.OnDevice.isEmpty() || under.OnDevice.width() > 64 ||
        under.OnDevice.height() > 64) {
        return false;
    }
    QImage copy = under.Target->copy(under.OnDevice);
    const QPoint offset = painter->deviceTransform().map(option->rect.topLeft()) - under.OnDevice.topLeft();
    QByteArray key;
    const qint64 facts[] = {element,
                            static_cast<qint64>(option->state),
                            option->direction,
                            option->rect.width(),
                            option->rect.height(),
                            offset.x(),
                            offset.y(),
                            static_cast<qint64>(option->palette.cacheKey()),
                            copy.width(),
                            copy.height(),
                            copy.format(),
                            painter->renderHints().toInt()};
    key.append(reinterpret_cast<const char*>(facts), sizeof facts);
    key.append(reinterpret_cast<const char*>(copy.constBits()), copy.sizeInBytes());
    if (const auto kept = kept_.constFind(key); kept != kept_.cend()) {
        PutBack(painter, under.OnDevice, *kept);
        return true;
    }
    {
        QPainter onCopy(&copy);
        onCopy.setRenderHints(painter->renderHints());
        onCopy.setFont(painter->font());
        onCopy.setTransform(painter->deviceTransform() *
                            QTransform::fromTranslate(-under.OnDevice.left(), -under.OnDevice.top()));
        QProxyStyle::drawPrimitive(element, option, &onCopy, widget);
    }
    // A few dozen states and backgrounds at most in practice; a bound all the same.
    if (kept_.size() >= 256) kept_.clear();
    kept_.insert(key, copy);
    PutBack(painter, under.OnDevice, copy);
    return true;
}

// Fusion draws a push button's panel as rounded rectangles shaded from top to bottom, on a picture
// as large as the button that it then puts on the screen. Past the few columns of each rounded
// end, every column of that picture is the same. A panel of the same height and state is drawn
// once on a narrow picture, transparent where Fusion leaves its picture transparent, and a wider
// one made of its left end, its middle column repeated and its right end: the very picture Fusion
// would have drawn, put on the screen as Fusion puts its own.
bool BandedStyle::DrawWidenedButton(const QStyleOption* option, QPainter* painter, const QWidget* widget) const {
    // The columns kept at each end: the rounded corners, their anti-aliasing and the outlines.
    constexpr int kEnd = 8;
    constexpr int kNarrow = 2 * kEnd + 1;
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    const qreal scale = painter->device() != nullptr ? painter->device()->devicePixelRatio() : 1.0;
    if (button == nullptr || (button->features & QStyleOptionButton::Flat) || scale != 1.0 ||
        painter->deviceTransform().type() > QTransform::TxTranslate ||
        painter->worldTransform().type() > QTransform::TxTranslate || option->rect.width() <= kNarrow ||
        option->rect.height() <= 0 || option->rect.height() > 256) {
        return false;
    }
    const qint64 facts[] = {
        static_cast<qint64>(option->state),    option->direction,     static_cast<qint64>(option->palette.cacheKey()),
        static_cast<qint64>(button->features), option->rect.height(), option->rect.width()};
    const QByteArray key(reinterpret_cast<const char*>(facts), sizeof facts);
    // The narrow one's key leaves the width out.
    const QByteArray narrowKey = key.left(static_cast<int>(sizeof facts - sizeof facts[0]));
    auto widened = widened_.constFind(key);
    if (widened == widened_.cend()) {
        auto narrow = narrow_.constFind(narrowKey);
        if (narrow == narrow_.cend()) {
            QImage picture(kNarrow, option->rect.height(), QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::transparent);
            QStyleOptionButton narrowOption = *button;
            narrowOption.rect = QRect(0, 0, kNarrow, option->rect.height());
            {
                QPainter onPicture(&picture);
                QProxyStyle::drawPrimitive(PE_PanelButtonCommand, &narrowOption, &onPicture, widget);
            }
            if (narrow_.size() >= 64) narrow_.clear();
            narrow = narrow_.insert(narrowKey, picture);
        }
        const QImage& from = *narrow;
        QImage picture(option->rect.size(), QImage::Format_ARGB32_Premultiplied);
        const int width = picture.width();
        for (int y = 0; y < picture.height(); ++y) {
            const auto* source = reinterpret_cast<const QRgb*>(from.constScanLine(y));
            auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
            std::copy(source, source + kEnd, row);
            std::fill(row + kEnd, row + width - kEnd, source[kEnd]);
            std::copy(source + kEnd + 1, source + kNarrow, row + width - kEnd);
        }
        // A window has a few sizes of buttons; a window resized at length makes many, hence the
        // bound, a few megabytes at most.
        if (widened_.size() >= 32) widened_.clear();
        widened = widened_.insert(key, picture);
    }
    painter->drawImage(option->rect.topLeft(), *widened);
    return true;
}

void BandedStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
    if ((element == PE_IndicatorRadioButton || element == PE_IndicatorCheckBox) &&
        DrawKeptIndicator(element, option, painter, widget)) {
        return;
    }
    if (element == PE_PanelButtonCommand && DrawWidenedButton(option, painter, widget)) return;
    if (element != PE_FrameGroupBox) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // Where Fusion puts the frame: below the title, or near the top of a box without one.
    int topMargin = kGroupBoxTopMargin;
    const auto* box = qobject_cast<const QGroupBox*>(widget);
    if (!box || box->isCheckable() || !box->title().isEmpty()) {
        topMargin +=
            std::max(proxy()->pixelMetric(PM_ExclusiveIndicatorHeight, option, widget), option->fontMetrics.height());
    }
    const QRect frame = option->rect.adjusted(0, topMargin, 0, 0);
    InBands(painter, frame, [&](const QRect& band) { DrawGroupBoxFrame(painter, frame, band); });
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
        painter->compositionMode() != QPainter::CompositionMode_SourceOver || option->rect.height() <= band) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // Across a horizontal bar the bands would cut its rounded ends, whose edge pixels then come
    // out a shade different: those few, low bars are drawn whole.
    const QRect onDevice = toDevice.mapRect(option->rect).intersected(target->rect());
    for (int top = onDevice.top(); top <= onDevice.bottom(); top += band) {
        const QRect strip(onDevice.left(), top, onDevice.width(), std::min(band, onDevice.bottom() - top + 1));
        if (!ReachesClip(painter, strip)) continue;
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

QRect BandedStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                                  const QWidget* widget) const {
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || box == nullptr || widget == nullptr) {
        return QProxyStyle::subControlRect(control, option, part, widget);
    }
    // What Fusion's measure reads: the box's rectangle and look, its title, and the font.
    const QFontMetrics& metrics = box->fontMetrics;
    const qint64 facts[] = {part,
                            box->rect.x(),
                            box->rect.y(),
                            box->rect.width(),
                            box->rect.height(),
                            box->direction,
                            static_cast<qint64>(box->state),
                            static_cast<qint64>(box->features),
                            static_cast<qint64>(box->subControls),
                            static_cast<qint64>(box->textAlignment),
                            box->lineWidth,
                            box->midLineWidth,
                            metrics.height(),
                            metrics.ascent(),
                            metrics.leading(),
                            metrics.averageCharWidth()};
    QByteArray key(reinterpret_cast<const char*>(facts), sizeof facts);
    key.append(widget->font().key().toUtf8());
    key.append('\0');
    key.append(box->text.toUtf8());
    if (const auto kept = groupBoxParts_.constFind(key); kept != groupBoxParts_.cend()) return *kept;
    const QRect measured = QProxyStyle::subControlRect(control, option, part, widget);
    if (groupBoxParts_.size() >= 256) groupBoxParts_.clear();
    groupBoxParts_.insert(key, measured);
    return measured;
}

void UseProgramStyle() { QApplication::setStyle(new BandedStyle); }

}  // namespace corsavia
