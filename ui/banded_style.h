#pragma once
// The program's style: Fusion, with group box frames drawn from compiled pixels and in bands.
// Fusion loads that frame as a picture file at the first group box painted, which starts the image
// reader and its plugins, and stretches it over the box's whole height in one blend. Qt 6.4's
// raster engine hands every blend of more than about 95 spans to the global thread pool and waits
// for it, so the first such paint starts threads, and each later one hands work to other CPUs and
// back, which on a busy machine costs more than the paint: the first paint of every window and
// many of the sheet's clicks repaint such frames. The same picture, clipped to lower bands, lands
// on the same pixels from this thread alone. Scroll bars, shaded along their whole length, are
// drawn band by band too, each on a copy of the pixels under it. Radio button and check box
// indicators, drawn alike many times over, are drawn once per state and background and kept, and
// so are the parts of a group box, which Fusion measures from its title's text at every paint.
// Push buttons of one height and state differ only in the length of their straight middle: each
// is made from one narrow button's pixels, its middle column repeated.

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QProxyStyle>

namespace corsavia {

class BandedStyle final : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget = nullptr) const override;

private:
    bool DrawKeptIndicator(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                           const QWidget* widget) const;
    bool DrawWidenedButton(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    // Each indicator drawn: what it was drawn over and how, and the pixels that came of it.
    mutable QHash<QByteArray, QImage> kept_;
    // Each group box part measured: the box, its title and font, and where the part lies.
    mutable QHash<QByteArray, QRect> groupBoxParts_;
    // The narrow buttons drawn, by state, palette and height; and the buttons made from them.
    mutable QHash<QByteArray, QImage> narrow_;
    mutable QHash<QByteArray, QImage> widened_;
};

// Makes BandedStyle the application's style; before the first window.
void UseProgramStyle();

}  // namespace corsavia
