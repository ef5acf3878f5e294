/*
 * Runs the program's windows inside the test process and drives them with synthetic mouse and key
 * events. ProgramRun owns the editing state and the start-up window, and Start must succeed before
 * New can click anything. The sheet is not kept as a pointer: OpenSheet looks for it among the
 * visible top-level windows each time. SessionTest builds a new run before a test function and
 * checks its dialogs afterwards.
 */
#include "ui/support/session.h"

#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include "ui/app.h"
#include "ui/menu_form.h"
#include "ui/perso.h"

namespace corsavia::testing {

ProgramRun::ProgramRun()
    : editing_(std::make_unique<corsavia::Session>()),
      handover_(std::make_unique<corsavia::HandOver>()),
      modals_(std::make_unique<ModalAnswerer>()) {}

// The sheet goes first, then the menu, while the session and hand-over values given to the menu in
// Start still exist.
ProgramRun::~ProgramRun() {
    if (Perso* sheet = OpenSheet()) delete sheet;
    menu_.reset();
}

bool ProgramRun::Start() {
    if (!folder_.IsValid()) return false;
    // Locations set before Start win; otherwise they are derived from the temporary folder.
    const Locations places = places_.value_or(Locations::Portable(CorePath(folder_.Path())));
    // Each sheet keeps its unsaved copy where the program keeps it, in the working folder.
    menu_ = std::make_unique<MenuForm>(AppContext{*editing_, places, *handover_, true});
    menu_->SetEndProgram([this] { ++endRequests_; });
    menu_->show();
    return QTest::qWaitForWindowExposed(menu_.get());
}

Perso* ProgramRun::New(int nation, bool pc, int budget) {
    QTest::mouseClick(Control<QRadioButton>(menu_.get(), QStringLiteral("OptNation(%1)").arg(nation)), Qt::LeftButton);
    // The type options are numbered the other way round from the flag: pc true clicks TypeOpt(0),
    // false clicks TypeOpt(1).
    QTest::mouseClick(Control<QRadioButton>(menu_.get(), QStringLiteral("TypeOpt(%1)").arg(pc ? 0 : 1)),
                      Qt::LeftButton);
    QTest::mouseClick(Control<QRadioButton>(menu_.get(), QStringLiteral("PNJOpt(%1)").arg(budget)), Qt::LeftButton);
    if (!Click(Control<QPushButton>(menu_.get(), QStringLiteral("CommandNouveau")))) return nullptr;
    Perso* sheet = OpenSheet();
    if (sheet != nullptr && !QTest::qWaitForWindowExposed(sheet)) return nullptr;
    return sheet;
}

UnsavedCopy& ProgramRun::Unsaved() {
    Perso* sheet = OpenSheet();
    // The result is a reference, so there is no null to return and the test run aborts instead.
    if (sheet == nullptr || sheet->Unsaved() == nullptr) qFatal("no sheet with an unsaved copy is open");
    return *sheet->Unsaved();
}

Perso* ProgramRun::OpenSheet() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* sheet = qobject_cast<Perso*>(window); sheet != nullptr && sheet->isVisible()) return sheet;
    }
    return nullptr;
}

QString Shown(const QString& caption) {
    QString shown;
    for (int i = 0; i < caption.size(); ++i) {
        // Skips the marker and keeps what follows: "&Save" gives "Save", and "A && B" gives "A &
        // B" because the second ampersand is copied unexamined. A lone ampersand at the very end
        // stays.
        if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size()) ++i;
        shown += caption.at(i);
    }
    return shown;
}

bool Click(QPushButton* button) {
    if (!button->isEnabled() || !button->isVisible()) return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

void TypeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F) {
            QTest::keyClick(widget, c.toLatin1());
        } else {
            // What a keyboard layout with the letter sends: no key code of its own, only its text.
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

void Type(QWidget* window, int key, Qt::KeyboardModifiers modifiers) {
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        qFatal("%s never became the active window", qPrintable(window->objectName()));
    // With no focus widget in the window, the key goes to the window itself.
    QWidget* target = window->focusWidget() != nullptr ? window->focusWidget() : window;
    QTest::keyClick(target, Qt::Key(key), modifiers);
}

bool ClickRow(QListWidget* list, int row) {
    QListWidgetItem* item = list->item(row);
    if (item == nullptr) return false;
    // Scrolling comes first because the item's rectangle is in viewport coordinates, and a row out
    // of view would put the click outside the visible area.
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    return true;
}

bool DoubleClickRow(QListWidget* list, const QString& text) {
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    // Two rows with the same text are refused as well as none, since the choice would be
    // ambiguous.
    if (found.size() != 1) return false;
    list->scrollToItem(found.front());
    const QPoint centre = list->visualItemRect(found.front()).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
    return true;
}

void ClickBox(QCheckBox* box) {
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect square = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, square.center());
}

int RowNamed(const QListWidget* list, const QString& name) {
    for (int row = 0; row < list->count(); ++row) {
        // The first match wins, so a name that also ends an earlier row's text finds that earlier
        // row.
        if (list->item(row)->text().trimmed().endsWith(name)) return row;
    }
    return -1;
}

int SelectedRowOf(const QListWidget* list) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.front());
}

QStringList Rows(const QAbstractItemView* list) {
    QStringList rows;
    const QAbstractItemModel* model = list->model();
    for (int row = 0; row < model->rowCount(); ++row) rows << model->data(model->index(row, 0)).toString();
    return rows;
}

bool PointsRed(QWidget* sheet) {
    auto* label = Control<QLabel>(sheet, QStringLiteral("CaracPointShow"));
    return label->palette().color(QPalette::Window) == QColor(255, 0, 0);
}

bool PointsOnButtonFace(QWidget* sheet) {
    auto* label = Control<QLabel>(sheet, QStringLiteral("CaracPointShow"));
    return label->palette().color(QPalette::Window) == sheet->palette().color(QPalette::Button);
}

void SessionTest::init() {
    session_ = std::make_unique<ProgramRun>();
    QVERIFY(session_->Start());
}

// The checks come before the reset because Modals() reaches the answerer through session_.
void SessionTest::cleanup() {
    QVERIFY2(Modals().Unexpected().isEmpty(), qPrintable(Modals().Unexpected().join(", ")));
    QVERIFY(!Modals().HasPending());
    session_.reset();
}

}  // namespace corsavia::testing
