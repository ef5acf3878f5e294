#pragma once
// Pictures compiled into the program as ready pixels (0xAARRGGBB, row after row) by
// tools/embed_banner.cpp at build time, so that the start-up window decodes no picture file:
// the start-up banner (from ui/banner.png) and the frame Fusion draws around a group box (from
// Qt's own fusion_groupbox.png).

#include <QImage>

#include <cstdint>

namespace corsavia {

extern const int kBannerWidth;
extern const int kBannerHeight;
extern const std::uint32_t kBannerPixels[];

extern const int kGroupBoxFrameWidth;
extern const int kGroupBoxFrameHeight;
extern const std::uint32_t kGroupBoxFramePixels[];

// A view of compiled pixels, without a copy.
inline QImage CompiledPicture(const std::uint32_t* pixels, int width, int height, QImage::Format format) {
    return QImage(reinterpret_cast<const uchar*>(pixels), width, height, width * 4, format);
}

}  // namespace corsavia
