#pragma once
// Pixel comparisons for the tests that hold a drawing to another.

#include <QImage>

namespace corsavia::testing {

// How many pixels of two pictures differ; -1 when their sizes do.
inline int Differing(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y);
    }
    return differing;
}

}  // namespace corsavia::testing
