// Undo and Redo on the sheet: the buttons, their keys and tooltips follow the history; a sheet
// after an undo shows what a sheet freshly opened on that character shows; every step leaves the
// character's unsaved copy in the recovery folder, and saving it or undoing back to it as saved
// takes the copy away.

#include <memory>
#include <vector>

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QApplication>
#include <QTest>

#include "files/save_file.h"
#include "files/unsaved_copy.h"
#include "ui/app.h"
#include "ui/menu_form.h"
#include "ui/perso.h"
#include "ui/support/session.h"

using namespace corsavia;
using namespace corsavia::testing;

namespace {

constexpr int kOrvanne = 3;
constexpr int kFortunate = 10;  // row of VertusLst
constexpr int kVetrani = 8;     // language entry

QPushButton* Button(QWidget* window, const QString& name) { return Control<QPushButton>(window, name); }
QListWidget* List(QWidget* sheet, const QString& name) { return Control<QListWidget>(sheet, name); }
QString PointsText(QWidget* sheet) { return Control<QLabel>(sheet, "CaracPointShow")->text(); }

const QStringList kLists = {"SSList", "SSKlist", "SkillLst", "Knacklst", "AdvanLst", "AdvanSubLst"};

// Every row, selection, text, tick and enabled state the sheet shows, Undo and Redo aside (a
// sheet freshly opened has no history).
QStringList ViewOf(Perso* sheet) {
    QStringList view;
    for (const QString& name : kLists) {
        QListWidget* list = List(sheet, name);
        for (const QString& row : Rows(list)) view << name + ": " + row;
        view << QStringLiteral("%1 selected: %2").arg(name).arg(SelectedRowOf(list));
    }
    for (QPushButton* button : sheet->findChildren<QPushButton*>()) {
        if (button->objectName() == "UndoButton" || button->objectName() == "RedoButton") continue;
        view << QStringLiteral("%1 enabled: %2").arg(button->objectName()).arg(button->isEnabled());
    }
    for (QRadioButton* option : sheet->findChildren<QRadioButton*>()) {
        view << QStringLiteral("%1 checked: %2").arg(option->objectName()).arg(option->isChecked());
    }
    for (QLineEdit* box : sheet->findChildren<QLineEdit*>()) view << box->objectName() + ": " + box->text();
    view << "points: " + Control<QLabel>(sheet, "CaracPointShow")->text()
         << QStringLiteral("points red: %1").arg(PointsRed(sheet));
    return view;
}

// What the user had selected on a sheet, to select the same on another one.
struct Selections {
    std::vector<int> rows;
    int blood = -1;
};

Selections SelectionsOf(Perso* sheet) {
    Selections s;
    for (const QString& name : kLists) s.rows.push_back(SelectedRowOf(List(sheet, name)));
    for (int k = 0; k < 3; ++k) {
        if (Control<QRadioButton>(sheet, QStringLiteral("MagieOption(%1)").arg(k))->isChecked()) s.blood = k;
    }
    return s;
}

bool Select(Perso* sheet, const Selections& s) {
    for (int i = 0; i < kLists.size(); ++i) {
        if (s.rows[i] >= 0 && !ClickRow(List(sheet, kLists[i]), s.rows[i])) return false;
    }
    if (s.blood >= 0)
        QTest::mouseClick(Control<QRadioButton>(sheet, QStringLiteral("MagieOption(%1)").arg(s.blood)), Qt::LeftButton);
    return true;
}

}  // namespace

class UndoTest final : public SessionTest {
    Q_OBJECT

    QString SavePath(const QString& name) const { return QDir(session_->Folder().Path()).filePath("SAVE/" + name); }
    // The open sheet's copy, once its writer is done; empty while it has none.
    static QString Unsaved() {
        FileError error;
        if (!ProgramRun::Unsaved().Flush(error)) qWarning("%s", error.MessageText().c_str());
        return QString::fromStdString(ProgramRun::Unsaved().Path());
    }
    static bool UnsavedExists() {
        const QString path = Unsaved();
        return !path.isEmpty() && QFileInfo::exists(path);
    }

    static Character LoadedFrom(const QString& path) {
        if (ProgramRun::OpenSheet() != nullptr) Unsaved();
        Character c;
        FileError error;
        if (!LoadCharacter(c, CorePath(path), error)) qWarning("%s", error.MessageText().c_str());
        return c;
    }

    // Nine steps over every region and both dialogs; the character after each is kept.
    void PlaySteps(Perso* sheet, std::vector<Character>& after) {
        after.push_back(session_->Current());
        const auto step = [&] { after.push_back(session_->Current()); };
        QVERIFY(Click(Button(sheet, "CarPlus(4)")));
        step();
        QListWidget* skills = List(sheet, "SkillLst");
        QVERIFY(ClickRow(skills, RowNamed(skills, "Liturgy")));
        Modals().QueuePicks({"Hymns"});
        QVERIFY(Click(Button(sheet, "SkillBuy")));
        step();
        QListWidget* knacks = List(sheet, "Knacklst");
        QVERIFY(ClickRow(knacks, RowNamed(knacks, "Hymns")));
        QVERIFY(Click(Button(sheet, "SkillPlus")));
        step();
        QListWidget* schools = List(sheet, "SSList");
        QVERIFY(ClickRow(schools, RowNamed(schools, QStringLiteral("Maison D\u00E9verel"))));
        QVERIFY(Click(Button(sheet, "SSBuy")));
        step();
        QListWidget* advantages = List(sheet, "AdvanLst");
        QVERIFY(ClickRow(advantages, RowNamed(advantages, "Linguist")));
        QVERIFY(ClickRow(List(sheet, "AdvanSubLst"), 0));
        QVERIFY(Click(Button(sheet, "AvantageBuy")));
        step();
        QTest::mouseClick(Control<QRadioButton>(sheet, "MagieOption(2)"), Qt::LeftButton);
        QVERIFY(Click(Button(sheet, "MagieAchat")));
        step();
        Modals().QueueScript("ArcaneForm", [](QWidget* form) {
            if (ClickRow(Control<QListWidget>(form, "VertusLst"), kFortunate)) (void)Click(Button(form, "Ok"));
        });
        QVERIFY(Click(Button(sheet, "Arcanes")));
        step();
        // Each tick of the languages dialog is a step of its own.
        std::vector<Character> ticks;
        Modals().QueueScript("LangagesForm", [&](QWidget* form) {
            Control<QCheckBox>(form, QStringLiteral("LangageCheck(%1)").arg(kVetrani))->click();
            ticks.push_back(session_->Current());
            Control<QCheckBox>(form, QStringLiteral("LutEcritCheck(%1)").arg(kVetrani))->click();
            ticks.push_back(session_->Current());
            (void)Click(Button(form, "OkButton"));
        });
        QVERIFY(Click(Button(sheet, "Langues")));
        QCOMPARE(ticks.size(), 2u);
        for (const Character& tick : ticks) after.push_back(tick);
        QVERIFY(!Modals().HasPending());
        QVERIFY(Modals().Messages().isEmpty());
        QCOMPARE(sheet->Steps().Size(), after.size() - 1);
        for (std::size_t i = 1; i < after.size(); ++i)
            QVERIFY2(!(after[i] == after[i - 1]), qPrintable(QString::number(i)));
    }

private slots:
    // Undo and Redo from the keyboard: when the step disables the control under the focus (the
    // button with nothing left to do, or the frame's Drop after its purchase is undone), the focus
    // stays in the frame the step was played in, not on the next control of the window.
    void theFocusStaysInTheFrameOfTheLastStepUndone_data() {
        QTest::addColumn<bool>("redo");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Undo pressed") << false << "UndoButton" << int(Qt::Key_Space) << int(Qt::NoModifier);
        QTest::newRow("Redo pressed") << true << "RedoButton" << int(Qt::Key_Space) << int(Qt::NoModifier);
        QTest::newRow("Ctrl+Z on the Drop") << false << "SkillDrop" << int(Qt::Key_Z) << int(Qt::ControlModifier);
        QTest::newRow("Ctrl+Shift+Z on the Buy")
            << true << "SkillBuy" << int(Qt::Key_Z) << int(Qt::ControlModifier | Qt::ShiftModifier);
    }

    void theFocusStaysInTheFrameOfTheLastStepUndone() {
        QFETCH(bool, redo);
        QFETCH(QString, focused);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Perso* sheet = session_->New(kOrvanne);
        QVERIFY(sheet != nullptr);
        QListWidget* skills = List(sheet, "SkillLst");
        QVERIFY(ClickRow(skills, RowNamed(skills, "Heraldry")));
        QVERIFY(Click(Button(sheet, "SkillBuy")));
        if (redo) QVERIFY(Click(Button(sheet, "UndoButton")));
        QPushButton* before = Button(sheet, focused);
        before->setFocus();
        QVERIFY(before->hasFocus());
        Type(sheet, key, static_cast<Qt::KeyboardModifiers>(modifiers));
        QCOMPARE(sheet->Steps().CanUndo(), redo);
        QVERIFY(!before->isEnabled());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(skills));
    }

    void buttonsKeysAndTooltipsFollowTheHistory() {
        Perso* sheet = session_->New(kOrvanne);
        QVERIFY(sheet != nullptr);
        QPushButton* undo = Button(sheet, "UndoButton");
        QPushButton* redo = Button(sheet, "RedoButton");
        QVERIFY(!undo->isEnabled());
        QVERIFY(!redo->isEnabled());
        QCOMPARE(undo->toolTip(), QStringLiteral("Nothing to undo (Ctrl+Z)"));

        QListWidget* skills = List(sheet, "SkillLst");
        QVERIFY(ClickRow(skills, RowNamed(skills, "Liturgy")));
        Modals().QueuePicks({"Hymns"});
        QVERIFY(Click(Button(sheet, "SkillBuy")));
        QVERIFY(undo->isEnabled());
        QVERIFY(!redo->isEnabled());
        QCOMPARE(undo->toolTip(), QStringLiteral("Undo: buy skill Liturgy (Ctrl+Z)"));
        const QString bought = skills->item(RowNamed(skills, "Liturgy"))->text();

        // In the name box Ctrl+Z takes back the typing, not the purchase.
        sheet->NameText()->setFocus();
        QTest::keyClicks(sheet->NameText(), "Ines");
        Type(sheet, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(sheet->NameText()->text() != QStringLiteral("Ines"));
        QCOMPARE(skills->item(RowNamed(skills, "Liturgy"))->text(), bought);
        QCOMPARE(session_->Current().Name, ToCp1252(sheet->NameText()->text()));

        // Elsewhere it takes back the purchase.
        skills->setFocus();
        Type(sheet, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!skills->item(RowNamed(skills, "Liturgy"))->text().startsWith(QStringLiteral("(\u00A4)")));
        QCOMPARE(PointsText(sheet), QStringLiteral("100"));
        QVERIFY(!undo->isEnabled());
        QVERIFY(redo->isEnabled());
        QCOMPARE(redo->toolTip(), QStringLiteral("Redo: buy skill Liturgy (Ctrl+Shift+Z)"));
        // The name typed since the purchase is no part of it.
        QCOMPARE(session_->Current().Name, ToCp1252(sheet->NameText()->text()));

        const struct {
            int key;
            Qt::KeyboardModifiers modifiers;
        } redoKeys[] = {{Qt::Key_Y, Qt::ControlModifier}, {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier}};
        for (const auto& keys : redoKeys) {
            Type(sheet, keys.key, keys.modifiers);
            QCOMPARE(skills->item(RowNamed(skills, "Liturgy"))->text(), bought);
            QCOMPARE(PointsText(sheet), QStringLiteral("98"));
            QVERIFY(!redo->isEnabled());
            Type(sheet, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(PointsText(sheet), QStringLiteral("100"));
        }

        // A click that changes nothing is no step: "+" at the limit, a refused purchase.
        QVERIFY(Click(redo));
        for (int i = 0; i < 3; ++i) QVERIFY(Click(Button(sheet, "CarPlus(0)")));
        QCOMPARE(sheet->Steps().Size(), 3u);
        QCOMPARE(undo->toolTip(), QStringLiteral("Undo: raise Brawn (Ctrl+Z)"));
        // A new step forgets what could have been redone.
        QVERIFY(Click(undo));
        QVERIFY(redo->isEnabled());
        QVERIFY(Click(Button(sheet, "CarPlus(1)")));
        QVERIFY(!redo->isEnabled());
        QCOMPARE(undo->toolTip(), QStringLiteral("Undo: raise Finesse (Ctrl+Z)"));
    }

    void undoneSheetShowsWhatAFreshSheetShows_data() {
        QTest::addColumn<int>("undos");
        QTest::addColumn<int>("redos");
        QTest::newRow("the languages tick undone") << 1 << 0;
        QTest::newRow("both ticks and the arcane undone") << 3 << 0;
        QTest::newRow("back to before the school") << 6 << 0;
        QTest::newRow("back and forth") << 6 << 2;
        QTest::newRow("everything undone") << 9 << 0;
    }

    void undoneSheetShowsWhatAFreshSheetShows() {
        QFETCH(int, undos);
        QFETCH(int, redos);
        Perso* sheet = session_->New(kOrvanne);
        QVERIFY(sheet != nullptr);
        std::vector<Character> after;
        PlaySteps(sheet, after);
        if (QTest::currentTestFailed()) return;
        std::size_t at = after.size() - 1;
        for (int i = 0; i < undos; ++i) {
            QVERIFY(Click(Button(sheet, "UndoButton")));
            --at;
            QVERIFY(session_->Current() == after[at]);
        }
        for (int i = 0; i < redos; ++i) {
            QVERIFY(Click(Button(sheet, "RedoButton")));
            ++at;
            QVERIFY(session_->Current() == after[at]);
        }
        QCOMPARE(Button(sheet, "UndoButton")->isEnabled(), at > 0);
        QCOMPARE(Button(sheet, "RedoButton")->isEnabled(), at + 1 < after.size());
        const QStringList undone = ViewOf(sheet);
        const Selections selections = SelectionsOf(sheet);
        // Running the redraw again changes nothing.
        sheet->Refresh();
        QCOMPARE(ViewOf(sheet), undone);

        QVERIFY(Click(Button(sheet, "exit")));
        QTRY_VERIFY(ProgramRun::OpenSheet() == nullptr);
        // The same character opened afresh, with a history of its own.
        session_->Editing().Open(session_->Current(), session_->Editing().Budget());
        Perso* fresh = session_->Menu()->OpenSheet();
        QVERIFY(QTest::qWaitForWindowExposed(fresh));
        QVERIFY(Select(fresh, selections));
        QCOMPARE(ViewOf(fresh), undone);
        QVERIFY(!Button(fresh, "UndoButton")->isEnabled());
    }

    void everyStepLeavesTheUnsavedCopyUntilTheCharacterIsSaved() {
        Perso* sheet = session_->New(kOrvanne);
        QVERIFY(sheet != nullptr);
        // A character that never changed leaves no file: a refused click is no step.
        QVERIFY(Click(Button(sheet, "CarMoin(0)")));
        QVERIFY(!UnsavedExists());

        QVERIFY(Click(Button(sheet, "CarPlus(0)")));
        QVERIFY(UnsavedExists());
        QVERIFY(LoadedFrom(Unsaved()) == session_->Current());
        QVERIFY(Click(Button(sheet, "CarPlus(2)")));
        QVERIFY(LoadedFrom(Unsaved()) == session_->Current());
        // Undo back to the fresh character: nothing is left to lose.
        QVERIFY(Click(Button(sheet, "UndoButton")));
        QVERIFY(UnsavedExists());
        QVERIFY(Click(Button(sheet, "UndoButton")));
        QVERIFY(!UnsavedExists());
        QVERIFY(Click(Button(sheet, "RedoButton")));
        QVERIFY(LoadedFrom(Unsaved()) == session_->Current());

        // Typing is no step, but the copy gets the name once the typing stops.
        const bool couldUndo = Button(sheet, "UndoButton")->isEnabled();
        QTest::keyClicks(sheet->NameText(), "hero");
        QTRY_COMPARE_WITH_TIMEOUT(LoadedFrom(Unsaved()).Name, std::string("hero"), 1500);
        QCOMPARE(Button(sheet, "UndoButton")->isEnabled(), couldUndo);

        // Saved: the copy goes; a step brings it back, an undo to the character as saved takes it away.
        Modals().QueueFileChoice({});
        QVERIFY(Click(Button(sheet, "Save")));
        QVERIFY(QFileInfo::exists(SavePath("hero.sav")));
        QVERIFY(!UnsavedExists());
        QVERIFY(Click(Button(sheet, "CarPlus(3)")));
        QVERIFY(UnsavedExists());
        QVERIFY(Click(Button(sheet, "UndoButton")));
        QVERIFY(!UnsavedExists());
        // Undone further than the save: changes never saved again.
        QVERIFY(Click(Button(sheet, "UndoButton")));
        QVERIFY(LoadedFrom(Unsaved()) == session_->Current());

        // New replaces the character, but its changes stay in their own copy, which the next
        // character's changes never touch.
        const Character lost = session_->Current();
        const QString lostCopy = Unsaved();
        QVERIFY(Click(Button(sheet, "exit")));
        QTRY_VERIFY(ProgramRun::OpenSheet() == nullptr);
        sheet = session_->New(kOrvanne);
        QVERIFY(sheet != nullptr);
        QVERIFY(Click(Button(sheet, "CarPlus(1)")));
        QVERIFY(Unsaved() != lostCopy);
        QVERIFY(LoadedFrom(lostCopy) == lost);
        QVERIFY(Click(Button(sheet, "UndoButton")));
        QVERIFY(!UnsavedExists());

        // And the start-up window offers it back.
        QVERIFY(Click(Button(sheet, "exit")));
        QTRY_VERIFY(ProgramRun::OpenSheet() == nullptr);
        Modals().QueueScript(QStringLiteral("UnsavedForm"), [](QWidget* form) {
            QVERIFY(Click(Control<QPushButton>(form, QStringLiteral("UnsavedOpen"))));
        });
        QTRY_VERIFY(Button(session_->Menu(), "UnsavedCharacters")->isVisible());
        QVERIFY(Click(Button(session_->Menu(), "UnsavedCharacters")));
        QTRY_VERIFY(ProgramRun::OpenSheet() != nullptr);
        sheet = ProgramRun::OpenSheet();
        QCOMPARE(Unsaved(), lostCopy);
        QVERIFY(session_->Current() == lost);
        QCOMPARE(sheet->NameText()->text(), QStringLiteral("hero"));
        QVERIFY(!Button(sheet, "UndoButton")->isEnabled());
        // A step and its undo give the copy back the character it holds: it may be its only file.
        QVERIFY(Click(Button(sheet, "CarPlus(4)")));
        QVERIFY(Click(Button(sheet, "UndoButton")));
        QVERIFY(LoadedFrom(Unsaved()) == lost);
    }
};

QTEST_MAIN(UndoTest)
#include "undo_test.moc"
