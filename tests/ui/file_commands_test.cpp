// Save, Load, Export and Help as a user reaches them: the buttons of the sheet and of the
// start-up window, the file chooser answered by typing a name and pressing Ok or Cancel, the
// export read back in the viewer. Files land in the session's own program folder.

#include <sys/stat.h>

#include <memory>

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

#include "files/export_sheet.h"
#include "files/save_file.h"
#include "ui/app.h"
#include "ui/menu_form.h"
#include "ui/perso.h"
#include "ui/support/session.h"

using namespace corsavia;
using namespace corsavia::testing;

namespace {

// Nation numbers handed to Open. Orvanne carries the character under test; Brennach supplies a
// different one, made in between so that the state in memory no longer matches the file about to
// be loaded.
constexpr int kBrennach = 0;
constexpr int kOrvanne = 3;
constexpr int kFortunate = 10;  // row of VertusLst

QPushButton* Button(QWidget* window, const QString& name) { return Control<QPushButton>(window, name); }
QListWidget* List(QWidget* sheet, const QString& name) { return Control<QListWidget>(sheet, name); }

// Gives an empty array both for a file that cannot be opened and for an empty one. Where that
// would make a later comparison pass for nothing, the caller first checks that the bytes are not
// empty.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// False when the file cannot be opened or fewer bytes are taken than given. The QFile closes as it
// goes out of scope, so the bytes are out of its buffer before a caller has the program read the
// path.
bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The bytes a save of this state and these texts must give, made by the same writer function from
// what is in memory. Comparing a file with it checks what the command did with the character, not
// the format itself. A failure ends the run through qFatal because QVERIFY cannot be used in a
// function that returns a value.
QByteArray SaveBytes(const CharacterState& state, const SheetTexts& texts) {
    std::string bytes;
    FileError error;
    if (!WriteSaveBytes(Character::Of(state, texts), bytes, error)) qFatal("%s", error.MessageText().c_str());
    return QByteArray::fromStdString(bytes);
}

// The lines of a CRLF text file as the viewer should list them.
QStringList Lines(const QByteArray& bytes) {
    // "a\r\nb\r\n" splits at '\n' into "a\r", "b\r" and an empty tail; the '\r' goes from each
    // line and the tail is dropped, leaving "a" and "b". One empty piece at most is dropped, so
    // blank lines inside the text or before the final break stay.
    QStringList lines;
    for (const QByteArray& line : bytes.split('\n')) lines << FromCp1252(line.toStdString()).remove(QLatin1Char('\r'));
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

// Replaces line `number` (from 1) of a CRLF file.
QByteArray WithLine(const QByteArray& bytes, int number, const QByteArray& line) {
    QList<QByteArray> lines = bytes.split('\n');
    lines[number - 1] = line + '\r';
    return lines.join('\n');
}

// Everything the sheet shows of the character, one line per control, so that two sheets compare
// line by line. Selecting rows to see the knacks of a skill or school changes nothing.
QStringList Look(Perso* sheet) {
    QStringList look;
    look << "name: " + sheet->NameText()->text() << "player: " + sheet->PlayerText()->text()
         << "nation: " + sheet->NationalityText()->text() << "arcane: " + sheet->ArcaneText()->text();
    for (int i = 0; i < 5; ++i)
        look << "trait: " + Control<QLineEdit>(sheet, QStringLiteral("CaracVal(%1)").arg(i))->text();
    look << "points: " + Control<QLabel>(sheet, "CaracPointShow")->text()
         << QStringLiteral("points red: %1").arg(PointsRed(sheet));
    for (int k = 0; k < 3; ++k) {
        look << QStringLiteral("blood %1: %2")
                    .arg(k)
                    .arg(Control<QRadioButton>(sheet, QStringLiteral("MagieOption(%1)").arg(k))->isChecked());
    }
    look << QStringLiteral("sorcery drop: %1").arg(Button(sheet, "MagieRejet")->isEnabled());
    // Pairs of lists: selecting a row in `list` decides what `detail` shows, so the detail rows
    // have to be read right after the click on their row.
    const struct {
        const char* list;
        const char* detail;
    } regions[] = {{"SkillLst", "Knacklst"}, {"SSList", "SSKlist"}, {"AdvanLst", "AdvanSubLst"}};
    for (const auto& region : regions) {
        QListWidget* list = List(sheet, region.list);
        for (int row = 0; row < list->count(); ++row) {
            // The row text is noted before any filtering, so entries the character does not hold
            // are compared too, by their own text. Beyond that, a skill or school is opened when
            // its row starts with the (¤) mark, while each advantage is opened and the mark is
            // looked for in its detail rows instead.
            look << QStringLiteral("%1: ").arg(region.list) + list->item(row)->text();
            // The rows of the other list for the entries the character holds.
            if (!list->item(row)->text().startsWith(QStringLiteral("(\u00A4)")) &&
                QLatin1String(region.list) != "AdvanLst")
                continue;
            // A row that cannot be clicked adds no detail lines; going on would read the details
            // left by the row selected before it.
            if (!ClickRow(list, row)) continue;
            for (const QString& detail : Rows(List(sheet, region.detail))) {
                if (QLatin1String(region.list) == "AdvanLst" && !detail.contains(QStringLiteral("(\u00A4)"))) continue;
                look << QStringLiteral("  %1: ").arg(region.detail) + detail;
            }
        }
    }
    return look;
}

}  // namespace

// Drives the file commands by real clicks and keys on a session from SessionTest. A test first
// queues with Modals() the answers to the dialogs a command will open, then clicks, then reads
// what was recorded (choosers, messages, viewers), the files on disk and the state in memory. The
// queueing has to come first because the dialogs open and are answered while the click is being
// handled. The recorded lists grow through a test until Forget clears them, so the expected counts
// are running totals.
class FileCommandsTest final : public SessionTest {
    Q_OBJECT

    const CharacterState& State() { return session_->State(); }
    // Builds a path and nothing more: the folder need not exist, which the tests that remove it or
    // put a file in its place rely on.
    QString WorkFolder(const char* name) const { return QDir(session_->Folder().Path()).filePath(QLatin1String(name)); }
    QString SaveFile(const QString& name) const { return QDir(WorkFolder("SAVE")).filePath(name); }

    // Used where a value must come back, which rules out QVERIFY; a missing sheet therefore ends
    // the whole run instead of failing one test.
    Perso* Open(int nation) {
        Perso* sheet = session_->New(nation);
        if (sheet == nullptr) qFatal("New opened no sheet");
        return sheet;
    }

    // Closing may finish after the click returns, so this waits, with events still being handled,
    // until the program has no open sheet. False means the click failed or the sheet was still
    // open at the timeout.
    static bool Quit(Perso* sheet) {
        return Click(Button(sheet, "exit")) && QTest::qWaitFor([] { return ProgramRun::OpenSheet() == nullptr; });
    }

    // The save command with the chooser answered by `choice`.
    static bool Save(Perso* sheet, ModalAnswerer& modals, const FileChoice& choice = {}) {
        // The default choice accepts the name the chooser proposes; {std::nullopt, false} cancels.
        // The result tells just that the click was made, so callers look at the file, the messages
        // or the choosers to learn what came of it. The choice joins the end of the queue, after
        // those the caller queued before.
        modals.QueueFileChoice(choice);
        return Click(Button(sheet, "Save"));
    }

    // A character of Orvanne who holds something of every region: a trait, a skill with a picked
    // knack raised once more, a school, an advantage, sorcery, a virtue, a language; a name with
    // blanks around it and an accent.
    void BuildCharacter(Perso* sheet) {
        // The blanks at both ends matter later: the proposed file names are expected without them,
        // while the name itself goes into the save with the rest of the texts.
        sheet->NameText()->insert(QStringLiteral("  Aur\u00E9lie la Brave "));
        QTest::keyClicks(sheet->PlayerText(), "Anne");
        QVERIFY(Click(Button(sheet, "CarPlus(1)")));
        QListWidget* skills = List(sheet, "SkillLst");
        QVERIFY(ClickRow(skills, RowNamed(skills, "Liturgy")));
        // Buying Liturgy asks for a knack, so the pick is queued ahead of the click. Hymns has to
        // be bought this way before its row in Knacklst is selected and SkillPlus raises it.
        Modals().QueuePicks({"Hymns"});
        QVERIFY(Click(Button(sheet, "SkillBuy")));
        QListWidget* knacks = List(sheet, "Knacklst");
        QVERIFY(ClickRow(knacks, RowNamed(knacks, "Hymns")));
        QVERIFY(Click(Button(sheet, "SkillPlus")));
        QListWidget* schools = List(sheet, "SSList");
        QVERIFY(ClickRow(schools, RowNamed(schools, QStringLiteral("Maison D\u00E9verel"))));
        QVERIFY(Click(Button(sheet, "SSBuy")));
        QListWidget* advantages = List(sheet, "AdvanLst");
        QVERIFY(ClickRow(advantages, RowNamed(advantages, "Inheritance")));
        // Row 1 counts from 0, so this takes the second entry under Inheritance. The row in
        // AdvanLst is clicked first, since it decides what AdvanSubLst holds.
        QVERIFY(ClickRow(List(sheet, "AdvanSubLst"), 1));
        QVERIFY(Click(Button(sheet, "AvantageBuy")));
        QTest::mouseClick(Control<QRadioButton>(sheet, "MagieOption(2)"), Qt::LeftButton);
        QVERIFY(Click(Button(sheet, "MagieAchat")));
        // Ok is pressed only when the row could be clicked, so a form without that row is not
        // confirmed with some other virtue. The arcane text checked below confirms that the row
        // number still stands for Fortunate.
        Modals().QueueScript("ArcaneForm", [](QWidget* form) {
            if (ClickRow(Control<QListWidget>(form, "VertusLst"), kFortunate)) (void)Click(Button(form, "Ok"));
        });
        QVERIFY(Click(Button(sheet, "Arcanes")));
        Modals().QueueScript("LangagesForm", [](QWidget* form) {
            Control<QCheckBox>(form, "LangageCheck(8)")->click();
            (void)Click(Button(form, "OkButton"));
        });
        QVERIFY(Click(Button(sheet, "Langues")));
        // An answer still waiting would mean that one of the forms never opened, and it could then
        // be given to a dialog of the test that called this.
        QVERIFY(!Modals().HasPending());
        QVERIFY(IsSet(State().LanguageTab[8].Known));
        // The box pads the virtue to 20 characters: the 9 letters of Fortunate and 11 blanks.
        QCOMPARE(sheet->ArcaneText()->text(), QStringLiteral("Fortunate").leftJustified(20));
        // Save and Export refuse a character with a negative balance, so overspending here would
        // make the tests built on this character fail for another reason.
        QVERIFY(State().Points >= 0);
        QVERIFY(Modals().Messages().isEmpty());
    }

private slots:
    // Ctrl+S asks where only while the character has no file; after a save or a load it writes
    // over that file with no question, keeping the replaced one as NAME~. Ctrl+Shift+S and the
    // button always ask.
    void ctrlSSavesToTheFileTheCharacterCameFrom() {
        Perso* sheet = Open(kOrvanne);
        QTest::keyClicks(sheet->NameText(), "Ines");
        Modals().QueueFileChoice({});
        Type(sheet, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(Modals().Choosers().size(), 1);
        const QString file = SaveFile(QStringLiteral("Ines.sav"));
        const QByteArray first = ReadAll(file);
        QCOMPARE(first, SaveBytes(State(), session_->Editing().Texts()));

        // Changes the character between the saves. Without it the second save would write the same
        // bytes, and nothing would show that the file had been replaced.
        QVERIFY(Click(Button(sheet, "CarPlus(0)")));
        Type(sheet, Qt::Key_S, Qt::ControlModifier);
        // Still 1, the chooser of the first save: this Ctrl+S opened none.
        QCOMPARE(Modals().Choosers().size(), 1);
        QVERIFY(Modals().Messages().isEmpty());
        const QByteArray second = ReadAll(file);
        QVERIFY(second != first);
        QCOMPARE(second, SaveBytes(State(), session_->Editing().Texts()));
        // The backup holds the version just replaced. One generation is kept under this name:
        // after the save that follows the load, it is the second version that stands here.
        QCOMPARE(ReadAll(file + QLatin1Char('~')), first);

        // Both commands that always ask are cancelled. The chooser count rises to 2 and then 3
        // while the file keeps its bytes, which shows that asking alone writes nothing.
        Modals().QueueFileChoice({std::nullopt, false});
        Type(sheet, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(Modals().Choosers().size(), 2);
        Modals().QueueFileChoice({std::nullopt, false});
        QVERIFY(Click(Button(sheet, "Save")));
        QCOMPARE(Modals().Choosers().size(), 3);
        QCOMPARE(ReadAll(file), second);

        // Loaded: the file it came from.
        QVERIFY(Quit(sheet));
        Modals().QueueFileChoice({QStringLiteral("Ines.sav")});
        QVERIFY(Click(Button(session_->Menu(), "CommandChargerPNJOpt")));
        Perso* loaded = ProgramRun::OpenSheet();
        QVERIFY(loaded != nullptr);
        QVERIFY(Click(Button(loaded, "CarPlus(1)")));
        Type(loaded, Qt::Key_S, Qt::ControlModifier);
        // The fourth chooser is the one of the load. The Ctrl+S after it adds none, so the path
        // must have come from the loaded file.
        QCOMPARE(Modals().Choosers().size(), 4);
        QCOMPARE(ReadAll(file), SaveBytes(State(), session_->Editing().Texts()));
        QCOMPARE(ReadAll(file + QLatin1Char('~')), second);
        QVERIFY(Modals().Messages().isEmpty());
    }

    // Export, PDF and JSON refuse a save file (outputs keep no backup), the character's own
    // above all, with the reason, and leave it as it was; another name is written. The text
    // export's chooser shows only PERSO: a copy of the save there stands for it.
    void outputsRefuseASaveFile_data() {
        // The values are the names of the sheet's buttons; the test passes them to Button as they
        // are.
        QTest::addColumn<QString>("command");
        QTest::newRow("text export") << "Export";
        QTest::newRow("PDF") << "PdfSheet";
        QTest::newRow("JSON") << "ExportJson";
    }

    void outputsRefuseASaveFile() {
        QFETCH(QString, command);
        const bool text = command == QLatin1String("Export");
        Perso* sheet = Open(kOrvanne);
        QTest::keyClicks(sheet->NameText(), "Ines");
        QVERIFY(Save(sheet, Modals()));
        const QString own = SaveFile(QStringLiteral("Ines.sav"));
        // PDF and JSON are aimed at the character's own save in SAVE. The text export gets a copy
        // in PERSO, so there the refusal has to come from the file being a save, not from its
        // being the character's current file.
        const QString refused = text ? QDir(WorkFolder("PERSO")).filePath(QStringLiteral("copy.sav")) : own;
        if (text) QVERIFY(QFile::copy(own, refused));
        const QByteArray saved = ReadAll(refused);
        // Without this, a path that cannot be read would give empty bytes both before and after,
        // and the later comparison would pass with no file there.
        QVERIFY(!saved.isEmpty());
        QVERIFY(Click(Button(sheet, "CarPlus(0)")));
        const QString written = QDir(WorkFolder("PERSO")).filePath(QStringLiteral("other.txt"));

        // The refused target comes first, so the second round also shows that a refusal leaves the
        // command usable and that another name is accepted.
        for (const QString& target : {refused, written}) {
            if (text) {
                Modals().QueueFileChoice({QFileInfo(target).fileName()});
                // The chooser's own "replace?" question, answered yes: the refusal is the program's.
                if (target == refused) Modals().QueueQuestionAnswer(QMessageBox::Ok);
                // The viewer that shows a written export.
                if (target == written)
                    Modals().QueueScript(QStringLiteral("HelpForm"), [](QWidget* viewer) { viewer->close(); });
            } else {
                // These two commands use a dialog that is steered from inside. The folder is set
                // before the bare name so that the name resolves against it, and selectedFiles
                // confirms the full path before the dialog is accepted. A QVERIFY that fails in
                // here leaves the lambda alone, not the test around it.
                Modals().QueueScript(QStringLiteral("SheetSaveDialog"), [target](QWidget* window) {
                    auto* dialog = qobject_cast<QFileDialog*>(window);
                    QVERIFY(dialog != nullptr);
                    dialog->setDirectory(QFileInfo(target).path());
                    auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                    QVERIFY(box != nullptr);
                    box->setText(QFileInfo(target).fileName());
                    QCOMPARE(dialog->selectedFiles(), QStringList{target});
                    // Past the dialog's own "replace?" question: the program's answer is what counts.
                    QMetaObject::invokeMethod(dialog, "done", Q_ARG(int, QDialog::Accepted));
                });
            }
            QVERIFY(Click(Button(sheet, qPrintable(command))));
            // Both rounds must use up what was queued: for the refused target this proves that the
            // dialog did open and that the refusal came after a file was chosen.
            QVERIFY(!Modals().HasPending());
        }
        // The expected wording is taken from the session's own rule for this path, so the test
        // holds the message to that rule without fixing its text.
        const std::optional<std::string> refusal = session_->Editing().OutputRefusal(CorePath(refused));
        QVERIFY(refusal.has_value());
        QVERIFY2(Modals().MessageTexts().contains(CoreMessage(*refusal)),
                 qPrintable(Modals().MessageTexts().join(" / ")));
        QCOMPARE(ReadAll(refused), saved);
        QVERIFY(!QFileInfo::exists(refused + QLatin1Char('~')));
        // Checks that something was written, not what: this test is about which targets are
        // accepted.
        QVERIFY(!ReadAll(written).isEmpty());
    }

    void saveQuitAndLoadBackShowsTheSameCharacter() {
        Perso* sheet = Open(kOrvanne);
        BuildCharacter(sheet);
        // A QVERIFY that fails inside BuildCharacter returns from that helper only, so the caller
        // has to stop here itself or go on with a half-made character.
        if (QTest::currentTestFailed()) return;
        const QStringList shown = Look(sheet);
        // State() refers to the session's live character. This copy, like the texts and the Look
        // above, must be taken before the sheet is closed and another character takes its place.
        const CharacterState saved = State();
        const SheetTexts texts = session_->Editing().Texts();

        QVERIFY(Save(sheet, Modals()));
        QCOMPARE(Modals().Choosers().size(), 1);
        const SeenChooser saving = Modals().Choosers().front();
        QCOMPARE(saving.Caption, QStringLiteral("Save File"));
        QCOMPARE(saving.Folder, WorkFolder("SAVE"));
        QCOMPARE(saving.PatternText, QStringLiteral("*.sav"));
        QCOMPARE(saving.FileWin, QStringLiteral("Aur\u00E9lie la Brave.sav"));
        QVERIFY(!saving.StayedOpen);
        const QString file = SaveFile(QStringLiteral("Aur\u00E9lie la Brave.sav"));
        QCOMPARE(ReadAll(file), SaveBytes(saved, texts));
        // A save also records its path as the current file, which is what lets a later Ctrl+S
        // write without asking.
        QCOMPARE(session_->Handover().CurrentFile, CorePath(file));
        QVERIFY(Modals().Messages().isEmpty());
        QVERIFY(ProgramRun::OpenSheet() == sheet);

        // Quit, and make another character, so that only the file can bring the first one back.
        QVERIFY(Quit(sheet));
        QVERIFY(Quit(Open(kBrennach)));
        // Guards the rest of the test: if the first character were still in memory, a load that
        // did nothing would look like a success.
        QVERIFY(!(State() == saved));

        Modals().QueueFileChoice({QStringLiteral("Aur\u00E9lie la Brave.sav")});
        QVERIFY(Click(Button(session_->Menu(), "CommandChargerPNJOpt")));
        QCOMPARE(Modals().Choosers().size(), 2);
        const SeenChooser loading = Modals().Choosers()[1];
        QCOMPARE(loading.Caption, QStringLiteral("Open File"));
        QCOMPARE(loading.Folder, WorkFolder("SAVE"));
        QCOMPARE(loading.PatternText, QStringLiteral("*.sav"));
        QCOMPARE(loading.FileWin, QString());
        // The chooser lists the one save made here and nothing else.
        QCOMPARE(loading.Files, QStringList{QStringLiteral("Aur\u00E9lie la Brave.sav")});
        Perso* loaded = ProgramRun::OpenSheet();
        QVERIFY(loaded != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(loaded));
        QCOMPARE(Look(loaded), shown);
        QCOMPARE(session_->Editing().Texts(), texts);

        // The character is the saved one, its texts with it.
        QCOMPARE(session_->Current().Name, texts.Name);
        QCOMPARE(session_->Current().Player, texts.Player);
        QCOMPARE(session_->Current().Arcane, texts.Arcane);
        QCOMPARE(session_->Handover().CurrentFile, CorePath(file));
        CharacterState expected = saved;
        // Records and option slots past the last ones are not in the file: they read back
        // cleared, where the catalogue had left them blank.
        for (int a = 0; a < kAdvantageCapacity; ++a) {
            AdvantageRec& advantage = expected.AdvantageTab[a];
            if (a > expected.AdvantageUpper) advantage = AdvantageRec{};
            for (int o = advantage.OptUpper + 1; o < kOptionCapacity; ++o) advantage.Opt[o] = AdvantageOpt{};
        }
        QVERIFY(State() == expected);
        QVERIFY(Modals().Messages().isEmpty());
    }

    // The proposed name is the character's with what a file name cannot hold replaced (a slash
    // used to send the save into a folder "Jean" that does not exist); typed back without ".sav"
    // in the Load chooser, it finds the file.
    void proposedNamesHoldOnlyWhatAFileNameCanAndLoadAddsTheExtension() {
        Perso* sheet = Open(kOrvanne);
        sheet->NameText()->insert(QStringLiteral("Jean/Paul"));
        QVERIFY(Save(sheet, Modals()));
        QCOMPARE(Modals().Choosers().front().FileWin, QStringLiteral("Jean-Paul.sav"));
        QVERIFY2(Modals().Messages().isEmpty(), qPrintable(Modals().MessageTexts().join(" | ")));
        QVERIFY(QFileInfo(SaveFile("Jean-Paul.sav")).isFile());
        // The export goes through the same name cleaning with its own extension. Its chooser is
        // the second one recorded, hence index 1 below.
        Modals().QueueFileChoice({});
        QVERIFY(Click(Button(sheet, "Export")));
        QCOMPARE(Modals().Choosers()[1].FileWin, QStringLiteral("Jean-Paul.txt"));

        QVERIFY(Quit(sheet));
        // Another character takes over first, so the name read below can only have come from the
        // file.
        QVERIFY(Quit(Open(kBrennach)));
        Modals().QueueFileChoice({QStringLiteral("Jean-Paul")});
        QVERIFY(Click(Button(session_->Menu(), "CommandChargerPNJOpt")));
        Perso* loaded = ProgramRun::OpenSheet();
        QVERIFY(loaded != nullptr);
        // The slash is replaced in the file name alone: the name stored in the save keeps it.
        QCOMPARE(loaded->NameText()->text(), QStringLiteral("Jean/Paul"));
        QCOMPARE(session_->Handover().CurrentFile, CorePath(SaveFile("Jean-Paul.sav")));
        QVERIFY2(Modals().Messages().isEmpty(), qPrintable(Modals().MessageTexts().join(" | ")));
    }

    void savingOverAFileAsksAndKeepsTheOldOneAsBackup() {
        Perso* sheet = Open(kOrvanne);
        QTest::keyClicks(sheet->NameText(), "hero");
        QVERIFY(Save(sheet, Modals()));
        const QString file = SaveFile("hero.sav");
        const QByteArray first = ReadAll(file);
        QCOMPARE(first, SaveBytes(State(), session_->Editing().Texts()));
        QVERIFY(Modals().Messages().isEmpty());

        // Cancel at the question keeps the chooser open with the name; Cancel there writes nothing.
        QVERIFY(Click(Button(sheet, "CarPlus(0)")));
        // The answers are used in this order: the chooser accepts the existing name, the question
        // is cancelled, and the chooser, still open, takes the cancel that Save queues last.
        Modals().QueueQuestionAnswer(QMessageBox::Cancel);
        Modals().QueueFileChoice({});
        QVERIFY(Save(sheet, Modals(), {std::nullopt, false}));
        QCOMPARE(Modals().MessageTexts(), QStringList{"File name existe ! erase ?"});
        QVERIFY(Modals().Messages().front().Question);
        // A chooser that stays open is recorded again for its next answer: index 0 is the first
        // save, 1 the attempt stopped by the question, 2 the same chooser afterwards with the name
        // still in it.
        QCOMPARE(Modals().Choosers().size(), 3);
        QVERIFY(Modals().Choosers()[1].StayedOpen);
        QCOMPARE(Modals().Choosers()[2].FileWin, QStringLiteral("hero.sav"));
        QCOMPARE(ReadAll(file), first);
        // A backup appearing here would mean that the old file was moved aside before the user had
        // agreed.
        QVERIFY(!QFileInfo::exists(file + "~"));

        // Clears the records, so the question seen next belongs to the next save. No answer to it
        // is queued this time, and it is then taken as a yes: the file is written below.
        Modals().Forget();
        QVERIFY(Save(sheet, Modals()));
        QCOMPARE(Modals().MessageTexts(), QStringList{"File name existe ! erase ?"});
        QCOMPARE(ReadAll(file), SaveBytes(State(), session_->Editing().Texts()));
        QVERIFY(ReadAll(file) != first);
        QCOMPARE(ReadAll(file + "~"), first);
    }

    void exportIsShownInTheViewer() {
        Perso* sheet = Open(kOrvanne);
        BuildCharacter(sheet);
        if (QTest::currentTestFailed()) return;
        Modals().QueueFileChoice({});
        QVERIFY(Click(Button(sheet, "Export")));

        QCOMPARE(Modals().Choosers().size(), 1);
        const SeenChooser exporting = Modals().Choosers().front();
        QCOMPARE(exporting.Caption, QStringLiteral("Export File"));
        QCOMPARE(exporting.Folder, WorkFolder("PERSO"));
        QCOMPARE(exporting.PatternText, QStringLiteral("*.txt"));
        QCOMPARE(exporting.FileWin, QStringLiteral("Aur\u00E9lie la Brave.txt"));
        const QString file = QDir(WorkFolder("PERSO")).filePath(QStringLiteral("Aur\u00E9lie la Brave.txt"));
        const QByteArray bytes = ReadAll(file);
        QCOMPARE(bytes, QByteArray::fromStdString(ExportText(State(), session_->Editing().Texts())));

        QCOMPARE(Modals().Viewers().size(), 1);
        const SeenViewer viewer = Modals().Viewers().front();
        QCOMPARE(viewer.LoadError, QString());
        // The viewer must show the file line for line, as Lines splits it.
        QCOMPARE(viewer.Rows, Lines(bytes));
        // Literal rows fix the layout by themselves, since both sides of the byte comparison above
        // come from ExportText.
        QCOMPARE(viewer.Rows.front(),
                 QStringLiteral("Nom           :    Aur\u00E9lie la Brave      Player        :  Anne"));
        QVERIFY(viewer.Rows.contains(QStringLiteral("Arcane        : Fortunate")));
        QVERIFY(Modals().Messages().isEmpty());
        QVERIFY(ProgramRun::OpenSheet() == sheet);
    }

    void negativeBalanceIsRefused_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("points");
        // The two values are the sides of the limit: -1 is refused, while 0, with all points
        // spent, is still allowed.
        QTest::newRow("save at -1") << "Save" << -1;
        QTest::newRow("export at -1") << "Export" << -1;
        QTest::newRow("save at 0") << "Save" << 0;
        QTest::newRow("export at 0") << "Export" << 0;
    }

    void negativeBalanceIsRefused() {
        QFETCH(QString, command);
        QFETCH(int, points);
        Perso* sheet = Open(kOrvanne);
        QTest::keyClicks(sheet->NameText(), "hero");
        // A balance no click of this nation reaches, set as a character made elsewhere.
        Character poor = session_->Current();
        poor.State.Points = static_cast<std::int16_t>(points);
        // Puts the altered copy back under the same budget. The sheet does not follow by itself,
        // so Refresh comes next, and the label is checked before the command is tried.
        session_->Editing().Open(poor, session_->Editing().Budget());
        sheet->Refresh();
        QCOMPARE(Control<QLabel>(sheet, "CaracPointShow")->text(), QString::number(points));
        // A refused command opens no chooser, so for -1 there is no answer to queue.
        if (points >= 0) Modals().QueueFileChoice({});
        QVERIFY(Click(Button(sheet, command)));

        const QString folder = WorkFolder(command == QLatin1String("Save") ? "SAVE" : "PERSO");
        const QStringList written = QDir(folder).entryList(QDir::Files);
        if (points < 0) {
            QCOMPARE(Modals().MessageTexts(), QStringList{"No ! no ! no ! You need More Points : -1"});
            QCOMPARE(Modals().Messages().front().Title, ApplicationTitle());
            // The refusal comes before any file is asked for, not after the user has chosen one.
            QVERIFY(Modals().Choosers().isEmpty());
            QCOMPARE(written, QStringList());
        } else {
            QCOMPARE(Modals().Choosers().size(), 1);
            QCOMPARE(written.size(), 1);
            QCOMPARE(Modals().Viewers().size(), command == QLatin1String("Export") ? 1 : 0);
        }
        // Neither the refusal nor the writing touches the balance.
        QCOMPARE(State().Points, points);
    }

    void helpButtons_data() {
        QTest::addColumn<bool>("onSheet");
        QTest::addColumn<bool>("present");
        // The text in front of the path in the message, which differs between the two windows; it
        // is empty where the help file is there and no message is expected.
        QTest::addColumn<QString>("intro");
        QTest::newRow("start-up window, help file there") << false << true << "";
        QTest::newRow("sheet, help file there") << true << true << "";
        QTest::newRow("start-up window, help file missing") << false << false << "Attention : pas de fichier d'aide : ";
        QTest::newRow("sheet, help file missing") << true << false << "Warning : No Help File : ";
    }

    void helpButtons() {
        QFETCH(bool, onSheet);
        QFETCH(bool, present);
        QFETCH(QString, intro);
        const QString path = session_->Folder().SystemFile("brevikhlp.txt");
        // Read before the file may be removed. The size check catches a help file that is missing
        // from the start, which would otherwise give empty bytes and make the viewer comparison
        // worthless.
        const QByteArray help = ReadAll(path);
        QVERIFY(help.size() > 100);
        if (!present) QVERIFY(session_->Folder().RemoveSystemFile("brevikhlp.txt"));
        // The window is opened after the removal. The cast brings both arms of the choice to
        // QWidget*, and the name of the help button depends on which window it is.
        QWidget* window = onSheet ? static_cast<QWidget*>(Open(kOrvanne)) : session_->Menu();
        QVERIFY(Click(Button(window, onSheet ? "Aide" : "CommandAide")));
        if (present) {
            QVERIFY(Modals().Messages().isEmpty());
            QCOMPARE(Modals().Viewers().size(), 1);
            QCOMPARE(Modals().Viewers().front().Rows, Lines(help));
        } else {
            QCOMPARE(Modals().MessageTexts(), QStringList{intro + QDir::toNativeSeparators(path)});
            QCOMPARE(Modals().Messages().front().Title, ApplicationTitle());
            QVERIFY(Modals().Viewers().isEmpty());
        }
    }

    void failedLoadChangesNothing_data() {
        QTest::addColumn<QString>("name");    // typed in the chooser; empty: Cancel
        QTest::addColumn<QString>("damage");  // what bad.sav is made of from a good save file
        QTest::addColumn<int>("line");        // the line the message names; 0: none; -1: no message
        QTest::addColumn<QString>("says");    // a message about no line, {file} standing for the file
        QTest::newRow("cancelled") << ""
                                   << "" << -1 << "";
        QTest::newRow("a file that is not there") << "gone.sav"
                                                  << "" << 0 << "Cannot read {file}: No such file or directory";
        // Opened for reading the usual way, a pipe nobody writes into would block for good.
        QTest::newRow("a named pipe") << "pipe.sav"
                                      << "pipe" << 0 << "{file}: not a plain file";
        QTest::newRow("a word where the nation stands") << "bad.sav"
                                                        << "word" << 2 << "";
        QTest::newRow("more schools than the table holds") << "bad.sav"
                                                           << "schools" << 21 << "";
        QTest::newRow("cut after 29 lines") << "bad.sav"
                                            << "cut" << 30 << "";
        QTest::newRow("empty") << "bad.sav"
                               << "empty" << 1 << "";
    }

    void failedLoadChangesNothing() {
        QFETCH(QString, name);
        QFETCH(QString, damage);
        QFETCH(int, line);
        QFETCH(QString, says);
        // A good file to corrupt, then another character in memory.
        Perso* sheet = Open(kOrvanne);
        QTest::keyClicks(sheet->NameText(), "hero");
        QVERIFY(Save(sheet, Modals()));
        QVERIFY(Quit(sheet));
        sheet = Open(kBrennach);
        // Moves the character in memory away from a fresh one and from the file, so that a load
        // that took over part of the file or reset the state would show in the comparison.
        QVERIFY(Click(Button(sheet, "CarPlus(2)")));
        QVERIFY(Quit(sheet));
        const QByteArray good = ReadAll(SaveFile("hero.sav"));
        QVERIFY(!good.isEmpty());
        // Stays empty for the "empty" case, which matches none of the branches below, and bad.sav
        // is then written with no bytes.
        QByteArray bytes;
        if (damage == QLatin1String("word")) {
            bytes = WithLine(good, 2, "x,#TRUE#,100");
        } else if (damage == QLatin1String("schools")) {
            bytes = WithLine(good, 21, "99");
        } else if (damage == QLatin1String("cut")) {
            qsizetype end = 0;
            for (int n = 0; n < 29; ++n) end = good.indexOf('\n', end) + 1;
            bytes = good.left(end);
        }
        if (damage == QLatin1String("pipe")) {
            // Creates a real named pipe under the name to be typed. Its mode lets the owner read
            // and write, so the refusal cannot come from missing permission.
            QCOMPARE(::mkfifo(QFile::encodeName(SaveFile(name)).constData(), 0600), 0);
        } else if (!damage.isEmpty()) {
            QVERIFY(WriteAll(SaveFile("bad.sav"), bytes));
        }
        // Drops the chooser of the save made above, so the count of 1 below is for the load alone.
        Modals().Forget();
        const CharacterState before = State();
        corsavia::HandOver handover = session_->Handover();

        Modals().QueueFileChoice(name.isEmpty() ? FileChoice{std::nullopt, false} : FileChoice{name});
        QVERIFY(Click(Button(session_->Menu(), "CommandChargerPNJOpt")));
        QCOMPARE(Modals().Choosers().size(), 1);
        QVERIFY(ProgramRun::OpenSheet() == nullptr);
        QVERIFY(State() == before);
        // The one part of the handover that does change: it takes the path chosen even though the
        // load fails, and it is empty after Cancel. The rest must equal the copy taken before.
        handover.CurrentFile = name.isEmpty() ? std::string() : CorePath(SaveFile(name));
        QVERIFY(session_->Handover() == handover);
        if (line < 0) {
            QCOMPARE(Modals().MessageTexts(), QStringList());
            return;
        }
        QCOMPARE(Modals().Messages().size(), 1);
        const QString text = Modals().MessageTexts().front();
        const QString file = SaveFile(name);
        if (line == 0) {
            QCOMPARE(text, QString(says).replace(QStringLiteral("{file}"), file));
        } else {
            QVERIFY2(text.startsWith(QStringLiteral("%1, line %2: ").arg(file).arg(line)), qPrintable(text));
        }
    }

    void fileThatCannotBeWritten_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("fault");
        // Compared as a whole list, so the order counts: the complaint about the folder comes
        // before the failure to write.
        QTest::addColumn<QStringList>("messages");  // {folder} and {file} stand for their paths
        // Whether the target ends up with the right bytes. It can be true next to a message: a
        // save whose backup fails still counts as written.
        QTest::addColumn<bool>("written");
        const QString notShown = QStringLiteral("Cannot show the folder {folder} : it is not a folder");
        QTest::newRow("save after SAVE was removed: made again") << "Save"
                                                                 << "removed" << QStringList() << true;
        QTest::newRow("export after PERSO was removed: made again") << "Export"
                                                                    << "removed" << QStringList() << true;
        QTest::newRow("save with a file where SAVE was")
            << "Save"
            << "file" << QStringList{notShown, "Cannot create a temporary file beside {file}: Not a directory"}
            << false;
        QTest::newRow("export with a file where PERSO was")
            << "Export"
            << "file" << QStringList{notShown, "Cannot create a temporary file beside {file}: Not a directory"}
            << false;
        QTest::newRow("save onto a folder's name")
            << "Save"
            << "folder" << QStringList{"hero.sav is a folder: choose it in the folder list."} << false;
        QTest::newRow("save whose old version cannot be kept")
            << "Save"
            << "backup"
            << QStringList{"File name existe ! erase ?",
                           "{file} was saved, but the version it replaced could not be kept as {file}~: Is a directory"}
            << true;
    }

    void fileThatCannotBeWritten() {
        QFETCH(QString, command);
        QFETCH(QString, fault);
        QFETCH(QStringList, messages);
        QFETCH(bool, written);
        const bool save = command == QLatin1String("Save");
        const QString folder = WorkFolder(save ? "SAVE" : "PERSO");
        const QString file = QDir(folder).filePath(save ? "hero.sav" : "hero.txt");
        Perso* sheet = Open(kOrvanne);
        QTest::keyClicks(sheet->NameText(), "hero");
        if (fault == QLatin1String("removed")) {
            QVERIFY(QDir(folder).removeRecursively());
        } else if (fault == QLatin1String("file")) {
            QVERIFY(QDir(folder).removeRecursively());
            // A plain file now has the folder's path, so nothing can be created beneath it.
            QVERIFY(WriteAll(folder, "not a folder"));
        } else if (fault == QLatin1String("folder")) {
            QVERIFY(QDir(folder).mkdir("hero.sav"));
        } else if (fault == QLatin1String("backup")) {
            QVERIFY(WriteAll(file, "older"));
            // The entry inside makes the backup's name a folder that is not empty, which a file
            // cannot take the place of. The older file written above is needed too, or there would
            // be nothing to keep a version of.
            QVERIFY(QDir(folder).mkpath("hero.sav~/kept"));
        }
        Modals().QueueFileChoice({});
        // Refused by the chooser, which stays open: then cancelled.
        if (fault == QLatin1String("folder")) Modals().QueueFileChoice({std::nullopt, false});
        QVERIFY(Click(Button(sheet, command)));

        for (QString& message : messages) {
            // The folder is put in with native separators and the file path as it stands, matching
            // how the messages give each of them. The loop works on the fetched list itself, which
            // is compared right after.
            message.replace("{folder}", QDir::toNativeSeparators(folder)).replace("{file}", file);
        }
        QCOMPARE(Modals().MessageTexts(), messages);
        const QByteArray expected = save ? SaveBytes(State(), session_->Editing().Texts())
                                         : QByteArray::fromStdString(ExportText(State(), session_->Editing().Texts()));
        // Compares two truth values, so a case that must not write passes when the bytes differ.
        // ReadAll gives nothing for a folder or a missing file, which counts as different.
        QCOMPARE(ReadAll(file) == expected, written);
        QCOMPARE(Modals().Viewers().size(), !save && written ? 1 : 0);
        if (fault == QLatin1String("folder")) QVERIFY(QFileInfo(file).isDir());
        // Whatever went wrong, the same sheet is still open and the character is not lost.
        QVERIFY(ProgramRun::OpenSheet() == sheet);
    }
};

// Makes the main function that runs the private slots as tests, taking the rows from the slots
// ending in _data. The .moc file is included below because a class with Q_OBJECT is declared in
// this source file and not in a header.
QTEST_MAIN(FileCommandsTest)
#include "file_commands_test.moc"
