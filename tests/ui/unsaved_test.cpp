// Unsaved characters in the windows: the start-up window offers back what an earlier run left
// (a line and a button below the other controls, which stay where they were), its list opens a
// sheet on a copy or discards one, all from the keyboard; the name, player and arcane boxes reach
// the copy once the typing stops; a copy that cannot be written is said at once and once, and
// Quit then offers to save.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QAccessible>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include "files/save_file.h"
#include "files/unsaved_copy.h"
#include "ui/app.h"
#include "ui/menu_form.h"
#include "ui/perso.h"
#include "ui/unsaved_form.h"
#include "support/unwritable.h"
#include "ui/support/session.h"

using namespace corsavia;
using namespace corsavia::testing;

namespace {

// Runs the program window by window and compares what the controls show with the files on disk. A
// ProgramRun gives each test its own folder, whose "recovery" directory holds the copies of
// unsaved characters. Tests that need leftovers put them there between constructing the session
// and calling Start, so the start-up window finds them. Answers and scripts for modal windows are
// queued before the key or click that opens them, and HasPending later shows whether they were
// used. SheetCopy waits for the writer before the test reads a copy back.
constexpr int kSolmera = 1;
constexpr int kOrvanne = 3;

// Gives bare file names, not paths, so callers join them to the folder again. A folder that does
// not exist gives an empty list.
QStringList CopiesIn(const QString& folder) { return QDir(folder).entryList({QStringLiteral("*.sav")}, QDir::Files); }

// A failed load only logs a warning and still returns a Character, so callers notice it by
// comparing contents, not by a status.
Character LoadedFrom(const QString& path) {
    Character c;
    FileError error;
    if (!LoadCharacter(c, CorePath(path), error)) qWarning("%s", error.MessageText().c_str());
    return c;
}

// The open sheet's copy, once its writer is done.
QString SheetCopy() {
    FileError error;
    // The result is dropped on purpose of polling: callers look at the path, which is empty while
    // the sheet has no copy. Without the flush, a test could read a file that is still being
    // written.
    ProgramRun::Unsaved().Flush(error);
    return QString::fromStdString(ProgramRun::Unsaved().Path());
}

// A run that leaves two characters unsaved, as a crash or a Quit without Save would; their
// copies are then put in `folder` for the next run.
bool LeaveTwoUnsaved(const QString& folder) {
    // This run is local, so it is over when the function returns, before the caller starts its own
    // session on the copies.
    ProgramRun earlier;
    if (!earlier.Start()) return false;
    // Both characters get one identical CarPlus(0) click, and the tests that read the list expect
    // the same 92 points for each.
    for (const auto& [nation, name] : {std::pair{kOrvanne, "Ines"}, std::pair{kSolmera, "Marek"}}) {
        Perso* sheet = earlier.New(nation);
        if (sheet == nullptr) return false;
        QTest::keyClicks(sheet->NameText(), name);
        if (!Click(Control<QPushButton>(sheet, QStringLiteral("CarPlus(0)")))) return false;
        if (!Click(Control<QPushButton>(sheet, QStringLiteral("exit")))) return false;
        // The sheet closes some time after the click, so its end is awaited before the next
        // character is begun.
        if (!QTest::qWaitFor([] { return ProgramRun::OpenSheet() == nullptr; })) return false;
    }
    const QString left = QDir(earlier.Folder().Path()).filePath(QStringLiteral("recovery"));
    // Exactly two copies must exist here, as later counts such as "(2)" and "(1)" build on it.
    // mkpath also succeeds when the folder is already there.
    if (CopiesIn(left).size() != 2 || !QDir().mkpath(folder)) return false;
    // mkpath leaves the permissions to the umask; this narrows the folder to its owner.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    for (const QString& name : CopiesIn(left)) {
        // QFile::copy does not overwrite, so a name already present in the target makes the whole
        // preparation fail.
        if (!QFile::copy(QDir(left).filePath(name), QDir(folder).filePath(name))) return false;
    }
    return true;
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// one it is named after. No state is kept in the class; each test that needs windows builds its
// own session.
class UnsavedTest final : public QObject {
    Q_OBJECT

private slots:
    void startUpWindowOffersWhatAnEarlierRunLeftWithoutMovingAControl() {
        // The reference run, with nothing left over. It stays alive to the end of the test because
        // its controls are measured against those of the second window.
        ProgramRun plain;
        QVERIFY(plain.Start());
        QVERIFY(!Control<QPushButton>(plain.Menu(), "UnsavedCharacters")->isVisible());
        QVERIFY(!Control<QLabel>(plain.Menu(), "UnsavedLine")->isVisible());

        ProgramRun session;
        const QString recovery = QDir(session.Folder().Path()).filePath("recovery");
        // The session is constructed first only to learn its folder; the copies must be in place
        // before Start.
        QVERIFY(LeaveTwoUnsaved(recovery));
        QVERIFY(session.Start());
        MenuForm* menu = session.Menu();
        auto* button = Control<QPushButton>(menu, "UnsavedCharacters");
        QVERIFY(button->isVisible());
        QCOMPARE(Shown(button->text()), QStringLiteral("Unsaved characters (2)..."));
        QCOMPARE(Control<QLabel>(menu, "UnsavedLine")->text(),
                 QStringLiteral("2 characters' changes were never saved."));
        // Every other control where it is without the line, with the same name.
        for (QWidget* control : plain.Menu()->findChildren<QWidget*>()) {
            // The button and the line are hidden in the reference window, so this also leaves them
            // out of the comparison. Nameless controls cannot be looked up in the other window.
            if (control->objectName().isEmpty() || !control->isVisible()) continue;
            auto* same = menu->findChild<QWidget*>(control->objectName());
            QVERIFY2(same != nullptr, qPrintable(control->objectName()));
            // Geometry is relative to the parent widget, so the position of the windows on the
            // screen does not matter.
            QCOMPARE(same->geometry(), control->geometry());
        }
        QVERIFY(session.Modals().Messages().isEmpty());
    }

    // From the keyboard: the button's key, the arrows to the character, Enter to open it.
    void openTakesTheSheetOnTheCopyAndCarriesItOnUntilSaved() {
        ProgramRun session;
        const QString recovery = QDir(session.Folder().Path()).filePath("recovery");
        QVERIFY(LeaveTwoUnsaved(recovery));
        QVERIFY(session.Start());
        QStringList rows;
        // The script runs while the form is open and fills rows by reference. A failed QVERIFY
        // inside it leaves only the lambda, so the test function still goes on to its own checks.
        session.Modals().QueueScript("UnsavedForm", [&rows](QWidget* form) {
            auto* list = Control<QTreeWidget>(form, "UnsavedList");
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* item = list->topLevelItem(i);
                rows << QStringList{item->text(0), item->text(1), item->text(2)}.join(" | ");
                // The time differs from run to run, so only its format is checked and it is kept
                // out of rows.
                QVERIFY(QDateTime::fromString(item->text(3), "yyyy-MM-dd HH:mm").isValid());
            }
            // The list must have the focus as the form opens, or the arrows would need a Tab
            // first.
            QVERIFY(list->hasFocus());
            // The order of the two rows is not assumed: if Marek is current no Down is sent,
            // otherwise one. This counts on the form starting on the first row.
            const int marek = list->currentItem()->text(0) == "Marek" ? 0 : 1;
            for (int i = 0; i < marek; ++i) QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Return);
        });
        Type(session.Menu(), Qt::Key_U, Qt::AltModifier);
        QTRY_VERIFY(ProgramRun::OpenSheet() != nullptr);
        // Sorted because the list may show the two in either order, while the expected rows are
        // alphabetical.
        rows.sort();
        QCOMPARE(rows, (QStringList{"Ines | Orvanne | 92", "Marek | Solmera | 92"}));
        Perso* sheet = ProgramRun::OpenSheet();
        QCOMPARE(sheet->NameText()->text(), QStringLiteral("Marek"));
        // A fresh history, and the copy is the sheet's own now: not offered while it is open.
        QVERIFY(!Control<QPushButton>(sheet, "UndoButton")->isEnabled());
        const QString copy = SheetCopy();
        // A path inside the recovery folder means that the sheet took over the leftover file.
        QVERIFY(copy.startsWith(recovery + "/"));
        QTRY_COMPARE(Shown(Control<QPushButton>(session.Menu(), "UnsavedCharacters")->text()),
                     QStringLiteral("Unsaved characters (1)..."));
        QVERIFY(Click(Control<QPushButton>(sheet, "CarPlus(2)")));
        // The path must not change with a further edit. The call also flushes, so the load on the
        // next line reads the finished file.
        QCOMPARE(SheetCopy(), copy);
        QVERIFY(LoadedFrom(copy) == session.Current());
        // Saved at last: that copy goes, the other stays.
        session.Modals().QueueFileChoice({});
        // The queued file choice is empty, and the file is then expected in SAVE under the
        // character's name.
        QVERIFY(Click(Control<QPushButton>(sheet, "Save")));
        QVERIFY(QFileInfo::exists(QDir(session.Folder().Path()).filePath("SAVE/Marek.sav")));
        FileError error;
        // The removal of the copy is checked on disk only after the flush, whose result matters
        // here, unlike in SheetCopy.
        QVERIFY(ProgramRun::Unsaved().Flush(error));
        QVERIFY(!QFileInfo::exists(copy));
        QCOMPARE(CopiesIn(recovery).size(), 1);
        QVERIFY(session.Modals().Unexpected().isEmpty());
        QVERIFY(!session.Modals().HasPending());
    }

    // Opened by name, as a file manager or the command line opens it: the sheet carries that copy
    // on, and no second copy is made.
    void aCopyOpenedByNameIsCarriedOn() {
        ProgramRun session;
        const QString recovery = QDir(session.Folder().Path()).filePath("recovery");
        QVERIFY(LeaveTwoUnsaved(recovery));
        QVERIFY(session.Start());
        // Either of the two copies will do; its contents are recorded before the sheet opens so
        // that they can be compared with the character shown.
        const QString copy = QDir(recovery).filePath(CopiesIn(recovery).front());
        const Character before = LoadedFrom(copy);
        session.Menu()->LoadAndOpen(CorePath(copy));
        Perso* sheet = ProgramRun::OpenSheet();
        QVERIFY(sheet != nullptr);
        QVERIFY(session.Current() == before);
        // Checked before any edit: the opened file is already the sheet's copy, not just after the
        // first change.
        QCOMPARE(SheetCopy(), copy);
        QVERIFY(Click(Control<QPushButton>(sheet, "CarPlus(3)")));
        QCOMPARE(SheetCopy(), copy);
        // Still the original two; a fresh copy for this sheet would make three.
        QCOMPARE(CopiesIn(recovery).size(), 2);
        QVERIFY(LoadedFrom(copy) == session.Current());
        QVERIFY(session.Modals().Messages().isEmpty());
    }

    void discardAsksOnceAndRemovesOnlyThatCopy() {
        ProgramRun session;
        const QString recovery = QDir(session.Folder().Path()).filePath("recovery");
        QVERIFY(LeaveTwoUnsaved(recovery));
        QVERIFY(session.Start());
        QStringList left;
        // Answers are used in the order queued: Cancel meets the button's click, Ok meets the
        // Delete key.
        session.Modals().QueueQuestionAnswer(QMessageBox::Cancel);
        session.Modals().QueueQuestionAnswer(QMessageBox::Ok);
        session.Modals().QueueScript("UnsavedForm", [&left](QWidget* form) {
            auto* list = Control<QTreeWidget>(form, "UnsavedList");
            const QString first = list->currentItem()->text(0);
            // Cancelled: nothing goes. Then Delete, the key of Discard, and OK.
            QVERIFY(Click(Control<QPushButton>(form, "UnsavedDiscard")));
            QCOMPARE(list->topLevelItemCount(), 2);
            QTest::keyClick(list, Qt::Key_Delete);
            QCOMPARE(list->topLevelItemCount(), 1);
            // The remaining row must be the other character, which a count of one alone would not
            // show.
            QVERIFY(list->topLevelItem(0)->text(0) != first);
            left << list->topLevelItem(0)->text(0);
            // The script has to close the form itself, since the discard leaves it open with one
            // row.
            QVERIFY(Click(Control<QPushButton>(form, "UnsavedClose")));
        });
        QVERIFY(Click(Control<QPushButton>(session.Menu(), "UnsavedCharacters")));
        QTRY_VERIFY(!session.Modals().HasPending());
        QCOMPARE(left.size(), 1);
        const QStringList texts = session.Modals().MessageTexts();
        // One question for each attempt, the cancelled one included.
        QCOMPARE(texts.size(), 2);
        QVERIFY2(texts[0].startsWith("Discard the unsaved character "), qPrintable(texts[0]));
        QCOMPARE(CopiesIn(recovery).size(), 1);
        // The file left on disk must be that of the row left in the list. Comparing UTF-8 with the
        // stored name works because both names are plain ASCII.
        QCOMPARE(LoadedFrom(QDir(recovery).filePath(CopiesIn(recovery).front())).Name, left.front().toStdString());
        QCOMPARE(Shown(Control<QPushButton>(session.Menu(), "UnsavedCharacters")->text()),
                 QStringLiteral("Unsaved characters (1)..."));
        QVERIFY(ProgramRun::OpenSheet() == nullptr);
        QVERIFY(session.Modals().Unexpected().isEmpty());
    }

    void typedTextReachesTheCopyOnceTheTypingStops_data() {
        // The column holds the control's object name, which also selects the field of the loaded
        // character to compare.
        QTest::addColumn<QString>("box");
        QTest::addRow("name") << "NameText";
        QTest::addRow("player") << "PlayerText";
        QTest::addRow("arcane") << "ArcaneText";
    }
    void typedTextReachesTheCopyOnceTheTypingStops() {
        QFETCH(QString, box);
        ProgramRun session;
        QVERIFY(session.Start());
        Perso* sheet = session.New(kOrvanne);
        QVERIFY(sheet != nullptr);
        // Renamed, and nothing else: the text alone makes the copy.
        TypeText(Control<QLineEdit>(sheet, box), QStringLiteral("Séverine"));
        // Polls until a copy has a path; the 1500 ms limit bounds how long the pause after typing
        // may last.
        QTRY_VERIFY_WITH_TIMEOUT(!SheetCopy().isEmpty(), 1500);
        const Character copied = LoadedFrom(SheetCopy());
        // The character keeps its text in Windows-1252, where "Séverine" takes 8 bytes; in UTF-8
        // it takes 9, so a plain toStdString would not match.
        const std::string expected = ToCp1252(QStringLiteral("Séverine"));
        const std::string got = box == "NameText" ? copied.Name : box == "PlayerText" ? copied.Player : copied.Arcane;
        QCOMPARE(got, expected);
        // Typing alone must also count as a step that can be undone.
        QVERIFY(!Control<QPushButton>(sheet, "UndoButton")->isEnabled());
        // Typed just before Quit: the copy has it, with no wait.
        TypeText(Control<QLineEdit>(sheet, box), QStringLiteral("!"));
        // The path is taken while the sheet is open, but the file is read only after it has
        // closed, so the check is on what closing left behind.
        const QString copy = SheetCopy();
        QVERIFY(Click(Control<QPushButton>(sheet, "exit")));
        QTRY_VERIFY(ProgramRun::OpenSheet() == nullptr);
        const Character closed = LoadedFrom(copy);
        QCOMPARE(box == "NameText" ? closed.Name : box == "PlayerText" ? closed.Player : closed.Arcane, expected + "!");
        QVERIFY(session.Modals().Messages().isEmpty());
    }

    void aCopyThatCannotBeWrittenIsSaidAtOnceAndQuitOffersToSave_data() {
        QTest::addColumn<bool>("save");
        QTest::addRow("closed without saving") << false;
        QTest::addRow("saved") << true;
    }
    void aCopyThatCannotBeWrittenIsSaidAtOnceAndQuitOffersToSave() {
        QFETCH(bool, save);
        ProgramRun session;
        const QString recovery = QDir(session.Folder().Path()).filePath("recovery");
        // The folder is made before Start so that there is something to make unwritable before the
        // program first tries to write.
        QVERIFY(QDir().mkpath(recovery));
        QFile::setPermissions(recovery, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Declared after the session, so it is destroyed before it. It must stay in scope for the
        // whole test, since the quit question depends on the copy still failing.
        Unwritable guard(QFile::encodeName(recovery).toStdString());
        // Where the condition cannot be produced the test is skipped, as its failure would say
        // nothing about the program.
        if (!guard.Made()) QSKIP("cannot make the folder unwritable here");
        QVERIFY(session.Start());
        Perso* sheet = session.New(kOrvanne);
        QVERIFY(sheet != nullptr);
        // The typed name decides the file looked for at the end, SAVE/hero.sav.
        QTest::keyClicks(sheet->NameText(), "hero");
        QVERIFY(Click(Control<QPushButton>(sheet, "CarPlus(1)")));
        // At once: before any further click.
        QTRY_COMPARE(session.Modals().Messages().size(), 1);
        const SeenMessage said = session.Modals().Messages().front();
        QVERIFY2(said.Text.contains("not protected"), qPrintable(said.Text));
        // The details must name both the folder and the system's reason, which is in the local
        // encoding and so converted before the search.
        QVERIFY2(
            said.Details.contains(recovery) && said.Details.contains(QString::fromLocal8Bit(guard.Reason().c_str())),
            qPrintable(said.Details));
        // The message comes while the sheet is still open, when the user can still save.
        QVERIFY(said.SheetOpen);
        // Once per sheet.
        QVERIFY(Click(Control<QPushButton>(sheet, "CarPlus(2)")));
        // That no second message comes can only be seen by giving it time to appear.
        QTest::qWait(100);
        QCOMPARE(session.Modals().Messages().size(), 1);

        // Both answers close the sheet; only Ok saves first. The file choice is queued for that
        // row alone, because an unused one would make the HasPending check at the end fail.
        session.Modals().QueueQuestionAnswer(save ? QMessageBox::Ok : QMessageBox::Cancel);
        if (save) session.Modals().QueueFileChoice({});
        QVERIFY(Click(Control<QPushButton>(sheet, "exit")));
        QTRY_VERIFY(ProgramRun::OpenSheet() == nullptr);
        const QStringList texts = session.Modals().MessageTexts();
        QCOMPARE(texts.size(), 2);
        // The first text is the warning from the edit, so the question asked by Quit is at index
        // 1.
        QVERIFY2(texts[1].contains("not protected") && texts[1].contains("Save it"), qPrintable(texts[1]));
        QVERIFY(session.Modals().Messages()[1].Question);
        // The file must exist exactly when the row asked for a save, so the row that declines also
        // proves that nothing was written there.
        QCOMPARE(QFileInfo::exists(QDir(session.Folder().Path()).filePath("SAVE/hero.sav")), save);
        QVERIFY(session.Modals().Unexpected().isEmpty());
        QVERIFY(!session.Modals().HasPending());
    }

    // What a screen reader says of a row: each part in words, whatever the copy holds.
    void aRowIsSpokenInWords_data() {
        // The rows cover the turns of the wording: plural, singular for 1, "none left" for 0, and
        // a negative count spoken without its sign, so -15 gives "overspent by 15". Empty texts
        // get words of their own instead of a gap between commas.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("nation");
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("spoken");
        QTest::addRow("points left") << "Ines"
                                     << "Orvanne" << 12 << "Ines, Orvanne, 12 points left";
        QTest::addRow("one point") << "Marek"
                                   << "Solmera" << 1 << "Marek, Solmera, 1 point left";
        QTest::addRow("none left") << "Ines"
                                   << "Orvanne" << 0 << "Ines, Orvanne, none left";
        QTest::addRow("overspent") << "Ines"
                                   << "Orvanne" << -15 << "Ines, Orvanne, overspent by 15";
        QTest::addRow("no name, no nation") << ""
                                            << "" << 100 << "(no name), no nation, 100 points left";
        QTest::addRow("accented name") << QStringLiteral("Séverine") << "Lissara" << 3
                                       << QStringLiteral("Séverine, Lissara, 3 points left");
    }
    void aRowIsSpokenInWords() {
        QFETCH(QString, name);
        QFETCH(QString, nation);
        QFETCH(int, points);
        QFETCH(QString, spoken);
        // Built in local time and expected back in local time, so the result does not depend on
        // the machine's time zone.
        const QDateTime when(QDate(2026, 12, 21), QTime(17, 40));
        // No such file is needed: the words come from the fields of the entry. The texts are given
        // in Windows-1252, as a copy holds them.
        const RecoveryEntry entry{"/nowhere/character-00.sav", ToCp1252(name), ToCp1252(nation), points,
                                  static_cast<std::time_t>(when.toSecsSinceEpoch())};
        QCOMPARE(UnsavedRowInWords(entry), spoken + QStringLiteral(", changed 21 December 2026, 17:40"));
    }

    // The cells, as the accessible table gives them to a screen reader: no bare number nor a date
    // read as digits; the buttons say whom they act on, following the arrows.
    void theListSpeaksEachCellAndTheButtonsFollowTheChoice() {
        ProgramRun session;
        const QString recovery = QDir(session.Folder().Path()).filePath("recovery");
        QVERIFY(LeaveTwoUnsaved(recovery));
        QVERIFY(session.Start());
        QStringList cells;
        QStringList opens;
        QString listName;
        session.Modals().QueueScript("UnsavedForm", [&](QWidget* form) {
            auto* list = Control<QTreeWidget>(form, "UnsavedList");
            QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list);
            // Both pointers are checked before use, since a widget may have no accessible
            // interface, or one without a table.
            QVERIFY(table != nullptr && table->tableInterface() != nullptr);
            listName = table->text(QAccessible::Name);
            QAccessibleTableInterface* cellsOf = table->tableInterface();
            for (int row = 0; row < cellsOf->rowCount(); ++row) {
                QStringList spoken;
                QString description;
                for (int column = 0; column < cellsOf->columnCount(); ++column) {
                    QAccessibleInterface* cell = cellsOf->cellAt(row, column);
                    QVERIFY(cell != nullptr);
                    spoken << cell->text(QAccessible::Name);
                    const QString said = cell->text(QAccessible::Description);
                    if (column == 0) description = said;
                    // Column 0 sets the description and the others must repeat it, so the whole
                    // row can be heard from whichever cell is current.
                    QCOMPARE(said, description);
                }
                // The description is the spoken names of the row's cells joined with commas, for
                // example "Ines, Orvanne, 92 points left" followed by the time in words.
                QCOMPARE(description, spoken.join(", "));
                // The first three cells are kept; the fourth is the time, which varies between
                // runs.
                cells << spoken.mid(0, 3).join(" | ");
            }
            auto* open = Control<QPushButton>(form, "UnsavedOpen");
            // Five texts are gathered in all: name and Open description for the first row, then
            // name, Open and Discard descriptions after Down.
            opens << list->currentItem()->text(0) << open->accessibleDescription();
            QTest::keyClick(list, Qt::Key_Down);
            opens << list->currentItem()->text(0) << open->accessibleDescription()
                  << Control<QPushButton>(form, "UnsavedDiscard")->accessibleDescription();
            QVERIFY(Click(Control<QPushButton>(form, "UnsavedClose")));
        });
        QVERIFY(Click(Control<QPushButton>(session.Menu(), "UnsavedCharacters")));
        QTRY_VERIFY(!session.Modals().HasPending());
        QCOMPARE(listName, QStringLiteral("Unsaved characters"));
        cells.sort();
        QCOMPARE(cells, (QStringList{"Ines | Orvanne | 92 points left", "Marek | Solmera | 92 points left"}));
        // The first row's character, then the second's, once Down chose it.
        QCOMPARE(opens.size(), 5);
        // Proves that Down moved the choice; otherwise the descriptions could match without having
        // followed it.
        QVERIFY(opens[0] != opens[2]);
        // The comma after the name makes sure that the whole name was spoken and that more of the
        // row follows.
        QVERIFY2(opens[1].startsWith("Opens the sheet on " + opens[0] + ", "), qPrintable(opens[1]));
        QVERIFY2(opens[3].startsWith("Opens the sheet on " + opens[2] + ", "), qPrintable(opens[3]));
        QVERIFY2(opens[4].startsWith("Removes the unsaved changes of " + opens[2] + ", "), qPrintable(opens[4]));
        QVERIFY(session.Modals().Unexpected().isEmpty());
    }

    // The longest name the sheet takes leaves the points and the time in view.
    void aLongNameLeavesThePointsAndTheTimeInView() {
        ProgramRun session;
        const QString recovery = QDir(session.Folder().Path()).filePath("recovery");
        QVERIFY(LeaveTwoUnsaved(recovery));
        QFile fixture(QStringLiteral(CORSAVIA_FIXTURES_DIR "/small_character.sav"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        QByteArray bytes = fixture.readAll();
        // W is among the widest letters in a proportional font, so a full-length name of them
        // strains the layout most.
        const QByteArray name(static_cast<int>(kMaxSheetTextLength), 'W');
        // The replacement relies on this start: the name begins at index 1, after the quote, and
        // "Ines Varga" is 10 bytes long, so the closing quote stays in place.
        QVERIFY(bytes.startsWith("\"Ines Varga\""));
        bytes.replace(1, 10, name);
        QFile copy(QDir(recovery).filePath("long.sav"));
        QVERIFY(copy.open(QIODevice::WriteOnly) && copy.write(bytes) == bytes.size());
        // Closing writes out what is still buffered, so the program finds a complete file when it
        // starts.
        copy.close();
        QVERIFY(session.Start());
        QStringList hidden;
        QString longest;
        session.Modals().QueueScript("UnsavedForm", [&](QWidget* form) {
            auto* list = Control<QTreeWidget>(form, "UnsavedList");
            // Gives the form a moment to lay out its columns before they are measured.
            QTest::qWait(50);
            for (int row = 0; row < list->topLevelItemCount(); ++row) {
                QTreeWidgetItem* item = list->topLevelItem(row);
                // Kept to prove afterwards that the long character was really listed; without its
                // row the width check would pass for nothing.
                if (item->text(0).size() > longest.size()) longest = item->text(0);
                // Starts at column 1, because the name itself may be cut short.
                for (int column = 1; column < list->columnCount(); ++column) {
                    // The right edge of the text is the column's left edge in the viewport plus
                    // the text's width: a column at 300 with text 60 wide needs a viewport of at
                    // least 360.
                    const int right = list->header()->sectionViewportPosition(column) +
                                      list->fontMetrics().horizontalAdvance(item->text(column));
                    if (right > list->viewport()->width()) {
                        // Collects every cut cell as the start of the name and the column's title,
                        // so one failure message lists them all.
                        hidden << item->text(0).left(8) + ": " + list->headerItem()->text(column);
                    }
                }
            }
            QVERIFY(Click(Control<QPushButton>(form, "UnsavedClose")));
        });
        QVERIFY(Click(Control<QPushButton>(session.Menu(), "UnsavedCharacters")));
        QTRY_VERIFY(!session.Modals().HasPending());
        QCOMPARE(longest, QString::fromLatin1(name));
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join("; ")));
        QVERIFY(session.Modals().Unexpected().isEmpty());
    }

    // Quit asks nothing while the copy is written.
    void quitAsksNothingWhenTheCopyIsWritten() {
        ProgramRun session;
        QVERIFY(session.Start());
        Perso* sheet = session.New(kOrvanne);
        QVERIFY(sheet != nullptr);
        // One change is enough to need a copy, so Quit has something unsaved to leave behind.
        QVERIFY(Click(Control<QPushButton>(sheet, "CarPlus(1)")));
        QVERIFY(Click(Control<QPushButton>(sheet, "exit")));
        QTRY_VERIFY(ProgramRun::OpenSheet() == nullptr);
        QVERIFY(session.Modals().Messages().isEmpty());
        // The silence is justified by the copy found here: the change was kept although nobody
        // saved it.
        QCOMPARE(CopiesIn(QDir(session.Folder().Path()).filePath("recovery")).size(), 1);
    }
};

// The class is declared in this source file and has Q_OBJECT, so the output of moc is included
// after it.
QTEST_MAIN(UnsavedTest)
#include "unsaved_test.moc"
