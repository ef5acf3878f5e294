// The arcana, languages, file chooser and viewer dialogs, driven through their real widgets.
// Modal boxes are answered by the shared answerer, which polls for them, so no test blocks.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <memory>
#include <optional>

#include "model/catalogues.h"
#include "rules/rules.h"
#include "rules/scripted_host.h"
#include "ui/app.h"
#include "ui/arcane_form.h"
#include "ui/controls.h"
#include "ui/help_form.h"
#include "ui/langages_form.h"
#include "ui/load_file.h"
#include "ui/support/session.h"

using namespace corsavia;
using namespace corsavia::testing;

namespace {

// Replaces any file already there. The bytes are flushed when `file` goes out of scope, so a
// reader opened after the call sees them all. A failed check returns from this helper only: the
// test is marked failed but its next line still runs.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Zero-based, so both follow the order of the lists. The tests also count on their prices: from
// 100 points Fortunate leaves 90 and Greedy leaves 110.
constexpr int kFortunate = 10;  // rows of VertusLst and TraversLst
constexpr int kGreedy = 21;

}  // namespace

// Each test opens a dialog on the state in editing_, works its controls by object name, then
// checks both what the dialog shows and what the state holds. Qt Test runs init() before each test
// and each data row, so no test builds on the character or folder of another. A slot whose name
// ends in _data fills the table for the slot of the same name without it.
class DialogsTest final : public QObject {
    Q_OBJECT

private:
    // Declared before app_, which is built from it, so it is destroyed after app_.
    std::unique_ptr<corsavia::Session> editing_;
    // Points into editing_, so it must be set again whenever editing_ is replaced. Tests read
    // through it and change the state only by way of the dialogs or the session.
    const CharacterState* state_ = nullptr;
    // Handed to each new AppContext, but not made anew by init() as the session and the folder
    // are.
    corsavia::HandOver session_;
    std::unique_ptr<AppContext> app_;
    // QTemporaryDir deletes its folder when it is destroyed, so replacing it in init() also clears
    // away the files of the test before.
    std::unique_ptr<QTemporaryDir> folder_;

    // A fresh player character of `nation` with 100 points, as New makes it.
    void NewCharacter(int nation) {
        NewChoices choices;
        choices.Nation = nation;
        choices.IsPC = true;
        const RulesReport report = editing_->New(choices, CORSAVIA_DATA_DIR "/corsavia.ini");
        QVERIFY2(report.Ok(), report.MessageText().c_str());
        // The base of the points expected further down, such as 90 after a virtue or 96 after a
        // language.
        QCOMPARE(state_->Points, 100);
    }

    // Opens the arcana dialog, clicks the row `row` of a list (none when `list` is null), presses
    // `button` and returns what the sheet's arcane box would receive.
    std::optional<QString> RunArcane(const char* list, int row, const char* button) {
        // The result has three readings: a text to put in the box, an empty text that clears it,
        // and nullopt when the box is to stay as it is. A control that could not be clicked gives
        // nullopt too, so callers compare with a definite text or check has_value().
        ArcaneForm form(*app_);
        form.show();
        if (list != nullptr && !ClickRow(Control<QListWidget>(&form, QLatin1String(list)), row)) return std::nullopt;
        if (!Click(Control<QPushButton>(&form, QLatin1String(button)))) return std::nullopt;
        // QVERIFY holds a plain `return;`, which does not compile in a function that returns a
        // value, so the function behind the macro is called directly. It records a failure without
        // leaving.
        QTest::qVerify(!form.isVisible(), "!form.isVisible()", "the arcana dialog closes", __FILE__, __LINE__);
        return form.arcaneText();
    }

private slots:
    // The order matters: state_ is taken from the new session, and the context needs both the
    // session and the folder's path.
    void init() {
        editing_ = std::make_unique<corsavia::Session>();
        state_ = &editing_->State();
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        // The program's own folders lie under the temporary one, which is why the help tests look
        // for system/brevikhlp.txt there.
        app_ = std::make_unique<AppContext>(
            AppContext{*editing_, Locations::Portable(CorePath(folder_->path())), session_});
    }

    // ---- Arcana ---------------------------------------------------------------------------

    void arcanaVirtueHubrisAndNone() {
        // One character goes through the whole sequence, so each figure rests on the step before:
        // 100, 90 with the virtue, 110 with the hubris, 110 again, and 100 with none.
        NewCharacter(0);
        // The dialog hands over the name padded with blanks to 20 characters: nine letters and
        // eleven blanks here, six and fourteen for Greedy.
        const QString fortunate = QStringLiteral("Fortunate").leftJustified(20);
        const QString greedy = QStringLiteral("Greedy").leftJustified(20);

        QCOMPARE(RunArcane("VertusLst", kFortunate, "Ok"), std::optional<QString>(fortunate));
        QCOMPARE(state_->Points, 90);

        {
            ArcaneForm form(*app_);
            form.show();
            auto* vertus = Control<QListWidget>(&form, "VertusLst");
            auto* travers = Control<QListWidget>(&form, "TraversLst");
            // A new dialog selects the arcane taken on the last visit, read back from the state.
            QCOMPARE(SelectedRow(vertus), kFortunate);
            QCOMPARE(SelectedRow(travers), -1);
            // Choosing a hubris leaves the virtue unselected: one arcane at most.
            QVERIFY(ClickRow(travers, kGreedy));
            QCOMPARE(SelectedRow(vertus), -1);
            QCOMPARE(SelectedRow(travers), kGreedy);
            QVERIFY(Click(Control<QPushButton>(&form, "Ok")));
            QCOMPARE(form.result(), int(QDialog::Accepted));
            QCOMPARE(form.arcaneText(), std::optional<QString>(greedy));
        }
        // The virtue's 10 come back and the hubris gives 10 more: 90 + 10 + 10.
        QCOMPARE(state_->Points, 110);
        // Holds the price of the arcane taken, negative for a hubris since it gives points: 100 -
        // (-10) is the 110 above.
        QCOMPARE(state_->ArcanePoints, -10);

        // Reopened on the hubris, Ok again takes the same one at the same price.
        {
            ArcaneForm form(*app_);
            form.show();
            QCOMPARE(SelectedRow(Control<QListWidget>(&form, "TraversLst")), kGreedy);
            QCOMPARE(SelectedRow(Control<QListWidget>(&form, "VertusLst")), -1);
            QVERIFY(Click(Control<QPushButton>(&form, "Ok")));
            QCOMPARE(form.arcaneText(), std::optional<QString>(greedy));
        }
        // The earlier gain is taken back before it is given again; otherwise this would read 120.
        QCOMPARE(state_->Points, 110);

        // With no list to click, the row number is not used. The answer is an empty text and not
        // nullopt: the sheet's box must be cleared.
        QCOMPARE(RunArcane(nullptr, 0, "Aucune"), std::optional<QString>(QString()));
        QCOMPARE(state_->Points, 100);
        // -1 stands for no arcane, and the lists opened below then select nothing.
        QCOMPARE(state_->ArcaneIndex, -1);
        ArcaneForm form(*app_);
        form.show();
        QCOMPARE(SelectedRow(Control<QListWidget>(&form, "VertusLst")), -1);
        QCOMPARE(SelectedRow(Control<QListWidget>(&form, "TraversLst")), -1);
    }

    // In all three rows the character must stay as it was; they differ in whether the sheet's box
    // is to be rewritten. The 90 is 100 less the virtue taken before the dialog under test opens.
    void arcanaWithoutChoice_data() {
        QTest::addColumn<bool>("virtueFirst");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("boxChanges");
        QTest::addColumn<int>("points");
        QTest::newRow("Ok with no row selected") << false << "Ok" << false << 100;
        QTest::newRow("closed by its frame after clicking a hubris") << true << "frame" << false << 90;
        QTest::newRow("Aucune with no arcane empties the box only") << false << "Aucune" << true << 100;
    }

    void arcanaWithoutChoice() {
        QFETCH(bool, virtueFirst);
        QFETCH(QString, action);
        QFETCH(bool, boxChanges);
        QFETCH(int, points);
        NewCharacter(0);
        if (virtueFirst) QVERIFY(RunArcane("VertusLst", kFortunate, "Ok").has_value());
        // A full copy, taken after the virtue is bought, so that the last check catches a change
        // in any member and not just in the points.
        const CharacterState before = *state_;

        ArcaneForm form(*app_);
        form.show();
        if (action == QLatin1String("frame")) {
            // Clicking a row is only a selection. Closing the window by its frame must drop it,
            // with the virtue and its price still in place.
            QVERIFY(ClickRow(Control<QListWidget>(&form, "TraversLst"), kGreedy));
            QVERIFY(form.close());
        } else {
            QVERIFY(Click(Control<QPushButton>(&form, action)));
        }
        QVERIFY(!form.isVisible());
        // Aucune delivers a text even when there is no arcane to remove, while Ok without a
        // selection and the frame deliver none. The dialog's result goes the same way: accepted in
        // the first case, rejected in the others.
        QCOMPARE(form.arcaneText().has_value(), boxChanges);
        if (boxChanges) QCOMPARE(*form.arcaneText(), QString());
        QCOMPARE(form.result(), int(boxChanges ? QDialog::Accepted : QDialog::Rejected));
        QCOMPARE(state_->Points, points);
        QVERIFY(*state_ == before);
    }

    // ---- Languages ------------------------------------------------------------------------

    void languagesShowTheTable() {
        NewCharacter(1);  // Solmera: entry 2 is native
        LangagesForm form(*app_);
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("Langages"));
        // ArrayName makes the object name of one control in a numbered row of them; the number is
        // the entry's index in LanguageTab.
        QCOMPARE(Control<QCheckBox>(&form, ArrayName("LangageCheck", 3))->text(), QStringLiteral("Lunaran"));
        QCOMPARE(Control<QPushButton>(&form, "OkButton")->text(), QStringLiteral("Ok"));
        for (int i = kFirstLanguage; i <= kLastLanguage; ++i) {
            auto* cost = Control<QLineEdit>(&form, ArrayName("CostText", i));
            QVERIFY(cost->isReadOnly());
            // The box must show what the state holds, so this compares with the table; the fixed
            // prices of two entries are checked after the loop.
            QCOMPARE(cost->text(), QString::number(state_->LanguageTab[i].Cost));
            // The native language is the only one ticked at the start, and its R/W is not
            // included: even that box is empty.
            QCOMPARE(Control<QCheckBox>(&form, ArrayName("LangageCheck", i))->isChecked(), i == 2);
            QCOMPARE(Control<QCheckBox>(&form, ArrayName("LutEcritCheck", i))->text(), QStringLiteral("R/W"));
            QCOMPARE(Control<QCheckBox>(&form, ArrayName("LutEcritCheck", i))->isChecked(), false);
        }
        QCOMPARE(Control<QLineEdit>(&form, ArrayName("CostText", 2))->text(), QStringLiteral("0"));
        // This price of 4 is what the figures in languagesClicks_data are worked out from.
        QCOMPARE(Control<QLineEdit>(&form, ArrayName("CostText", 8))->text(), QStringLiteral("4"));
    }

    // Each step clicks one box and checks both boxes of its row and the points.
    void languagesClicks_data() {
        // The sign can carry the kind of box because entries start at 1. A 0 would be taken for an
        // R/W box.
        QTest::addColumn<QList<int>>("clicks");  // entry i: language box; -i: its R/W box
        QTest::addColumn<int>("entry");
        QTest::addColumn<bool>("known");
        QTest::addColumn<bool>("readWrite");
        QTest::addColumn<int>("points");
        QTest::newRow("the native language cannot be unticked") << QList<int>{2} << 2 << true << false << 100;
        QTest::newRow("ticking entry 8 costs 4") << QList<int>{8} << 8 << true << false << 96;
        QTest::newRow("unticking entry 8 gives the 4 back") << QList<int>{8, 8} << 8 << false << false << 100;
        // The box is clicked, but with entry 3 not known it must come back unticked and cost
        // nothing.
        QTest::newRow("R/W of a language not spoken unticks itself") << QList<int>{-3} << 3 << false << false << 100;
        QTest::newRow("R/W of the native language costs 1") << QList<int>{-2} << 2 << true << true << 99;
        QTest::newRow("R/W of a learnt language costs 1") << QList<int>{8, -8} << 8 << true << true << 95;
        QTest::newRow("unticking R/W gives its point back") << QList<int>{8, -8, -8} << 8 << true << false << 96;
        // The points go 96, 95, 100: the third click returns the 4 for the language and the 1 for
        // its R/W together.
        QTest::newRow("unticking a language gives its R/W back too")
            << QList<int>{8, -8, 8} << 8 << false << false << 100;
        // The points go 96, 95, 100, 96, 95. Had the R/W box stayed ticked after the third click,
        // the last one would untick it instead of charging for it.
        QTest::newRow("relearning after that charges R/W once")
            << QList<int>{8, -8, 8, 8, -8} << 8 << true << true << 95;
    }

    void languagesClicks() {
        QFETCH(QList<int>, clicks);
        QFETCH(int, entry);
        QFETCH(bool, known);
        QFETCH(bool, readWrite);
        QFETCH(int, points);
        NewCharacter(1);
        {
            // The inner scope destroys this dialog before the state is read and a second one
            // opens, so the later checks cannot lean on its widgets.
            LangagesForm form(*app_);
            form.show();
            for (int click : clicks) {
                ClickBox(Control<QCheckBox>(
                    &form, click > 0 ? ArrayName("LangageCheck", click) : ArrayName("LutEcritCheck", -click)));
            }
            QCOMPARE(Control<QCheckBox>(&form, ArrayName("LangageCheck", entry))->isChecked(), known);
            QCOMPARE(Control<QCheckBox>(&form, ArrayName("LutEcritCheck", entry))->isChecked(), readWrite);
            // Checked before Ok is pressed: every click is charged at once, and Ok only closes the
            // dialog.
            QCOMPARE(state_->Points, points);
            QVERIFY(Click(Control<QPushButton>(&form, "OkButton")));
            QVERIFY(!form.isVisible());
        }
        // The same two facts read from the state, to show that closing neither lost nor undid
        // them.
        QCOMPARE(IsSet(state_->LanguageTab[entry].Known), known);
        QCOMPARE(IsSet(state_->LanguageTab[entry].ReadWrite), readWrite);
        // Reopening shows what the last visit left.
        LangagesForm again(*app_);
        again.show();
        QCOMPARE(Control<QCheckBox>(&again, ArrayName("LangageCheck", entry))->isChecked(), known);
        QCOMPARE(Control<QCheckBox>(&again, ArrayName("LutEcritCheck", entry))->isChecked(), readWrite);
        QCOMPARE(state_->Points, points);
    }

    void languagesShowLinguistPrices() {
        NewCharacter(1);
        int linguist = -1;
        // AdvantageUpper is the last index in use, so the loop includes it. A missing advantage
        // leaves -1 and stops the test before it is used as an index.
        for (int a = 0; a <= state_->AdvantageUpper; ++a) {
            if (state_->AdvantageTab[a].Name.Matches("Linguist")) linguist = a;
        }
        QVERIFY(linguist >= 0);
        ScriptedHost host;
        // Bought through the session, which owns the state the dialog reads. Status must be
        // Changed: with a refused purchase the prices below would be the ordinary ones.
        QVERIFY(editing_->Play(Action{StepKind::BuyAdvantage, linguist, 0}, host).Status == PlayStatus::Changed);
        // Taken after the purchase, so that the price of Linguist itself stays out of the sum at
        // the end.
        const int points = state_->Points;

        LangagesForm form(*app_);
        form.show();
        QCOMPARE(Control<QLineEdit>(&form, ArrayName("CostText", 4))->text(), QStringLiteral("2"));  // price 3
        QCOMPARE(Control<QLineEdit>(&form, ArrayName("CostText", 6))->text(), QStringLiteral("1"));  // price 1
        ClickBox(Control<QCheckBox>(&form, ArrayName("LangageCheck", 4)));
        // Entry 4 is charged at the 2 its box shows and not at its ordinary price of 3.
        QCOMPARE(state_->Points, points - 2);
    }

    // ---- File chooser ---------------------------------------------------------------------

    // a.sav, B.sav, notes.txt and sub/inner.sav in the temporary folder.
    void MakeChooserFolder() {
        // The two saves differ in case so that the order of the list can be checked, notes.txt is
        // there for the pattern to leave out, and the inner file shows when the folder has
        // changed. Call it once per test, since mkdir fails on a folder that exists.
        const QDir dir(folder_->path());
        WriteFile(dir.filePath("a.sav"), "x");
        WriteFile(dir.filePath("B.sav"), "x");
        WriteFile(dir.filePath("notes.txt"), "x");
        QVERIFY(dir.mkdir("sub"));
        WriteFile(dir.filePath("sub/inner.sav"), "x");
    }

    void SetUpChooser(LoadFile& chooser, const QString& pattern) {
        // The caption is not touched, so a chooser set up here opens files until the test calls
        // setCaption.
        chooser.setPattern(pattern);
        chooser.setFolder(folder_->path());
        chooser.setPatternText(pattern);
    }

    void chooserListsFolderAndPattern() {
        MakeChooserFolder();
        LoadFile chooser;
        QCOMPARE(chooser.windowTitle(), QStringLiteral("Open File"));
        SetUpChooser(chooser, "*.sav");
        chooser.setFileName("hero.sav");
        chooser.setCaption("Save File");
        chooser.show();
        QCOMPARE(chooser.windowTitle(), QStringLiteral("Save File"));
        // Sorted without regard to case; by character codes B.sav would come first. The pattern
        // keeps notes.txt out.
        QCOMPARE(Rows(Control<QListWidget>(&chooser, "FileLst")), (QStringList{"a.sav", "B.sav"}));
        // The way up comes first, and the pattern does not apply to folders.
        QCOMPARE(Rows(Control<QListWidget>(&chooser, "DirLst")), (QStringList{"..", "sub"}));
        auto* pattern = Control<QLineEdit>(&chooser, "PatternText");
        QCOMPARE(pattern->text(), QStringLiteral("*.sav"));
        QVERIFY(pattern->isReadOnly());
        QCOMPARE(Control<QLineEdit>(&chooser, "FileWin")->text(), QStringLiteral("hero.sav"));
        QCOMPARE(Control<QPushButton>(&chooser, "OkBut")->text(), QStringLiteral("Ok"));
        QCOMPARE(Control<QPushButton>(&chooser, "Cancelbut")->text(), QStringLiteral("Cancel"));
        // What the list holds depends on the machine, so the test asks only that it is not empty.
        QVERIFY(Control<QComboBox>(&chooser, "DriveLst")->count() > 0);
    }

    // Opening, a name typed without the pattern's extension finds the file that has it; a file
    // of the very name typed comes first, and a save takes the name as typed.
    void openingFindsTheFileWithThePatternsExtension() {
        MakeChooserFolder();
        // Now both "notes" and "notes.txt" exist, which lets the fifth case show that an exact
        // name wins over one with the extension added.
        WriteFile(QDir(folder_->path()).filePath("notes"), "x");
        // "none" stays as typed because there is no none.sav either. With two patterns there is no
        // single extension to add, so "a" stays "a" although a.sav exists. The last case saves,
        // and gets no extension.
        const struct {
            const char* caption;
            const char* pattern;
            const char* typed;
            const char* chosen;
        } cases[] = {
            {"", "*.sav", "a", "a.sav"},      {"", "*.sav", "B", "B.sav"},     {"", "*.sav", "a.sav", "a.sav"},
            {"", "*.sav", "none", "none"},    {"", "*.txt", "notes", "notes"}, {"", "*.sav;*.txt", "a", "a"},
            {"Save File", "*.sav", "c", "c"},
        };
        for (const auto& c : cases) {
            // A new chooser for each case, so that no name, pattern or caption carries over from
            // the one before.
            LoadFile chooser;
            SetUpChooser(chooser, c.pattern);
            if (*c.caption != '\0') chooser.setCaption(c.caption);
            chooser.show();
            Control<QLineEdit>(&chooser, "FileWin")->setText(c.typed);
            QVERIFY(Click(Control<QPushButton>(&chooser, "OkBut")));
            // Opening accepts a name even when no such file exists: "none" still gives a full
            // path.
            QCOMPARE(chooser.currentFile(), QDir(folder_->path()).filePath(c.chosen));
        }
    }

    void chooserFileClickAndFolderChange() {
        MakeChooserFolder();
        LoadFile chooser;
        SetUpChooser(chooser, "*.sav");
        chooser.show();
        auto* files = Control<QListWidget>(&chooser, "FileLst");
        auto* folders = Control<QListWidget>(&chooser, "DirLst");
        auto* name = Control<QLineEdit>(&chooser, "FileWin");
        // Typed first to show that a click on a file replaces what was in the box.
        QTest::keyClicks(name, "typed");
        QVERIFY(ClickRow(files, 1));
        QCOMPARE(name->text(), QStringLiteral("B.sav"));

        QVERIFY(DoubleClickRow(folders, "sub"));
        QCOMPARE(chooser.folder(), QDir(folder_->path()).filePath("sub"));
        QCOMPARE(Rows(files), QStringList{"inner.sav"});
        // Changing the folder refills the list but keeps the name, though sub holds no B.sav.
        QCOMPARE(name->text(), QStringLiteral("B.sav"));

        QVERIFY(DoubleClickRow(folders, ".."));
        QCOMPARE(chooser.folder(), QDir(folder_->path()).absolutePath());
        QCOMPARE(name->text(), QStringLiteral("B.sav"));
        QVERIFY(Click(Control<QPushButton>(&chooser, "OkBut")));
        // The path is put together from the folder shown when Ok is pressed and the name in the
        // box, so going back up matters here.
        QCOMPARE(chooser.currentFile(), QDir(folder_->path()).filePath("B.sav"));
    }

    void chooserOk_data() {
        QTest::addColumn<QString>("caption");  // empty: left at "Open File"
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("answer");       // to the question, when one is asked
        QTest::addColumn<QString>("message");  // the start of the one message expected, or empty
        QTest::addColumn<bool>("accepted");
        // Qt Test wants the type of a streamed value to match its column, so the buttons are
        // turned into int first.
        const int ok = QMessageBox::Ok;
        const int cancel = QMessageBox::Cancel;
        const QString erase = QStringLiteral("File name existe ! erase ?");
        const QString empty = QStringLiteral("SVP Entrer un nom de fichier");
        // Only the start of the message, which chooserOk compares with startsWith; the rest is
        // left open.
        const QString refused = QStringLiteral("A file name cannot hold");
        QTest::newRow("save to a new name asks nothing") << "Save File"
                                                         << "new.sav" << ok << "" << true;
        QTest::newRow("save onto a file, OK replaces it") << "Save File"
                                                          << "a.sav" << ok << erase << true;
        QTest::newRow("save onto a file, Cancel stays open") << "Save File"
                                                             << "a.sav" << cancel << erase << false;
        QTest::newRow("export onto a file asks") << "Export File"
                                                 << "notes.txt" << ok << erase << true;
        QTest::newRow("open never asks") << ""
                                         << "a.sav" << ok << "" << true;
        // The caption decides whether the chooser opens or saves, and blanks around it must not
        // turn an open into a save.
        QTest::newRow("open with blanks around the caption never asks") << " Open File "
                                                                        << "a.sav" << ok << "" << true;
        QTest::newRow("a name without extension is kept as typed") << "Save File"
                                                                   << "hero" << ok << "" << true;
        // " a.sav" is another name than "a.sav", so there is no file to replace and no question.
        QTest::newRow("a leading blank is kept") << "Save File"
                                                 << " a.sav" << ok << "" << true;
        QTest::newRow("empty name") << "Save File"
                                    << "" << ok << empty << false;
        // Blanks alone count as no name, although a blank before a name is kept.
        QTest::newRow("blanks only") << "Open File"
                                     << "   " << ok << empty << false;
        // Refused although the file exists: the box takes a name in the folder shown, not a path.
        QTest::newRow("slash") << "Save File"
                               << "sub/inner.sav" << ok << refused << false;
        QTest::newRow("backslash") << "Save File"
                                   << "..\\x.sav" << ok << refused << false;
        QTest::newRow("star") << "Open File"
                              << "*.sav" << ok << refused << false;
        QTest::newRow("question mark") << "Open File"
                                       << "?.sav" << ok << refused << false;
        QTest::newRow("bracket") << "Save File"
                                 << "[ab].sav" << ok << refused << false;
        // The folder check holds for opening and saving alike, and its message begins with the
        // name typed.
        QTest::newRow("a folder's name") << "Open File"
                                         << "sub" << ok << "sub is a folder" << false;
        QTest::newRow("the folder above") << "Save File"
                                          << ".." << ok << ".. is a folder" << false;
    }

    void chooserOk() {
        QFETCH(QString, caption);
        QFETCH(QString, name);
        QFETCH(int, answer);
        QFETCH(QString, message);
        QFETCH(bool, accepted);
        MakeChooserFolder();
        LoadFile chooser;
        SetUpChooser(chooser, "*.sav");
        if (!caption.isEmpty()) chooser.setCaption(caption);
        chooser.show();
        auto* fileWin = Control<QLineEdit>(&chooser, "FileWin");
        // Typed key by key as a user would, which leaves the text to the box's own handling; it
        // must arrive unchanged for the checks at the end.
        QTest::keyClicks(fileWin, name);

        // Must exist before the click: a modal box keeps Click from returning until somebody
        // answers it.
        ModalAnswerer modals;
        // Only a Cancel has to be queued; a question with nothing queued is answered with OK.
        if (answer == QMessageBox::Cancel) modals.QueueQuestionAnswer(QMessageBox::Cancel);
        QVERIFY(Click(Control<QPushButton>(&chooser, "OkBut")));

        if (message.isEmpty()) {
            QCOMPARE(modals.MessageTexts(), QStringList());
        } else {
            // Exactly one message, checked before [0] is read.
            QCOMPARE(modals.Messages().size(), 1);
            QVERIFY2(modals.Messages()[0].Text.startsWith(message), qPrintable(modals.Messages()[0].Text));
            QCOMPARE(modals.Messages()[0].Title, ApplicationTitle());
        }
        // Accepted means closed with a path; anything else means still open with no path, so a
        // caller can rely on currentFile() alone.
        QCOMPARE(chooser.isVisible(), !accepted);
        QCOMPARE(chooser.currentFile(), accepted ? QDir(folder_->path()).filePath(name) : QString());
        // A refused name stays in the box, ready to be corrected.
        if (!accepted) QCOMPARE(fileWin->text(), name);
    }

    void chooserCancelOverwriteThenAccept() {
        MakeChooserFolder();
        LoadFile chooser;
        SetUpChooser(chooser, "*.sav");
        chooser.setFileName("a.sav");
        chooser.setCaption("Save File");
        chooser.show();
        ModalAnswerer modals;
        // Holds for the first question only; the second press of Ok gets the default answer.
        modals.QueueQuestionAnswer(QMessageBox::Cancel);
        QVERIFY(Click(Control<QPushButton>(&chooser, "OkBut")));
        QVERIFY(chooser.isVisible());
        QVERIFY(Click(Control<QPushButton>(&chooser, "OkBut")));
        // The question comes at each Ok: a Cancel is not remembered, and neither is it taken as
        // leave to replace.
        QCOMPARE(modals.MessageTexts(), (QStringList{"File name existe ! erase ?", "File name existe ! erase ?"}));
        QCOMPARE(chooser.result(), int(QDialog::Accepted));
        QCOMPARE(chooser.currentFile(), QDir(folder_->path()).filePath("a.sav"));
    }

    // Enter in a dialog can also press its default button. If it did, the first row would accept
    // hero.sav and the second would bring up the message about an empty name, so either way the
    // slip would show.
    void chooserEnterInTheFolderListOpensTheFolderOnly_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("name");
        QTest::newRow("save with a name") << "Save File"
                                          << "hero.sav";
        QTest::newRow("load with no name") << "Open File"
                                           << "";
    }

    void chooserEnterInTheFolderListOpensTheFolderOnly() {
        QFETCH(QString, caption);
        QFETCH(QString, name);
        MakeChooserFolder();
        LoadFile chooser;
        SetUpChooser(chooser, "*.sav");
        chooser.setFileName(name);
        chooser.setCaption(caption);
        chooser.show();
        ModalAnswerer modals;
        auto* folders = Control<QListWidget>(&chooser, "DirLst");
        folders->setFocus();
        // Looked up by name, because ".." stands before it in the list.
        folders->setCurrentRow(Rows(folders).indexOf("sub"));
        QTest::keyClick(folders, Qt::Key_Return);
        QCOMPARE(chooser.folder(), QDir(folder_->path()).filePath("sub"));
        QCOMPARE(Rows(Control<QListWidget>(&chooser, "FileLst")), QStringList{"inner.sav"});
        QVERIFY(chooser.isVisible());
        QCOMPARE(chooser.currentFile(), QString());
        QCOMPARE(modals.MessageTexts(), QStringList());
        // The name survives the change of folder, as it does with a double click.
        QCOMPARE(Control<QLineEdit>(&chooser, "FileWin")->text(), name);
    }

    void chooserEnterOnAFileIsOneOk_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("replace it") << int(QMessageBox::Ok);
        // The question once, and the chooser stays open for another name.
        QTest::newRow("keep it") << int(QMessageBox::Cancel);
    }

    // Enter on a row can reach both the list and the dialog's default button. A file that exists
    // makes this visible, since every Ok asks its question: two Oks would leave two messages.
    void chooserEnterOnAFileIsOneOk() {
        QFETCH(int, answer);
        MakeChooserFolder();
        LoadFile chooser;
        SetUpChooser(chooser, "*.sav");
        chooser.setCaption("Save File");
        chooser.show();
        ModalAnswerer modals;
        if (answer == QMessageBox::Cancel) modals.QueueQuestionAnswer(QMessageBox::Cancel);
        auto* files = Control<QListWidget>(&chooser, "FileLst");
        files->setFocus();
        files->setCurrentRow(0);
        // The Enter key of the number pad; the other tests press Return.
        QTest::keyClick(files, Qt::Key_Enter);
        QCOMPARE(modals.MessageTexts(), QStringList{"File name existe ! erase ?"});
        const bool replaced = answer == QMessageBox::Ok;
        QCOMPARE(chooser.isVisible(), !replaced);
        QCOMPARE(chooser.currentFile(), replaced ? QDir(folder_->path()).filePath("a.sav") : QString());
    }

    void chooserKeyboardMovesFillTheName() {
        MakeChooserFolder();
        LoadFile chooser;
        SetUpChooser(chooser, "*.sav");
        // A name that is not in the list, so that any change made by the list would be seen.
        chooser.setFileName("hero.sav");
        chooser.show();
        auto* files = Control<QListWidget>(&chooser, "FileLst");
        auto* name = Control<QLineEdit>(&chooser, "FileWin");
        // Coming into the list chooses nothing: the proposed name stays.
        files->setFocus(Qt::TabFocusReason);
        QCOMPARE(name->text(), QStringLiteral("hero.sav"));
        QTest::keyClick(files, Qt::Key_Down);
        // Compared with the row that is current after the key, so the test does not depend on
        // which row Down reaches first.
        QCOMPARE(name->text(), Rows(files).at(files->currentRow()));
        // End and Home go to known rows, the last and first of the sorted list.
        QTest::keyClick(files, Qt::Key_End);
        QCOMPARE(name->text(), QStringLiteral("B.sav"));
        QTest::keyClick(files, Qt::Key_Home);
        QCOMPARE(name->text(), QStringLiteral("a.sav"));
    }

    void chooserOpensAListedFileWhateverItsName_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("load, clicked") << "Open File" << false;
        QTest::newRow("load, Enter") << "Open File" << true;
        QTest::newRow("save over it") << "Save File" << false;
    }

    void chooserOpensAListedFileWhateverItsName() {
        QFETCH(QString, caption);
        QFETCH(bool, byKeyboard);
        // The star, question mark and brackets are refused by chooserOk when typed. A file that
        // exists under such a name and is picked from the list must be taken all the same.
        const QString odd = QStringLiteral("star*quest?[1].sav");
        // The only file in the folder, so row 0 can be no other.
        WriteFile(QDir(folder_->path()).filePath(odd), "x");
        LoadFile chooser;
        SetUpChooser(chooser, "*.sav");
        chooser.setCaption(caption);
        chooser.show();
        ModalAnswerer modals;
        auto* files = Control<QListWidget>(&chooser, "FileLst");
        QCOMPARE(Rows(files), QStringList{odd});
        // Enter in the list and a click followed by Ok are separate ways to accept, and both must
        // let the name through.
        if (byKeyboard) {
            files->setFocus();
            files->setCurrentRow(0);
            QTest::keyClick(files, Qt::Key_Return);
        } else {
            QVERIFY(ClickRow(files, 0));
            QVERIFY(Click(Control<QPushButton>(&chooser, "OkBut")));
        }
        // The odd name gives no way round the question: saving over the file still asks.
        const QStringList asked = caption == "Save File" ? QStringList{"File name existe ! erase ?"} : QStringList();
        QCOMPARE(modals.MessageTexts(), asked);
        QCOMPARE(chooser.currentFile(), QDir(folder_->path()).filePath(odd));
    }

    void readOnlyBoxesTakeThePaletteOfTheWindow() {
        // A dark palette, as a desktop theme gives it.
        const QPalette saved = QApplication::palette();
        QPalette dark = saved;
        // The four colours all differ, so a box that took Base where Window is expected could not
        // pass by chance.
        dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
        dark.setColor(QPalette::WindowText, QColor(0xE0, 0xE0, 0xE0));
        dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
        dark.setColor(QPalette::Text, QColor(0xF0, 0xF0, 0xF0));
        // Set before the dialogs are made, so that they are built under the dark palette.
        QApplication::setPalette(dark);
        NewCharacter(3);
        LoadFile chooser;
        LangagesForm languages(*app_);
        QList<QLineEdit*> boxes{Control<QLineEdit>(&chooser, "PatternText")};
        // The price boxes of all eleven languages, next to the chooser's pattern box.
        for (int i = 1; i <= 11; ++i) boxes << Control<QLineEdit>(&languages, ArrayName("CostText", i));
        for (QLineEdit* box : boxes) {
            QVERIFY(box->isReadOnly());
            // A read-only box is to look like part of the window around it: its Base is the
            // window's colour and its Text the colour of the window's text.
            QCOMPARE(box->palette().color(QPalette::Base), dark.color(QPalette::Window));
            QCOMPARE(box->palette().color(QPalette::Text), dark.color(QPalette::WindowText));
        }
        // The palette belongs to the whole application, so later tests would run dark without
        // this.
        QApplication::setPalette(saved);
    }

    void chooserCancelled_data() {
        QTest::addColumn<bool>("byFrame");
        QTest::newRow("Cancel") << false;
        QTest::newRow("closed by its frame") << true;
    }

    void chooserCancelled() {
        QFETCH(bool, byFrame);
        MakeChooserFolder();
        LoadFile chooser;
        SetUpChooser(chooser, "*.sav");
        // A name that Ok would accept, so the empty currentFile() at the end can only come from
        // cancelling.
        chooser.setFileName("a.sav");
        chooser.show();
        if (byFrame) {
            QVERIFY(chooser.close());
        } else {
            QVERIFY(Click(Control<QPushButton>(&chooser, "Cancelbut")));
        }
        QVERIFY(!chooser.isVisible());
        QCOMPARE(chooser.result(), int(QDialog::Rejected));
        QCOMPARE(chooser.currentFile(), QString());
    }

    void chooserSaysOnceThatAFolderIsMissing() {
        const QString missing = QDir(folder_->path()).filePath("SAVE");
        LoadFile chooser;
        // In place before any folder is set, so it also answers a message that appears before the
        // window is shown.
        ModalAnswerer modals;
        SetUpChooser(chooser, "*.sav");
        chooser.setFolder(missing);
        chooser.setPatternText("*.sav");
        chooser.show();
        // Waits for the message to arrive through the event loop; a plain compare could run too
        // early.
        QTRY_COMPARE(modals.Messages().size(), 1);
        // Gives a second message time to appear. Without this pause the next count would prove
        // little.
        QTest::qWait(100);
        QCOMPARE(modals.Messages().size(), 1);
        QVERIFY2(modals.Messages()[0].Text.contains(QDir::toNativeSeparators(missing)),
                 qPrintable(modals.Messages()[0].Text));
        QVERIFY(chooser.isVisible());
        QCOMPARE(Rows(Control<QListWidget>(&chooser, "FileLst")), QStringList());
        // The way up is offered even though the folder itself cannot be listed.
        QCOMPARE(Rows(Control<QListWidget>(&chooser, "DirLst")), QStringList{".."});
        // The way up still works from there.
        QVERIFY(DoubleClickRow(Control<QListWidget>(&chooser, "DirLst"), ".."));
        QCOMPARE(chooser.folder(), QDir(folder_->path()).absolutePath());
        // Still one: going back to a folder that exists adds no message.
        QCOMPARE(modals.Messages().size(), 1);
    }

    // ---- Viewer and Help ------------------------------------------------------------------

    void viewerShowsTheLines_data() {
        // Raw bytes, because line ends and encoding are what these rows test.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("CRLF lines with an empty one")
            << QByteArray("first\r\n\r\nthird\r\n") << QStringList{"first", "", "third"};
        // Text after the last line end is a row of its own, but a closing line end adds none:
        // "one\ntwo" and "one\ntwo\n" would both give two rows.
        QTest::newRow("LF lines, the last without a line end") << QByteArray("one\ntwo") << QStringList{"one", "two"};
        // Byte 0x80 is the euro sign in Windows-1252 but a control character in Latin-1, so this
        // row tells the two encodings apart.
        QTest::newRow("Windows-1252 letters")
            << QByteArray("caf\xE9 \x80 \xA4\r\n") << QStringList{QString::fromUtf8("café € ¤")};
        QTest::newRow("empty lines only") << QByteArray("\r\n\r\n") << QStringList{"", ""};
        QTest::newRow("empty file") << QByteArray() << QStringList();
        QTest::newRow("blanks kept") << QByteArray("  indented  \r\n") << QStringList{"  indented  "};
    }

    void viewerShowsTheLines() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, rows);
        const QString path = QDir(folder_->path()).filePath("export.txt");
        WriteFile(path, bytes);
        ModalAnswerer modals;
        HelpForm viewer(path);
        viewer.show();
        // Runs the event loop for a moment, so that a message box posted late would be caught by
        // the check for none below.
        QTest::qWait(20);
        QCOMPARE(viewer.windowTitle(), QStringLiteral("Help"));
        auto* list = Control<QListView>(&viewer, "HelpLst");
        QCOMPARE(Rows(list), rows);
        QCOMPARE(list->font().family(), FixedFont().family());
        QCOMPARE(modals.MessageTexts(), QStringList());
        auto* fermer = Control<QPushButton>(&viewer, "Fermer");
        QCOMPARE(fermer->text(), QStringLiteral("Close"));
        QVERIFY(Click(fermer));
        QVERIFY(!viewer.isVisible());
    }

    void viewerSaysWhyAFileCannotBeRead() {
        const QString path = QDir(folder_->path()).filePath("gone.txt");
        // Opens the same missing file to learn the system's wording of the error, which the
        // viewer's message must contain. The expected reason is then not tied to one language or
        // platform.
        QFile probe(path);
        QVERIFY(!probe.open(QIODevice::ReadOnly));
        ModalAnswerer modals;
        HelpForm viewer(path);
        viewer.show();
        QTRY_COMPARE(modals.Messages().size(), 1);
        const QString text = modals.Messages()[0].Text;
        QVERIFY2(text.contains(QDir::toNativeSeparators(path)) && text.contains(probe.errorString()), qPrintable(text));
        QCOMPARE(modals.Messages()[0].Title, ApplicationTitle());
        // The window stays open, only with an empty list.
        QVERIFY(viewer.isVisible());
        QCOMPARE(Rows(Control<QListView>(&viewer, "HelpLst")), QStringList());
    }

    void viewerRefusesWhatItCannotShow_data() {
        // The file is made by the test from this word; only the temporary folder of the running
        // row can hold it.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("one byte over the limit") << "large"
                                                 << "too large";
        QTest::newRow("huge and sparse") << "sparse"
                                         << "too large";
        QTest::newRow("a named pipe, which would block") << "pipe"
                                                         << "not a plain file";
        QTest::newRow("a folder") << "folder"
                                  << "not a plain file";
    }

    void viewerRefusesWhatItCannotShow() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QString path = QDir(folder_->path()).filePath("shown");
        if (kind == "large") {
            // One byte beyond the limit; viewerShowsTheLargestFileRowByRow checks that the limit
            // itself is still allowed.
            WriteFile(path, QByteArray(kLargestViewedFile + 1, '\n'));
        } else if (kind == "sparse") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // 8 GiB by length, but nothing is written, so a file system with sparse files uses
            // hardly any space. The cast is needed because 8 << 30 does not fit an int.
            QVERIFY(file.resize(qint64(8) << 30));
        } else if (kind == "pipe") {
            // Opening a pipe for reading normally waits for a writer, and there is none: a viewer
            // that opened it in the plain way would hang the test instead of failing it.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            QVERIFY(QDir(folder_->path()).mkdir("shown"));
        }
        ModalAnswerer modals;
        HelpForm viewer(path);
        viewer.show();
        QTRY_COMPARE(modals.Messages().size(), 1);
        const QString text = modals.Messages()[0].Text;
        QVERIFY2(text.contains(QDir::toNativeSeparators(path)) && text.contains(reason), qPrintable(text));
        // loadError() gives the same text as the message box, so code without a screen can learn
        // the reason too.
        QCOMPARE(viewer.loadError(), text);
        QCOMPARE(Rows(Control<QListView>(&viewer, "HelpLst")), QStringList());
    }

    void viewerShowsTheLargestFileRowByRow() {
        // A file of blank lines only, the most rows a file of that size can hold.
        const QString path = QDir(folder_->path()).filePath("blank.txt");
        QByteArray bytes(kLargestViewedFile, '\n');
        // Both replacements put in exactly as many bytes as they take out, six each, so the file
        // stays at the limit. The last line ends in CRLF and the others in LF, which mixes the two
        // in one file.
        bytes.replace(0, 6, "first\n");
        bytes.replace(bytes.size() - 6, 6, "last\r\n");
        WriteFile(path, bytes);
        ModalAnswerer modals;
        HelpForm viewer(path);
        viewer.show();
        // Asks the model for single rows instead of gathering them all as text. A 20-byte file
        // built this way would have 12 bytes in its two lines and 8 blank lines, so 20 - 12 + 2 =
        // 10 rows.
        const QAbstractItemModel* rows = Control<QListView>(&viewer, "HelpLst")->model();
        // A row per byte, but for the twelve bytes of the first and last lines.
        QCOMPARE(rows->rowCount(), int(kLargestViewedFile) - 12 + 2);
        QCOMPARE(rows->data(rows->index(0, 0)).toString(), QStringLiteral("first"));
        QCOMPARE(rows->data(rows->index(1, 0)).toString(), QString());
        // The last row proves that the row positions are still right at the far end of the file,
        // with the CR removed.
        QCOMPARE(rows->data(rows->index(rows->rowCount() - 1, 0)).toString(), QStringLiteral("last"));
        QCOMPARE(viewer.loadError(), QString());
        QCOMPARE(modals.MessageTexts(), QStringList());
    }

    void helpFileMissing_data() {
        // The enum travels through the table as an int, and helpFileMissing turns it back.
        QTest::addColumn<int>("caller");
        QTest::addColumn<QString>("intro");
        // Each caller has its own wording, so both must be tried; the path that follows is the
        // same.
        QTest::newRow("start-up window") << int(HelpCaller::MenuForm) << "Attention : pas de fichier d'aide : ";
        QTest::newRow("sheet") << int(HelpCaller::Perso) << "Warning : No Help File : ";
    }

    void helpFileMissing() {
        QFETCH(int, caller);
        QFETCH(QString, intro);
        ModalAnswerer modals;
        // init() made an empty folder, so the help file is missing without any further step.
        ShowHelp(*app_, nullptr, HelpCaller(caller));
        const QString path = QDir::toNativeSeparators(folder_->path() + "/system/brevikhlp.txt");
        QCOMPARE(modals.MessageTexts(), QStringList{intro + path});
        // The message takes the place of the viewer; an empty one must not open as well.
        QCOMPARE(modals.Viewers().size(), 0);
        QCOMPARE(modals.Messages().front().Title, ApplicationTitle());
    }

    void helpShowsTheHelpFile() {
        QVERIFY(QDir(folder_->path()).mkdir("system"));
        const QString path = folder_->path() + "/system/brevikhlp.txt";
        // Copied to the place the portable locations point to, which needs the system folder made
        // first.
        QVERIFY(QFile::copy(CORSAVIA_DATA_DIR "/brevikhlp.txt", path));
        QFile shipped(path);
        // The expected rows come from the file itself, so the help text can be edited without
        // touching this test.
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = shipped.readAll().split('\n');

        ModalAnswerer modals;
        ShowHelp(*app_, nullptr, HelpCaller::Perso);
        QCOMPARE(modals.MessageTexts(), QStringList());
        QCOMPARE(modals.Unexpected(), QStringList());
        QCOMPARE(modals.Viewers().size(), 1);
        // Read from the answerer's record, since the test has no pointer to the viewer that
        // ShowHelp opens.
        const QStringList rows = modals.Viewers().front().Rows;
        QVERIFY(rows.size() > 10);
        // Splitting at each line feed leaves an empty piece after a closing one: "a\nb\n" gives
        // three pieces but two rows, hence the 1 taken off.
        QCOMPARE(rows.size(), lines.size() - (lines.back().isEmpty() ? 1 : 0));
        // The pieces still carry the CR of a CRLF line end, which the viewer does not show.
        QCOMPARE(rows.front(), QString::fromLatin1(lines.front()).remove('\r'));
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included after the
// class because a class with Q_OBJECT in a .cpp file has its generated code there.
QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
