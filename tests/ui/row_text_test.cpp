// The fixed-width lists draw their rows' text at its baseline, without the text layout that
// QPainter::drawText(rect, flags) runs: the pixels must be those of the laid-out line, for every
// size of the fixed-pitch font and of the row, and for a row wider than its rectangle.

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "ui/app.h"
#include "ui/controls.h"

namespace corsavia {

class RowTextTest : public QObject {
    Q_OBJECT

private slots:
    void rowsLookAsLaidOut() {
        QString every;
        for (char16_t c = 0x20; c < 0x100; ++c) {
            if (c < 0x7F || c >= 0xA0) every += QChar(c);
        }
        every += QString::fromUtf8("\u20AC\u2018\u2019\u201C\u201D\u2013\u2014\u2122\u0160\u0152\u017D\u0178");
        const QStringList texts = {QStringLiteral("Swordsman school Tarrasco      3   25"),
                                   QStringLiteral("  ffi fl -> != == www   "), QStringLiteral("Ines Varga \u00e9 Ana"),
                                   every, QString()};
        for (const bool shaped : {false, true}) {
            for (int points = 7; points <= 14; ++points) {
                QFont font = FixedFont();
                if (shaped) font.setStyleStrategy(QFont::PreferDefault);
                font.setPointSize(points);
                for (const int height : {13, 14, 17, 18, 25}) {
                    for (const QString& text : texts) {
                        // 300 pixels: the long line is cut, the others fit.
                        const QRect rect(3, 2, 300, height);
                        QImage laidOut(320, 32, QImage::Format_RGB32);
                        QImage direct(320, 32, QImage::Format_RGB32);
                        for (QImage* image : {&laidOut, &direct}) {
                            image->fill(Qt::white);
                            QPainter painter(image);
                            painter.setFont(font);
                            painter.setPen(Qt::black);
                            if (image == &laidOut) {
                                painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
                            } else {
                                DrawRowText(&painter, rect, text);
                            }
                        }
                        QVERIFY2(laidOut == direct, qPrintable(QStringLiteral("%1 pt, row %2 px, shaped %3: %4")
                                                                   .arg(points).arg(height).arg(shaped).arg(text.left(30))));
                    }
                }
            }
        }
    }
};

}  // namespace corsavia

QTEST_MAIN(corsavia::RowTextTest)
#include "row_text_test.moc"
