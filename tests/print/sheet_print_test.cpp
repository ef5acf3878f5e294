// The sheet's printed and JSON outputs driven from the sheet and from the export viewer: Ctrl+P
// opens the print preview, Ctrl+Shift+E saves a PDF and Ctrl+Shift+J the JSON through the save
// dialog in PERSO under the character's name, the viewer of an export offers "Print..." and
// "PDF...", and the points display's tooltip follows the breakdown. A negative balance refuses
// none of them.

#include <memory>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHelpEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QRadioButton>
#include <QTest>

#include "ui/controls.h"
#include "ui/perso.h"
#include "ui/support/session.h"

using namespace corsavia;
using namespace corsavia::testing;

namespace {

constexpr int kOrvanne = 3;

// Filled by SaveAsProposed while the dialog is open and read afterwards. Both strings stay empty
// if the dialog never came.
struct SaveSeen {
    QString proposed;
    QString folder;
};

// Keeps the name the save dialog proposes and saves under it.
std::function<void(QWidget*)> SaveAsProposed(SaveSeen* seen) {
    // Only the pointer is captured, so the caller's SaveSeen has to outlive the dialog.
    return [seen](QWidget* window) {
        auto* dialog = qobject_cast<QFileDialog*>(window);
        QVERIFY(dialog != nullptr);
        auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(box != nullptr);
        seen->proposed = box->text();
        // Canonical, because it is compared with the canonical path of PERSO, whichever links lead
        // there.
        seen->folder = QDir(dialog->directory()).canonicalPath();
        QMetaObject::invokeMethod(dialog, "accept");
    };
}

// Writes the count through `pages` and closes the window, which lets the action that opened the
// preview return. If no preview widget is found, the caller's starting value stays and its
// comparison fails.
std::function<void(QWidget*)> CountPreviewPages(int* pages) {
    return [pages](QWidget* window) {
        auto* preview = window->findChild<QPrintPreviewWidget*>();
        QVERIFY(preview != nullptr);
        preview->updatePreview();
        *pages = preview->pageCount();
        window->close();
    };
}

// Sends the event that hovering causes and then reads the text, so a tooltip worked out only when
// asked for is up to date. sendEvent returns after the event has been handled.
QString Tooltip(QLabel* label) {
    QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), label->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(label, &event);
    return label->toolTip();
}

}  // namespace

// Each test works the sheet through keys and clicks. The script for a dialog is queued before the
// action that opens it, because the action returns only once the dialog is closed; results are
// checked after that.
class SheetPrintTest final : public SessionTest {
    Q_OBJECT

    Perso* Open() {
        // QVERIFY cannot be used in a function that returns a value, so a missing sheet stops the
        // run with qFatal. The typed name is where the "Amaury" files of the tests below come
        // from.
        Perso* sheet = session_->New(kOrvanne);
        if (sheet == nullptr) qFatal("New opened no sheet");
        TypeText(sheet->NameText(), QStringLiteral("Amaury"));
        return sheet;
    }

    // An empty name gives the PERSO folder itself, which the check on the save dialog's folder
    // uses.
    QString Persos(const QString& name) const { return QDir(session_->Folder().Path() + "/PERSO").filePath(name); }

private slots:
    void ctrlPOpensThePreviewEvenBelowZero() {
        Perso* sheet = Open();
        // Sorcery, then every trait to its ceiling: the balance goes below zero.
        QTest::mouseClick(Control<QRadioButton>(sheet, ArrayName("MagieOption", 0)), Qt::LeftButton);
        QVERIFY(Click(Control<QPushButton>(sheet, "MagieAchat")));
        for (int t = 0; t < kTraitCount; ++t) {
            // Stops at 3 or as soon as the button is disabled, whichever comes first, so Click is
            // never tried on a disabled button. A trait standing at 1 takes two clicks.
            while (Control<QPushButton>(sheet, ArrayName("CarPlus", t))->isEnabled() &&
                   session_->State().CaracValue[t] < 3) {
                QVERIFY(Click(Control<QPushButton>(sheet, ArrayName("CarPlus", t))));
            }
        }
        // Makes sure the purchases really overspent; otherwise the preview would open without
        // testing what the name promises.
        QVERIFY(session_->State().Points < 0);
        int pages = 0;
        session_->Modals().QueueScript(QStringLiteral("SheetPreview"), CountPreviewPages(&pages));
        Type(sheet, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(pages, 1);
        // No message box may appear either: the negative balance neither blocks the preview nor
        // raises a warning.
        QVERIFY(session_->Modals().Messages().isEmpty());
    }

    void ctrlShiftEAndJSaveUnderTheNameInPerso() {
        Perso* sheet = Open();
        SaveSeen pdf;
        session_->Modals().QueueScript(QStringLiteral("SheetSaveDialog"), SaveAsProposed(&pdf));
        Type(sheet, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(pdf.proposed, QStringLiteral("Amaury.pdf"));
        QCOMPARE(pdf.folder, QDir(Persos({})).canonicalPath());
        // Opened by its expected path instead of one reported by the program, so the file must
        // really be in PERSO.
        QFile written(Persos("Amaury.pdf"));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.readAll().startsWith("%PDF-"));

        SaveSeen json;
        session_->Modals().QueueScript(QStringLiteral("SheetSaveDialog"), SaveAsProposed(&json));
        Type(sheet, Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(json.proposed, QStringLiteral("Amaury.json"));
        QFile file(Persos("Amaury.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject doc = QJsonDocument::fromJson(file.readAll()).object();
        QCOMPARE(doc.value("name").toString(), QStringLiteral("Amaury"));
        QCOMPARE(doc.value("points").toObject().value("budget").toInt(), 100);
        QVERIFY(!Control<QPushButton>(sheet, "ExportJson")->toolTip().isEmpty());
    }

    void exportViewerPrintsAndSavesThePdf() {
        Perso* sheet = Open();
        // Answers the file choice that Export makes first; the viewer opens after it.
        session_->Modals().QueueFileChoice(FileChoice{QStringLiteral("Amaury.txt"), true});
        int pages = 0;
        SaveSeen pdf;
        bool offered = false;
        // Runs inside the click on Export. Capturing by reference is sound because that click
        // returns only after the viewer has closed, while these locals still exist.
        session_->Modals().QueueScript(QStringLiteral("HelpForm"), [&](QWidget* viewer) {
            auto* print = viewer->findChild<QPushButton*>(QStringLiteral("PrintBut"));
            auto* save = viewer->findChild<QPushButton*>(QStringLiteral("PdfBut"));
            QVERIFY(print != nullptr && save != nullptr);
            offered =
                Shown(print->text()) == QStringLiteral("Print...") && Shown(save->text()) == QStringLiteral("PDF...");
            // The preview and the save dialog open on top of the viewer, so their scripts are
            // queued from inside the viewer's own, each just before its click.
            session_->Modals().QueueScript(QStringLiteral("SheetPreview"), CountPreviewPages(&pages));
            QVERIFY(Click(print));
            session_->Modals().QueueScript(QStringLiteral("SheetSaveDialog"), SaveAsProposed(&pdf));
            QVERIFY(Click(save));
            viewer->close();
        });
        QVERIFY(Click(Control<QPushButton>(sheet, "Export")));
        QVERIFY(offered);
        QCOMPARE(pages, 1);
        QCOMPARE(pdf.proposed, QStringLiteral("Amaury.pdf"));
        QVERIFY(QFile::exists(Persos("Amaury.pdf")));
    }

    void helpViewerOffersNoSheetButtons() {
        Perso* sheet = Open();
        // Starts false, so a viewer that never opened fails the test. The buttons must be absent,
        // not merely hidden, since findChild finds hidden widgets too.
        bool none = false;
        session_->Modals().QueueScript(QStringLiteral("HelpForm"), [&](QWidget* viewer) {
            none = viewer->findChild<QPushButton*>(QStringLiteral("PrintBut")) == nullptr &&
                   viewer->findChild<QPushButton*>(QStringLiteral("PdfBut")) == nullptr;
            viewer->close();
        });
        QVERIFY(Click(Control<QPushButton>(sheet, "Aide")));
        QVERIFY(none);
    }

    void pointsTooltipFollowsEveryChange() {
        Perso* sheet = Open();
        auto* points = Control<QLabel>(sheet, "CaracPointShow");
        // A new sheet has spent nothing, yet each category keeps its line at zero.
        QCOMPARE(Tooltip(points), QStringLiteral("traits: 0\nskills: 0\nknacks: 0\nschools: 0\nadvantages: 0\n"
                                                 "sorcery: 0\narcane: 0\nlanguages: 0\ntotal: 0"));
        QVERIFY(Click(Control<QPushButton>(sheet, ArrayName("CarPlus", 0))));
        // The radio button only selects the sorcery; MagieAchat buys it. One trait step at 8 and
        // this sorcery at 20 give the total of 28.
        QTest::mouseClick(Control<QRadioButton>(sheet, ArrayName("MagieOption", 2)), Qt::LeftButton);
        QVERIFY(Click(Control<QPushButton>(sheet, "MagieAchat")));
        QCOMPARE(Tooltip(points), QStringLiteral("traits: 8\nskills: 0\nknacks: 0\nschools: 0\nadvantages: 0\n"
                                                 "sorcery: 20\narcane: 0\nlanguages: 0\ntotal: 28"));
    }
};

QTEST_MAIN(SheetPrintTest)
#include "sheet_print_test.moc"
