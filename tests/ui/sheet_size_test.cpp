// The sheet as it first opens on a desktop screen: the whole of it within the screen, no scroll
// bar round it, and every list tall enough to show several rows and wide enough for its rows.

#include <QApplication>
#include <QListWidget>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "ui/perso.h"
#include "ui/support/session.h"

using namespace corsavia;
using namespace corsavia::testing;

namespace {

// The fewest rows a list of the sheet may show at once.
constexpr int kFewestRows = 5;

// How many whole rows the list shows without scrolling.
int RowsInView(const QListWidget* list) {
    const int row = list->sizeHintForRow(0);
    return row > 0 ? list->viewport()->height() / row : 0;
}

}  // namespace

class SheetSizeTest final : public SessionTest {
    Q_OBJECT

private slots:
    void theScreenIsADesktop() {
        QCOMPARE(QApplication::primaryScreen()->availableGeometry().size(), QSize(1920, 1080));
    }

    void everyListShowsSeveralRowsWhole_data() {
        QTest::addColumn<int>("nation");
        // Every nation: each has its own skills, schools and their names.
        for (int nation = 0; nation < 7; ++nation) QTest::addRow("nation %d", nation) << nation;
    }

    void everyListShowsSeveralRowsWhole() {
        QFETCH(int, nation);
        Perso* sheet = session_->New(nation);
        QVERIFY(sheet != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        // A row chosen in each list on the left fills the list beside it.
        for (const char* left : {"SSList", "SkillLst", "AdvanLst"}) {
            auto* list = Control<QListWidget>(sheet, QLatin1String(left));
            QVERIFY2(list->count() > 0, left);
            list->setCurrentRow(0);
        }
        QApplication::processEvents();
        const QList<QListWidget*> lists = sheet->findChildren<QListWidget*>();
        QVERIFY(lists.size() >= 6);
        for (QListWidget* list : lists) {
            if (!list->isVisibleTo(sheet)) continue;
            const QString name = list->objectName();
            QVERIFY2(list->count() > 0, qPrintable(name + QStringLiteral(" is empty")));
            QVERIFY2(RowsInView(list) >= kFewestRows,
                     qPrintable(QStringLiteral("%1 shows %2 rows").arg(name).arg(RowsInView(list))));
            QVERIFY2(!list->horizontalScrollBar()->isVisible(), qPrintable(name + QStringLiteral(" scrolls sideways")));
        }
    }

    void theWholeSheetFitsTheScreen() {
        Perso* sheet = session_->New(3);
        QVERIFY(sheet != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        const QRect screen = sheet->screen()->availableGeometry();
        QVERIFY2(screen.contains(sheet->frameGeometry()),
                 qPrintable(
                     QStringLiteral("%1x%2").arg(sheet->frameGeometry().width()).arg(sheet->frameGeometry().height())));
        auto* area = Control<QScrollArea>(sheet, QStringLiteral("SheetArea"));
        QCOMPARE(area->verticalScrollBar()->maximum(), 0);
        QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
    }
};

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" CORSAVIA_FIXTURES_DIR "/screen-1920x1080.json");
    QApplication app(argc, argv);
    SheetSizeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "sheet_size_test.moc"
