#pragma once
// The program's style: Fusion, with the frame of a group box drawn from compiled pixels and in
// bands. Fusion loads that frame as a picture file at the first group box painted, which starts
// the image reader and its plugins (more than the rest of the start-up window's paint), and
// stretches it over the box's whole height in one blend. Qt 6.4's raster engine hands every blend
// of more than about 95 rows to the global thread pool and waits for it, so the first such paint
// starts threads, and each later one hands work to other CPUs and back, which on a busy machine
// costs more than the paint. The same picture, clipped to lower bands, lands on the same pixels
// from this thread alone.

#include <QProxyStyle>

namespace corsavia {

class BandedStyle final : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

}  // namespace corsavia
