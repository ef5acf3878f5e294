// The print preview and the PDF's save dialog offer the full sheet or stat blocks (and knacks at
// rank 0 left out of the full sheet), and the choice is remembered from one use to the next;
// "Print several..." on the start-up window makes the party's PDF from save files in SAVE, and
// a file that cannot be read makes nothing.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "print/sheet_print.h"
#include "ui/menu_form.h"
#include "ui/perso.h"
#include "ui/sheet_output.h"
#include "ui/support/session.h"

using namespace corsavia;
using namespace corsavia::testing;

namespace {

// Drives the preview, the PDF dialog and the party printing through scripts queued for each modal
// window, then inspects the outcome. PDFs are read back with the command-line tools pdftotext and
// pdfinfo, which must be installed. The remembered print options live in one file shared by the
// tests, so those that depend on the starting choice first set it to the default.
const QString kFixtures = QStringLiteral(CORSAVIA_FIXTURES_DIR);

// The "-" sends the text to standard output. simplified() turns line breaks and runs of blanks
// into single blanks, so a phrase is found however the page was laid out. If the tool cannot
// start, the result is empty and the callers' checks fail.
QString PdfText(const QString& pdf) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

// Takes the number from the "Pages:" line, so "Pages:   3" gives 3. Without such a line, for a
// missing PDF or tool, it gives -1, which no expected count equals.
int PdfPages(const QString& pdf) {
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {pdf});
    process.waitForFinished(60000);
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split('\n')) {
        if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
    }
    return -1;
}

// The starting values match no real preview, so a script that never ran cannot pass for one that
// did.
struct PreviewSeen {
    int pages = -1;
    int style = -1;
    bool heldOnlyEnabled = false;
};

// Reads the preview, then picks `style` (when not -1) and reads it again.
std::function<void(QWidget*)> ReadPreview(PreviewSeen* before, PreviewSeen* after, int style) {
    // The pointers are copied into the script, which runs later, so the PreviewSeen objects must
    // still exist when the preview opens.
    return [=](QWidget* window) {
        auto* view = window->findChild<QPrintPreviewWidget*>();
        auto* choice = window->findChild<QComboBox*>(QStringLiteral("SheetStyleChoice"));
        auto* heldOnly = window->findChild<QCheckBox*>(QStringLiteral("HeldOnlyCheck"));
        QVERIFY(view != nullptr && choice != nullptr && heldOnly != nullptr);
        QCOMPARE(choice->count(), 2);
        QCOMPARE(choice->itemText(0), QStringLiteral("Full sheet"));
        QCOMPARE(choice->itemText(1), QStringLiteral("Stat block"));
        auto read = [&](PreviewSeen* seen) {
            // Lays the pages out again before counting, so that pageCount() belongs to the style
            // chosen at this moment.
            view->updatePreview();
            seen->pages = view->pageCount();
            seen->style = choice->currentIndex();
            seen->heldOnlyEnabled = heldOnly->isEnabled();
        };
        read(before);
        if (style >= 0) {
            choice->setCurrentIndex(style);
            read(after);
        }
        // The preview is modal: until it closes, the key press or click that opened it does not
        // return to the test.
        window->close();
    };
}

}  // namespace

class PrintChoicesTest final : public SessionTest {
    Q_OBJECT

    QString Folder(const QString& name) const { return QDir(session_->Folder().Path()).filePath(name); }

    // Holds the choice file for the whole run and is removed with the test object. initTestCase,
    // run once before the tests, points the program at it.
    QTemporaryDir choices_;

private slots:
    // The choice is kept in a file of its own here, as the program keeps it in its working folder.
    void initTestCase() { RememberPrintChoicesIn(choices_.filePath("print.ini")); }

    void theChoiceIsKeptInItsFileAndAnythingElseThereIsTheDefault() {
        const QString file = choices_.filePath("print.ini");
        RememberPrintOptions(PrintOptions{SheetStyle::StatBlock, true});
        QVERIFY(QFile::exists(file));
        QCOMPARE(RememberedPrintOptions().Style, SheetStyle::StatBlock);
        QVERIFY(RememberedPrintOptions().HeldOnly);
        QFile garbage(file);
        QVERIFY(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Neither value can be read as a choice, and both must fall back: the style to the full
        // sheet, the other to false. The StatBlock and true saved just before show that the
        // defaults do not come from the earlier options.
        garbage.write("[print]\nstyle=\x01\xff\nheldOnly=maybe\n");
        garbage.close();
        QCOMPARE(RememberedPrintOptions().Style, SheetStyle::Full);
        QVERIFY(!RememberedPrintOptions().HeldOnly);
    }

    void previewOffersStatBlocksAndRemembersTheChoice() {
        RememberPrintOptions(PrintOptions{});
        Perso* sheet = session_->New(2, false, 3);
        QVERIFY(sheet != nullptr);
        // Every advantage option bought: the full sheet runs over several pages.
        auto* advantages = Control<QListWidget>(sheet, "AdvanLst");
        auto* options = Control<QListWidget>(sheet, "AdvanSubLst");
        auto* buy = Control<QPushButton>(sheet, "AvantageBuy");
        for (int a = 0; a < advantages->count(); ++a) {
            QVERIFY(ClickRow(advantages, a));
            // The count is read afresh for each advantage, since selecting one changes the options
            // listed.
            for (int o = 0; o < options->count(); ++o) {
                QVERIFY(ClickRow(options, o));
                // Some options cannot be bought at this point; those are passed over without
                // failing the test.
                if (buy->isEnabled()) QVERIFY(Click(buy));
            }
        }
        PreviewSeen full, blocks;
        session_->Modals().QueueScript(QStringLiteral("SheetPreview"), ReadPreview(&full, &blocks, 1));
        Type(sheet, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(full.style, 0);
        QVERIFY(full.heldOnlyEnabled);
        // More than one page is needed here, or the single page of the stat block below would
        // prove nothing about the style.
        QVERIFY2(full.pages > 1, qPrintable(QString::number(full.pages)));
        QCOMPARE(blocks.style, 1);
        QCOMPARE(blocks.pages, 1);
        QVERIFY(!blocks.heldOnlyEnabled);  // a stat block never shows a knack at rank 0

        PreviewSeen again, unused;
        // With -1 the script changes nothing, so the style it reads is the one remembered from the
        // first preview. The second result is left unused.
        session_->Modals().QueueScript(QStringLiteral("SheetPreview"), ReadPreview(&again, &unused, -1));
        Type(sheet, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(again.style, 1);
        QCOMPARE(again.pages, 1);
        QCOMPARE(RememberedPrintOptions().Style, SheetStyle::StatBlock);
    }

    void pdfDialogWritesTheStyleChosen() {
        RememberPrintOptions(PrintOptions{});
        Perso* sheet = session_->New(1);
        QVERIFY(sheet != nullptr);
        // The name typed here becomes the name of the PDF, which is looked for below as
        // Amaury.pdf.
        TypeText(sheet->NameText(), QStringLiteral("Amaury"));
        bool offered = false;
        session_->Modals().QueueScript(QStringLiteral("SheetSaveDialog"), [&offered](QWidget* window) {
            auto* choice = window->findChild<QComboBox*>(QStringLiteral("SheetStyleChoice"));
            QVERIFY(choice != nullptr && choice->isVisible());
            // Becomes true only if the script ran and the dialog opened on the full sheet, before
            // the stat block is chosen.
            offered = choice->currentIndex() == 0;
            choice->setCurrentIndex(1);
            // The script receives a plain QWidget, which has no accept(), so the slot is called by
            // name.
            QMetaObject::invokeMethod(window, "accept");
        });
        Type(sheet, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(offered);
        const QString pdf = Folder("PERSO/Amaury.pdf");
        QCOMPARE(PdfPages(pdf), 1);
        const QString text = PdfText(pdf);
        // The comparison respects case: "Points left: 100 of 100" must be there, while "POINTS
        // LEFT" in capitals must not, which tells the stat block from the full sheet.
        QVERIFY2(text.contains("Amaury") && text.contains("Points left: 100 of 100") && !text.contains("POINTS LEFT"),
                 qPrintable(text));
        QCOMPARE(RememberedPrintOptions().Style, SheetStyle::StatBlock);
    }

    void printSeveralMakesTheParty() {
        RememberPrintOptions(PrintOptions{});
        for (const char* name : {"a.sav", "b.sav"}) {
            // Both files hold the same character, so only the number of files matters for the page
            // count.
            QVERIFY(QFile::copy(kFixtures + "/small_character.sav", Folder(QStringLiteral("SAVE/") + name)));
        }
        QString folder;
        // One click leads through three dialogs, for the files, the kind of output and the PDF's
        // name, so all three scripts are queued before it.
        session_->Modals().QueueScript(QStringLiteral("PartyFilesDialog"), [&folder](QWidget* window) {
            auto* dialog = qobject_cast<QFileDialog*>(window);
            QVERIFY(dialog != nullptr);
            // Resolves symbolic links, as is done for the expected folder below. The temporary
            // folder may be reached through a link, and two spellings of one place would then
            // differ.
            folder = QDir(dialog->directory()).canonicalPath();
            // This is the name box of Qt's own file dialog, which takes several files as quoted
            // names separated by blanks.
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                ->setText(QStringLiteral("\"a.sav\" \"b.sav\""));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        session_->Modals().QueueScript(QStringLiteral("PartyOutputDialog"), [](QWidget* window) {
            QVERIFY(Click(Control<QPushButton>(window, "PartyPdfButton")));
        });
        QString proposed;
        session_->Modals().QueueScript(QStringLiteral("SheetSaveDialog"), [&proposed](QWidget* window) {
            // Read before accepting and left as it is, so the PDF is written under the name the
            // program proposed.
            proposed = window->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            QMetaObject::invokeMethod(window, "accept");
        });
        QVERIFY(Click(Control<QPushButton>(session_->Menu(), "CommandPrintSeveral")));
        QCOMPARE(folder, QDir(Folder("SAVE")).canonicalPath());
        QCOMPARE(proposed, QStringLiteral("Party.pdf"));
        const QString pdf = Folder("PERSO/Party.pdf");
        QCOMPARE(PdfPages(pdf), 3);  // the party's page, then each sheet
        QVERIFY(PdfText(pdf).startsWith("The party"));

        // Or printed: the preview of the same pages.
        session_->Modals().QueueScript(QStringLiteral("PartyFilesDialog"), [](QWidget* window) {
            window->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                ->setText(QStringLiteral("\"a.sav\" \"b.sav\""));
            QMetaObject::invokeMethod(window, "accept");
        });
        session_->Modals().QueueScript(QStringLiteral("PartyOutputDialog"), [](QWidget* window) {
            QVERIFY(Click(Control<QPushButton>(window, "PartyPrintButton")));
        });
        PreviewSeen preview, unused;
        session_->Modals().QueueScript(QStringLiteral("SheetPreview"), ReadPreview(&preview, &unused, -1));
        QVERIFY(Click(Control<QPushButton>(session_->Menu(), "CommandPrintSeveral")));
        // The same count as in the PDF: one page for the party and one for each of the two sheets.
        QCOMPARE(preview.pages, 3);
        QVERIFY(session_->Modals().Messages().isEmpty());
    }

    void printSeveralIsReachedByTabAmongTheButtons() {
        MenuForm* menu = session_->Menu();
        menu->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(menu));
        Control<QPushButton>(menu, "CommandeAbout")->setFocus(Qt::TabFocusReason);
        // The key is sent to whichever control has the focus now, so each Tab starts from where
        // the last one ended: About, then Print several, then Exit.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Control<QPushButton>(menu, "CommandPrintSeveral"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Control<QPushButton>(menu, "CommandQuitter"));
    }

    void aFileThatCannotBeReadMakesNothing() {
        // A good file stands first, so the test shows that one bad file stops the whole party and
        // not just its own sheet.
        QVERIFY(QFile::copy(kFixtures + "/small_character.sav", Folder("SAVE/a.sav")));
        QFile damaged(Folder("SAVE/b.sav"));
        QVERIFY(damaged.open(QIODevice::WriteOnly) && damaged.write("not a character\r\n") > 0);
        damaged.close();
        // Only the file dialog gets a script, because the damaged file must end the work before an
        // output is asked for.
        session_->Modals().QueueScript(QStringLiteral("PartyFilesDialog"), [](QWidget* window) {
            window->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                ->setText(QStringLiteral("\"a.sav\" \"b.sav\""));
            QMetaObject::invokeMethod(window, "accept");
        });
        QVERIFY(Click(Control<QPushButton>(session_->Menu(), "CommandPrintSeveral")));
        QCOMPARE(session_->Modals().Messages().size(), 1);
        QVERIFY2(session_->Modals().Messages().constFirst().Text.contains("b.sav"),
                 qPrintable(session_->Modals().Messages().constFirst().Text));
        // Nothing may be left behind, not even a PDF of the readable character.
        QVERIFY(QDir(Folder("PERSO")).entryList(QDir::Files).isEmpty());
    }
};

QTEST_MAIN(PrintChoicesTest)
#include "print_choices_test.moc"
