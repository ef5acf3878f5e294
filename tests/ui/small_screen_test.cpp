// The sheet on a screen smaller than itself: a 1600 by 1000 screen at a scale factor of 2 leaves
// 800 by 500 to the windows. The sheet opens within the screen and every control can be reached,
// by scrolling and by the keyboard.

#include <memory>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>

#include "ui/perso.h"
#include "ui/support/session.h"

using namespace corsavia;
using namespace corsavia::testing;

namespace {

// Is the whole of `control` inside the part of the sheet the scroll area shows?
bool Shown(QScrollArea* area, QWidget* control) {
    const QRect inViewport(control->mapTo(area->viewport(), QPoint(0, 0)), control->size());
    return area->viewport()->rect().contains(inViewport);
}

// Does the user see where the focus is: a text box's cursor or a list's current row, or the whole
// of another control?
bool FocusShown(QScrollArea* area, QWidget* focus) {
    const QRect cursor = focus->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    if (cursor == focus->QWidget::inputMethodQuery(Qt::ImCursorRectangle).toRect()) return Shown(area, focus);
    return area->viewport()->rect().contains(QRect(focus->mapTo(area->viewport(), cursor.topLeft()), cursor.size()));
}

QList<QWidget*> Controls(QWidget* sheet) {
    QList<QWidget*> controls;
    for (QWidget* widget : sheet->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QPushButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
                             qobject_cast<QRadioButton*>(widget) ||
                             (qobject_cast<QListWidget*>(widget) && widget->parentWidget() != nullptr &&
                              qobject_cast<QScrollArea*>(widget->parentWidget()->parentWidget()) == nullptr);
        if (control && widget->isVisibleTo(sheet)) controls << widget;
    }
    return controls;
}

}  // namespace

class SmallScreenTest final : public SessionTest {
    Q_OBJECT

private slots:
    void theScreenIsSmall() { QCOMPARE(QApplication::primaryScreen()->availableGeometry().size(), QSize(800, 500)); }

    void sheetOpensWithinTheScreen() {
        Perso* sheet = session_->New(3);
        QVERIFY(sheet != nullptr);
        const QRect screen = sheet->screen()->availableGeometry();
        QVERIFY2(screen.contains(sheet->frameGeometry()),
                 qPrintable(
                     QStringLiteral("%1x%2").arg(sheet->frameGeometry().width()).arg(sheet->frameGeometry().height())));
        auto* area = Control<QScrollArea>(sheet, QStringLiteral("SheetArea"));
        QVERIFY(area->verticalScrollBar()->maximum() > 0);
        QVERIFY(area->horizontalScrollBar()->maximum() > 0);
    }

    void everyControlCanBeScrolledTo() {
        Perso* sheet = session_->New(3);
        QVERIFY(sheet != nullptr);
        auto* area = Control<QScrollArea>(sheet, QStringLiteral("SheetArea"));
        QList<QWidget*> controls = Controls(sheet);
        QVERIFY(controls.size() > 40);
        for (const char* name : {"Save", "exit", "MagieAchat", "AvantageDrop"}) {
            QVERIFY2(controls.contains(sheet->findChild<QWidget*>(QLatin1String(name))), name);
        }
        // The points left, which the user reads after each click.
        controls << Control<QWidget>(sheet, QStringLiteral("CaracPointShow"));
        for (QWidget* control : controls) {
            // The whole control, not only a text box's cursor that ensureWidgetVisible() shows.
            const QPoint centre = control->mapTo(area->widget(), control->rect().center());
            area->ensureVisible(centre.x(), centre.y(), control->width() / 2 + 1, control->height() / 2 + 1);
            QVERIFY2(Shown(area, control), qPrintable(control->objectName()));
        }
    }

    void tabBringsEachControlIntoView() {
        Perso* sheet = session_->New(3);
        QVERIFY(sheet != nullptr);
        sheet->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(sheet));
        auto* area = Control<QScrollArea>(sheet, QStringLiteral("SheetArea"));
        sheet->NameText()->setFocus();
        QSet<QWidget*> reached;
        for (int i = 0; i < 80; ++i) {
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus != nullptr);
            QVERIFY2(area->widget()->isAncestorOf(focus), qPrintable(focus->objectName()));
            QVERIFY2(FocusShown(area, focus), qPrintable(focus->objectName()));
            reached << focus;
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        for (const char* name : {"Save", "exit", "SSList", "MagieOption(0)", "AdvanLst", "Langues"}) {
            QVERIFY2(reached.contains(sheet->findChild<QWidget*>(QLatin1String(name))), name);
        }
    }

    // The preview's toolbar fits: its last button, Print, is on it and not in its overflow menu.
    void printPreviewShowsItsPrintButton() {
        Perso* sheet = session_->New(1);
        QVERIFY(sheet != nullptr);
        bool checked = false;
        session_->Modals().QueueScript(QStringLiteral("SheetPreview"), [&checked](QWidget* preview) {
            auto* toolbar = preview->findChild<QToolBar*>();
            QVERIFY(toolbar != nullptr);
            QAction* print = nullptr;
            for (QAction* action : toolbar->actions()) {
                if (action->text().remove(QLatin1Char('&')) == QLatin1String("Print")) print = action;
            }
            QVERIFY(print != nullptr);
            QWidget* button = toolbar->widgetForAction(print);
            QVERIFY(button != nullptr);
            QVERIFY2(button->isVisible(), "the Print button is in the toolbar's overflow");
            QVERIFY(QRect(toolbar->mapTo(preview, QPoint(0, 0)), toolbar->size()).right() <= preview->width());
            QVERIFY(preview->frameGeometry().width() <= QApplication::primaryScreen()->availableGeometry().width());
            checked = true;
            preview->close();
        });
        Type(sheet, Qt::Key_P, Qt::ControlModifier);
        QVERIFY(checked);
    }
};

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" CORSAVIA_FIXTURES_DIR "/screen-1600x1000.json");
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    SmallScreenTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "small_screen_test.moc"
