// Build-time tool: turns the start-up window's banner into C++ source holding its pixels, ready
// for a QImage, so that the program decodes no picture when it starts (libpng, zlib and the image
// plugins cost more than the rest of the start-up window).
//
// Usage: embed_banner BANNER.png OUT.cpp

#include <QGuiApplication>
#include <QImage>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: embed_banner BANNER.png OUT.cpp\n");
        return 2;
    }
    const QImage banner = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    if (banner.isNull()) {
        std::fprintf(stderr, "embed_banner: cannot read %s\n", argv[1]);
        return 1;
    }
    std::FILE* out = std::fopen(argv[2], "w");
    if (out == nullptr) {
        std::perror(argv[2]);
        return 1;
    }
    std::fprintf(out, "// Made from %s by tools/embed_banner.cpp; do not edit.\n", argv[1]);
    std::fprintf(out, "#include \"ui/banner_pixels.h\"\n\nnamespace corsavia {\n\n");
    std::fprintf(out, "const int kBannerWidth = %d;\nconst int kBannerHeight = %d;\n", banner.width(), banner.height());
    std::fprintf(out, "alignas(16) const std::uint32_t kBannerPixels[%d] = {", banner.width() * banner.height());
    int n = 0;
    for (int y = 0; y < banner.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(banner.constScanLine(y));
        for (int x = 0; x < banner.width(); ++x, ++n) {
            std::fprintf(out, "%s0x%08x,", n % 8 == 0 ? "\n    " : " ", row[x]);
        }
    }
    std::fprintf(out, "\n};\n\n}  // namespace corsavia\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
