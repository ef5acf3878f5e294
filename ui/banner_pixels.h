#pragma once
// The start-up window's banner, compiled in as ready pixels (0xffRRGGBB, row after row) by
// tools/embed_banner.cpp from ui/banner.png: the window shows it without decoding any picture.

#include <cstdint>

namespace corsavia {

extern const int kBannerWidth;
extern const int kBannerHeight;
extern const std::uint32_t kBannerPixels[];

}  // namespace corsavia
