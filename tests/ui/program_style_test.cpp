// The program's style draws what Fusion draws, pixel for pixel: its group box frames come from
// compiled pixels at its own reckoning of where Fusion puts them, and they and the scroll bars are
// painted band by band, so a mistake in any of it shows as a different picture.

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTest>

#include <memory>

#include "ui/banded_style.h"
#include "ui/menu_form.h"
#include "ui/perso.h"
#include "ui/support/session.h"
#include "ui/support/pixels.h"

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

using corsavia::testing::Differing;

// A push button's panel in `state`, drawn by `style` at an offset on the window's background, as
// a widget paints through its window's backing store.
QImage ButtonPanel(QStyle* style, QStyle::State state, QStyleOptionButton::ButtonFeatures features, QSize size) {
    QImage picture(size + QSize(10, 10), QImage::Format_ARGB32_Premultiplied);
    picture.fill(QApplication::palette().color(QPalette::Window));
    QStyleOptionButton option;
    option.state = state;
    option.features = features;
    option.palette = QApplication::palette();
    option.rect = QRect(QPoint(0, 0), size);
    QPainter painter(&picture);
    painter.translate(3, 4);
    style->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter);
    return picture;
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

    // Frames shorter than the frame picture, as tall (its sides copied rather than stretched),
    // just taller, and tall; narrow, as wide and wide.
    void groupBoxesLookAsInFusion() {
        QList<int> heights;
        for (int h = 28; h <= 64; ++h) heights << h;
        heights << 90 << 260;
        for (const bool titled : {true, false}) {
            for (const int width : {60, 98, 99, 300}) {
                for (const int height : heights) {
                    QWidget window;
                    window.resize(width + 20, height + 20);
                    auto* box = new QGroupBox(titled ? QStringLiteral("Nationality") : QString(), &window);
                    box->setGeometry(7, 5, width, height);
                    const auto [fusion, program] = BothWays(&window);
                    QVERIFY(!fusion.isNull());
                    QVERIFY2(Differing(fusion, program) == 0,
                             qPrintable(QStringLiteral("%1x%2, title %3").arg(width).arg(height).arg(titled)));
                }
            }
        }
    }

    // Every state a button is drawn in, at widths about the narrow one it is made from and wider.
    void buttonPanelsLookAsInFusion_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("features");
        const QStyle::State on = QStyle::State_Enabled | QStyle::State_Active;
        const struct {
            const char* name;
            QStyle::State state;
            QStyleOptionButton::ButtonFeatures features;
        } cases[] = {
            {"raised", on | QStyle::State_Raised, QStyleOptionButton::None},
            {"hovered", on | QStyle::State_Raised | QStyle::State_MouseOver, QStyleOptionButton::None},
            {"pressed", on | QStyle::State_Sunken, QStyleOptionButton::None},
            {"checked", on | QStyle::State_On, QStyleOptionButton::None},
            {"default with focus", on | QStyle::State_Raised | QStyle::State_HasFocus,
             QStyleOptionButton::DefaultButton | QStyleOptionButton::AutoDefaultButton},
            {"disabled", QStyle::State_Raised | QStyle::State_Active, QStyleOptionButton::None},
            {"inactive window", QStyle::State_Enabled | QStyle::State_Raised, QStyleOptionButton::None},
            {"flat", on | QStyle::State_Raised, QStyleOptionButton::Flat},
        };
        for (const auto& c : cases) QTest::newRow(c.name) << int(c.state) << int(c.features);
    }

    void buttonPanelsLookAsInFusion() {
        QFETCH(int, state);
        QFETCH(int, features);
        std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        UseProgramStyle();
        for (const QSize size : {QSize(16, 30), QSize(17, 30), QSize(18, 30), QSize(83, 30), QSize(84, 30),
                                 QSize(240, 30), QSize(84, 23), QSize(60, 75)}) {
            const QImage expected =
                ButtonPanel(fusion.get(), QStyle::State(state), QStyleOptionButton::ButtonFeatures(features), size);
            // Twice: as drawn, and as kept.
            for (int pass = 0; pass < 2; ++pass) {
                const QImage drawn = ButtonPanel(QApplication::style(), QStyle::State(state),
                                                 QStyleOptionButton::ButtonFeatures(features), size);
                QVERIFY2(Differing(expected, drawn) == 0,
                         qPrintable(QStringLiteral("%1x%2, pass %3").arg(size.width()).arg(size.height()).arg(pass)));
            }
        }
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
