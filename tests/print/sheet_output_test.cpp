// The sheet's printed and JSON outputs from the window side: the save dialog proposes the
// character's name in PERSO and what it writes is whole; Cancel writes nothing; the preview shows
// the pages; the points tooltip lists the breakdown. Dialogs are answered by the shared answerer.

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QTest>

#include "files/sheet_content.h"
#include "rules/breakdown.h"
#include "rules/rules.h"
#include "rules/scripted_host.h"
#include "print/sheet_print.h"
#include "ui/sheet_output.h"
#include "ui/support/modal_answerer.h"
#include "ui/support/program_folder.h"

using namespace corsavia;
using namespace corsavia::testing;

namespace {

// Types `name` into the save dialog, or keeps what it proposes, and saves; or cancels.
std::function<void(QWidget*)> AnswerSave(QString* proposed, QString* folder, const QString& name, bool save = true) {
    // The closure copies the two pointers, not the strings, so the caller's `proposed` and
    // `folder` must still exist when the dialog opens. A failing QVERIFY leaves only this closure;
    // the test slot goes on.
    return [=](QWidget* window) {
        auto* dialog = qobject_cast<QFileDialog*>(window);
        QVERIFY(dialog != nullptr);
        // This object name belongs to the file dialog Qt builds from its own widgets, so the
        // lookup needs that dialog and not the platform's native one.
        auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(box != nullptr);
        *proposed = box->text();
        *folder = dialog->directory().absolutePath();
        // The proposal and the folder are recorded before this branch, so a cancelled save can
        // still be checked for the name it offered.
        if (!save) {
            dialog->reject();
            return;
        }
        if (!name.isEmpty()) box->setText(name);
        // QFileDialog makes accept protected, so it is invoked by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    };
}

}  // namespace

class SheetOutputTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder_;
    std::unique_ptr<ModalAnswerer> modals_;
    Character character_;
    // Refers into character_, which must therefore be declared first. Assigning to state_ in init
    // resets the character in place.
    CharacterState& state_ = character_.State;
    HandOver handOver_;
    corsavia::Session editing_;
    // The summed cost of the options init buys; the tooltip test expects it on the advantages
    // line.
    int advantages_ = 0;
    QWidget parent_;

    // Built again on each call because init replaces folder_; a context kept from an earlier test
    // would carry that test's path.
    AppContext App() { return AppContext{editing_, Locations::Portable(CorePath(folder_->Path())), handOver_}; }

    // `name` is also what the save dialogs build their proposal from: "Amaury" is offered as
    // "Amaury.json" by the JSON export.
    SheetContent Sheet(const char* name) {
        return DescribeSheet(state_, SheetTexts{name, "Lise", "", ""}, std::nullopt);
    }

private slots:
    // The folder comes first because both PERSO and the rules file that NewCharacter reads are
    // inside it.
    void init() {
        advantages_ = 0;
        folder_ = std::make_unique<ProgramFolder>();
        QVERIFY(folder_->IsValid());
        QVERIFY(QDir(folder_->Path()).mkpath(QStringLiteral("PERSO")));
        modals_ = std::make_unique<ModalAnswerer>();
        state_ = CharacterState();
        QVERIFY(NewCharacter(state_, NewChoices{3, true, 1}, folder_->RulesFile().toStdString()).Ok());
        ScriptedHost host;
        BuySchool(state_, 4, host);  // Maison D\u00e9verel, the school of Orvanne
        BuySorcery(state_, 0, host);
        // A sheet in progress is printed too.
        for (int a = 0; a <= state_.AdvantageUpper; ++a) {
            // AdvantageUpper and OptUpper are last indexes, not counts, hence <= in both loops.
            for (int o = 0; o <= state_.AdvantageTab[a].OptUpper; ++o) {
                BuyAdvantage(state_, a, o, host);
                // The cost is added without looking at what the purchase did, so the tooltip test
                // holds only if every option was bought at its listed cost.
                advantages_ += state_.AdvantageTab[a].Opt[o].Cost;
            }
        }
        // Every test here starts overspent, so an output that refused a negative balance would
        // fail.
        QVERIFY(state_.Points < 0);
    }

    // Fails the test in both directions: a dialog nobody queued an answer for, and an answer whose
    // dialog never opened.
    void cleanup() {
        QVERIFY2(modals_->Unexpected().isEmpty(), qPrintable(modals_->Unexpected().join('\n')));
        QVERIFY(!modals_->HasPending());
    }

    void pdfIsProposedUnderTheNameInPersoAndWrittenWhole() {
        QString proposed, folder;
        // Queued before the save call, which returns only after its dialog has been answered.
        modals_->QueueScript(QStringLiteral("SheetSaveDialog"), AnswerSave(&proposed, &folder, {}));
        const QString written = SaveSheetPdf(&parent_, App(), Sheet("Amaury de Castelroc"));
        QCOMPARE(proposed, QStringLiteral("Amaury de Castelroc.pdf"));
        // Canonical paths, so that a temporary folder reached through a symbolic link still
        // compares equal.
        QCOMPARE(QDir(folder).canonicalPath(), QDir(folder_->Path() + "/PERSO").canonicalPath());
        QCOMPARE(QFileInfo(written).canonicalFilePath(),
                 QFileInfo(folder_->Path() + "/PERSO/Amaury de Castelroc.pdf").canonicalFilePath());
        QFile pdf(written);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        QVERIFY(bytes.startsWith("%PDF-"));
        // A PDF ends with this marker, so a file cut short fails here. The trim drops the line
        // break that may follow it.
        QVERIFY(bytes.trimmed().endsWith("%%EOF"));
    }

    void cancelWritesNothing() {
        QString proposed, folder;
        modals_->QueueScript(QStringLiteral("SheetSaveDialog"), AnswerSave(&proposed, &folder, {}, false));
        QVERIFY(SaveSheetJson(&parent_, App(), Sheet("Amaury")).isEmpty());
        QCOMPARE(proposed, QStringLiteral("Amaury.json"));
        QVERIFY(QDir(folder_->Path() + "/PERSO").entryList(QDir::Files).isEmpty());
    }

    void jsonIsTheCharacterForOtherTools() {
        QString proposed, folder;
        modals_->QueueScript(QStringLiteral("SheetSaveDialog"), AnswerSave(&proposed, &folder, QStringLiteral("out")));
        const QString written = SaveSheetJson(&parent_, App(), Sheet("Amaury"));
        QCOMPARE(QFileInfo(written).fileName(), QStringLiteral("out.json"));  // the suffix is added
        QFile file(written);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject doc = QJsonDocument::fromJson(file.readAll()).object();
        QCOMPARE(doc.value("format").toString(), QStringLiteral("corsavia-character"));
        // init left the balance negative, so this also shows that the number is written with its
        // sign.
        QCOMPARE(doc.value("points").toObject().value("left").toInt(), state_.Points);
    }

    void previewShowsThePages() {
        // No page count is negative, so a script that never reached pageCount cannot match by
        // chance.
        int pages = -1;
        modals_->QueueScript(QStringLiteral("SheetPreview"), [&](QWidget* window) {
            auto* preview = window->findChild<QPrintPreviewWidget*>();
            QVERIFY(preview != nullptr);
            preview->updatePreview();
            pages = preview->pageCount();
            window->close();
        });
        const SheetContent sheet = Sheet("Amaury");
        PreviewSheet(&parent_, sheet, SheetEmblem(App(), sheet));
        // Counts the pages a second way, by painting the same sheet into memory. The writer needs
        // the sheet's own page layout, or its pages would break elsewhere. No emblem is passed
        // here, so the emblem of the preview must not change the count.
        QBuffer pdf;
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        QPdfWriter writer(&pdf);
        writer.setPageLayout(SheetPageLayout());
        QCOMPARE(pages, PaintSheet(writer, sheet, QImage()));
        QVERIFY(pages > 1);  // every advantage bought runs over the first page
    }

    void tooltipListsEveryCategoryAndTheTotal() {
        // With a budget of 100 the lines add up: if the advantages cost 200, then 25 + 200 + 40 =
        // 265 and Points is -165. Given 98 instead, the total drops to 263 while the categories
        // stay at 265, which leaves the "other: -2" checked last.
        const PointsAccount account = AccountFor(state_, 100);
        QCOMPARE(PointsTooltip(account),
                 QStringLiteral("traits: 0\nskills: 0\nknacks: 0\nschools: 25\nadvantages: %1\nsorcery: 40\narcane: 0\n"
                                "languages: 0\ntotal: %2")
                     .arg(advantages_)
                     .arg(100 - state_.Points));
        // What the rules spent that nothing held accounts for has its own line before the total.
        QVERIFY(PointsTooltip(AccountFor(state_, 98))
                    .endsWith(QStringLiteral("languages: 0\nother: -2\ntotal: %1").arg(98 - state_.Points)));
    }
};

QTEST_MAIN(SheetOutputTest)
#include "sheet_output_test.moc"
