// Build-time tool: turns a picture into C++ source holding its pixels, ready for a QImage, so that
// the program decodes no picture file when it starts (libpng, zlib and the image plugins cost
// more than the rest of the start-up window). Reads files and Qt's own resources (":/...").
//
// Usage: embed_banner PICTURE OUT.cpp NAME
//   defines corsavia::kNAMEWidth, kNAMEHeight and kNAMEPixels (0xAARRGGBB, row after row).

#include <QApplication>
#include <QImage>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: embed_banner PICTURE OUT.cpp NAME\n");
        return 2;
    }
    // Qt's resources (the style's pictures among them) come with the widgets library.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QImage picture = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_ARGB32);
    if (picture.isNull()) {
        std::fprintf(stderr, "embed_banner: cannot read %s\n", argv[1]);
        return 1;
    }
    std::FILE* out = std::fopen(argv[2], "w");
    if (out == nullptr) {
        std::perror(argv[2]);
        return 1;
    }
    const char* name = argv[3];
    std::fprintf(out, "// Made from %s by tools/embed_banner.cpp; do not edit.\n", argv[1]);
    std::fprintf(out, "#include \"ui/compiled_pictures.h\"\n\nnamespace corsavia {\n\n");
    std::fprintf(out, "const int k%sWidth = %d;\nconst int k%sHeight = %d;\n", name, picture.width(), name,
                 picture.height());
    std::fprintf(out, "alignas(16) const std::uint32_t k%sPixels[%d] = {", name, picture.width() * picture.height());
    int n = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x, ++n) {
            std::fprintf(out, "%s0x%08x,", n % 8 == 0 ? "\n    " : " ", row[x]);
        }
    }
    std::fprintf(out, "\n};\n\n}  // namespace corsavia\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
