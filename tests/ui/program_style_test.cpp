// The program's style draws what Fusion draws, pixel for pixel: its group box frames come from
// compiled pixels at its own reckoning of where Fusion puts them, and they and the scroll bars are
// painted band by band, so a mistake in any of it shows as a different picture.

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTest>

#include "ui/banded_style.h"
#include "ui/menu_form.h"
#include "ui/perso.h"
#include "ui/support/session.h"

using namespace corsavia;
using namespace corsavia::testing;

namespace {

// Painted into a picture, as into the window's backing store.
QImage Picture(QWidget* window) {
    QImage picture(window->size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::black);
    window->render(&picture);
    return picture;
}

// The window drawn by Fusion and then by the program's style.
std::pair<QImage, QImage> BothWays(QWidget* window) {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QImage fusion = Picture(window);
    UseProgramStyle();
    const QImage program = Picture(window);
    return {fusion, program};
}

int Differing(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y);
    }
    return differing;
}

}  // namespace

class ProgramStyleTest final : public QObject {
    Q_OBJECT

private slots:
    void startupWindowLooksAsInFusion() {
        ProgramRun session;
        QVERIFY(session.Start());
        // Three group boxes, one taller than a band.
        int tallBoxes = 0;
        for (const QGroupBox* box : session.Menu()->findChildren<QGroupBox*>()) tallBoxes += box->height() > 100;
        QVERIFY(tallBoxes >= 1);
        const auto [fusion, program] = BothWays(session.Menu());
        QVERIFY(!fusion.isNull());
        QCOMPARE(Differing(fusion, program), 0);
    }

    void sheetLooksAsInFusion() {
        ProgramRun session;
        QVERIFY(session.Start());
        Perso* sheet = session.New(0, false, 3);
        QVERIFY(sheet != nullptr);
        // Frames and scroll bars of several bands, some of them wide.
        int tallBoxes = 0;
        for (const QGroupBox* box : sheet->findChildren<QGroupBox*>())
            tallBoxes += box->isVisible() && box->height() > 100;
        QVERIFY(tallBoxes >= 2);
        int tallBars = 0;
        for (const QScrollBar* bar : sheet->findChildren<QScrollBar*>())
            tallBars += bar->isVisible() && bar->height() > 60;
        QVERIFY(tallBars >= 1);
        const auto [fusion, program] = BothWays(sheet);
        QVERIFY(!fusion.isNull());
        QCOMPARE(Differing(fusion, program), 0);
        sheet->close();
    }
};

QTEST_MAIN(ProgramStyleTest)
#include "program_style_test.moc"
