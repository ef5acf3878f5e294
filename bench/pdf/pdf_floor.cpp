// The floor of the PDF's cost: the least a Qt program does to write the same text as a sheet,
// one page, one font face, through QPdfWriter into memory and then a file. Built with the
// same flags as corsavia-cli, so that bench/pdf/measure_pdf.sh compares like with like.
//
//   pdf_floor TEXT_FILE OUT.pdf

#include <QFile>
#include <QGuiApplication>
#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pdf_floor TEXT_FILE OUT.pdf\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) return 1;
    const QStringList lines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));

    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                         QPageLayout::Millimeter));
        QPainter painter(&writer);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(7);
        painter.setFont(font);
        double y = 0;
        for (const QString& line : lines) {
            painter.drawText(QPointF(0, y += 9), line);
        }
    }
    QFile out(QString::fromLocal8Bit(argv[2]));
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() ? 0 : 1;
}
