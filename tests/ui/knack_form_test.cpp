// The knack picker dialog on its own: what it offers, its instruction line as picks come in, and
// closing itself once it has the knacks it wants.

#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>

#include "rules/knack_picker.h"
#include "rules/rules.h"
#include "ui/knack_form.h"

using namespace corsavia;

namespace {

// Opens the picker dialog on a newly made character and feeds it double-clicks or Enter until it
// has enough knacks and closes. The picks live in the KnackPicker, which is declared before the
// form and outlives it, so the tests read them after the dialog has gone. Both tests depend on
// init having filled state_ first.
constexpr int kCourtGraces = 0;  // eight basic knacks, three advanced, three to pick

void DoubleClick(QListWidget* list, int row) {
    QListWidgetItem* item = list->item(row);
    // A failed check returns from this helper only; the calling test goes on and ends marked as
    // failed.
    QVERIFY(item != nullptr);
    // A row outside the visible part would give a rectangle beyond the viewport, and the clicks
    // would miss it.
    list->scrollToItem(item);
    // A double-click as the window system delivers it: a click, then the second press.
    const QPoint centre = list->visualItemRect(item).center();
    // An item view takes its mouse events through the viewport, and visualItemRect is in the
    // viewport's coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
}

}  // namespace

class KnackFormTest final : public QObject {
    Q_OBJECT

    CharacterState state_;

private slots:
    // Qt Test calls init before each test, so picks made in one cannot reach the next.
    void init() {
        state_ = CharacterState();
        NewChoices choices;
        choices.Nation = 3;
        const RulesReport report = NewCharacter(state_, choices, CORSAVIA_DATA_DIR "/corsavia.ini");
        QVERIFY2(report.Ok(), report.MessageText().c_str());
    }

    void threePicksCountDownAndClose() {
        KnackPicker picker(state_, kCourtGraces, 3);
        KnackForm form(picker);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.objectName(), QStringLiteral("KnackForm"));
        QCOMPARE(form.windowTitle(), QString());
        auto* text1 = form.findChild<QLineEdit*>(QStringLiteral("Text1"));
        auto* list = form.findChild<QListWidget*>(QStringLiteral("Knacklst"));
        QVERIFY(text1 && list);
        QCOMPARE(list->count(), 8);  // the advanced knacks are not offered
        // The name has 14 characters, so 17 blanks follow it to fill 31.
        QCOMPARE(list->item(0)->text(), QStringLiteral("Court Protocol").leftJustified(31));
        // A maximum of 0 means nothing to scroll sideways: the padded lines fit the list's width.
        QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(text1->text(), QStringLiteral("2*CLICK To select 3 Knack"));

        DoubleClick(list, 0);
        QCOMPARE(text1->text(), QStringLiteral("2*CLICK To select 2 Knack"));
        DoubleClick(list, 0);  // already picked: ignored
        QCOMPARE(text1->text(), QStringLiteral("2*CLICK To select 2 Knack"));
        QVERIFY(form.isVisible());
        DoubleClick(list, 2);
        QCOMPARE(text1->text(), QStringLiteral("2*CLICK To select 1 Knack"));
        DoubleClick(list, 5);
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Accepted));
        // The picks keep the order of the double-clicks, rows 0, 2 and 5, and the ignored repeat
        // of row 0 takes no place.
        QCOMPARE(QString::fromStdString(picker.KnackPick(0).Trimmed()), QStringLiteral("Court Protocol"));
        QCOMPARE(QString::fromStdString(picker.KnackPick(1).Trimmed()), QStringLiteral("Fine Dress"));
        QCOMPARE(QString::fromStdString(picker.KnackPick(2).Trimmed()), QStringLiteral("Tattle"));
    }

    void enterPicksTheCurrentLine() {
        KnackPicker picker(state_, kCourtGraces, 1);
        KnackForm form(picker);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* list = form.findChild<QListWidget*>(QStringLiteral("Knacklst"));
        list->setFocus();
        // Moves off the first line, so that Enter is seen to pick the current line and not just
        // the first.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(!form.isVisible());
        QCOMPARE(QString::fromStdString(picker.KnackPick(0).Trimmed()), QStringLiteral("Ballroom Steps"));
    }
};

QTEST_MAIN(KnackFormTest)
#include "knack_form_test.moc"
