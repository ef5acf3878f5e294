#pragma once
// Pictures compiled into the program as ready pixels (0xAARRGGBB, row after row) by
// tools/embed_banner.cpp at build time, so that the start-up window decodes no picture file:
// the start-up banner (from ui/banner.png), the window icon (the installed 64x64 icon) and the
// frame Fusion draws around a group box (from Qt's own fusion_groupbox.png).

#include <QIcon>
#include <QImage>

#include <cstdint>

namespace corsavia {

extern const int kBannerWidth;
extern const int kBannerHeight;
extern const std::uint32_t kBannerPixels[];

extern const int kWindowIconWidth;
extern const int kWindowIconHeight;
extern const std::uint32_t kWindowIconPixels[];

extern const int kGroupBoxFrameWidth;
extern const int kGroupBoxFrameHeight;
extern const std::uint32_t kGroupBoxFramePixels[];

// A view of compiled pixels, without a copy.
inline QImage CompiledPicture(const std::uint32_t* pixels, int width, int height, QImage::Format format) {
    return QImage(reinterpret_cast<const uchar*>(pixels), width, height, width * 4, format);
}

// The program's icon for its windows, from the compiled pixels: no picture file is read for it,
// so no image-format plugin is loaded at start-up.
QIcon WindowIcon();

}  // namespace corsavia
