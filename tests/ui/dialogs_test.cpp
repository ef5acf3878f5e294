// The arcana, languages, file chooser and viewer dialogs, driven through their real widgets.
// Modal boxes are answered by a timer that polls for them, so no test blocks; a modal window
// nobody expected is closed after a few seconds and fails the test.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "model/catalogues.h"
#include "rules/rules.h"
#include "ui/app.h"
#include "ui/arcane_form.h"
#include "ui/controls.h"
#include "ui/help_form.h"
#include "ui/langages_form.h"
#include "ui/load_file.h"

using namespace corsavia;

namespace {

// Answers every modal message box with `answer` and records what it said; other modal windows go
// to `handler`, which returns true when it dealt with one.
class Modals final : public QObject {
public:
    struct Box {
        QString Title;
        QString Text;
    };

    Modals() {
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, &Modals::Tick);
        timer_.start();
    }

    QMessageBox::StandardButton answer = QMessageBox::Ok;
    std::function<bool(QWidget*)> handler;
    QList<Box> boxes;
    QStringList strays;

    QStringList Texts() const {
        QStringList texts;
        for (const Box& box : boxes) texts << box.Text;
        return texts;
    }

private:
    void Tick() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible()) {
            waited_ = 0;
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes.append({box->windowTitle(), box->text()});
            box->button(answer)->click();
            return;
        }
        if (handler && handler(modal)) return;
        if (++waited_ > 300) {
            strays << modal->objectName();
            modal->close();
            waited_ = 0;
        }
    }

    QTimer timer_;
    int waited_ = 0;
};

template <typename T>
T* Child(QWidget* window, const QString& name) {
    T* child = window->findChild<T*>(name);
    if (child == nullptr) qFatal("no control %s", qPrintable(name));
    return child;
}

void ClickRow(QListWidget* list, int row) {
    QListWidgetItem* item = list->item(row);
    QVERIFY(item != nullptr);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

void DoubleClickRow(QListWidget* list, const QString& text) {
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    list->scrollToItem(found.front());
    const QPoint centre = list->visualItemRect(found.front()).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
}

// A click on the box's square, where a user clicks.
void ClickBox(QCheckBox* box) {
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect square = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, square.center());
}

void Click(QPushButton* button) {
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

QStringList Rows(const QListWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
    return rows;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

constexpr int kFortunate = 10;  // rows of VertusLst and TraversLst
constexpr int kGreedy = 21;

}  // namespace

class DialogsTest final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<CharacterState> state_;
    corsavia::HandOver session_;
    std::unique_ptr<AppContext> app_;
    std::unique_ptr<QTemporaryDir> folder_;

    // A fresh player character of `nation` with 100 points, as New makes it.
    void NewCharacter(int nation) {
        NewChoices choices;
        choices.Nation = nation;
        choices.IsPC = true;
        const RulesReport report =
            corsavia::NewCharacter(*state_, choices, CORSAVIA_DATA_DIR "/corsavia.ini");
        QVERIFY2(report.Ok(), report.MessageText().c_str());
        QCOMPARE(state_->Points, 100);
    }

    // Opens the arcana dialog, clicks the row `row` of a list (none when `list` is null), presses
    // `button` and returns what the sheet's arcane box would receive.
    std::optional<QString> RunArcane(const char* list, int row, const char* button) {
        ArcaneForm form(*app_);
        form.show();
        if (list != nullptr) ClickRow(Child<QListWidget>(&form, QLatin1String(list)), row);
        Click(Child<QPushButton>(&form, QLatin1String(button)));
        QTest::qVerify(!form.isVisible(), "!form.isVisible()", "the arcana dialog closes", __FILE__, __LINE__);
        return form.arcaneText();
    }

private slots:
    void init() {
        state_ = std::make_unique<CharacterState>();
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        app_ = std::make_unique<AppContext>(AppContext{*state_, folder_->path(), session_});
    }

    // ---- Arcana ---------------------------------------------------------------------------

    void arcanaVirtueHubrisAndNone() {
        NewCharacter(0);
        const QString fortunate = QStringLiteral("Fortunate").leftJustified(20);
        const QString greedy = QStringLiteral("Greedy").leftJustified(20);

        QCOMPARE(RunArcane("VertusLst", kFortunate, "Ok"), std::optional<QString>(fortunate));
        QCOMPARE(state_->Points, 90);

        {
            ArcaneForm form(*app_);
            form.show();
            auto* vertus = Child<QListWidget>(&form, "VertusLst");
            auto* travers = Child<QListWidget>(&form, "TraversLst");
            QCOMPARE(SelectedRow(vertus), kFortunate);
            QCOMPARE(SelectedRow(travers), -1);
            // Choosing a hubris leaves the virtue unselected: one arcane at most.
            ClickRow(travers, kGreedy);
            QCOMPARE(SelectedRow(vertus), -1);
            QCOMPARE(SelectedRow(travers), kGreedy);
            Click(Child<QPushButton>(&form, "Ok"));
            QCOMPARE(form.result(), int(QDialog::Accepted));
            QCOMPARE(form.arcaneText(), std::optional<QString>(greedy));
        }
        QCOMPARE(state_->Points, 110);
        QCOMPARE(state_->ArcanePoints, -10);

        // Reopened on the hubris, Ok again takes the same one at the same price.
        {
            ArcaneForm form(*app_);
            form.show();
            QCOMPARE(SelectedRow(Child<QListWidget>(&form, "TraversLst")), kGreedy);
            QCOMPARE(SelectedRow(Child<QListWidget>(&form, "VertusLst")), -1);
            Click(Child<QPushButton>(&form, "Ok"));
            QCOMPARE(form.arcaneText(), std::optional<QString>(greedy));
        }
        QCOMPARE(state_->Points, 110);

        QCOMPARE(RunArcane(nullptr, 0, "Aucune"), std::optional<QString>(QString()));
        QCOMPARE(state_->Points, 100);
        QCOMPARE(state_->ArcaneIndex, -1);
        ArcaneForm form(*app_);
        form.show();
        QCOMPARE(SelectedRow(Child<QListWidget>(&form, "VertusLst")), -1);
        QCOMPARE(SelectedRow(Child<QListWidget>(&form, "TraversLst")), -1);
    }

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
        const CharacterState before = *state_;

        ArcaneForm form(*app_);
        form.show();
        if (action == QLatin1String("frame")) {
            ClickRow(Child<QListWidget>(&form, "TraversLst"), kGreedy);
            QVERIFY(form.close());
        } else {
            Click(Child<QPushButton>(&form, action));
        }
        QVERIFY(!form.isVisible());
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
        QCOMPARE(Child<QCheckBox>(&form, ArrayName("LangageCheck", 3))->text(), QStringLiteral("Lunaran"));
        QCOMPARE(Child<QPushButton>(&form, "OkButton")->text(), QStringLiteral("Ok"));
        for (int i = kFirstLanguage; i <= kLastLanguage; ++i) {
            auto* cost = Child<QLineEdit>(&form, ArrayName("CostText", i));
            QVERIFY(cost->isReadOnly());
            QCOMPARE(cost->text(), QString::number(state_->LanguageTab[i].Cost));
            QCOMPARE(Child<QCheckBox>(&form, ArrayName("LangageCheck", i))->isChecked(), i == 2);
            QCOMPARE(Child<QCheckBox>(&form, ArrayName("LutEcritCheck", i))->text(), QStringLiteral("R/W"));
            QCOMPARE(Child<QCheckBox>(&form, ArrayName("LutEcritCheck", i))->isChecked(), false);
        }
        QCOMPARE(Child<QLineEdit>(&form, ArrayName("CostText", 2))->text(), QStringLiteral("0"));
        QCOMPARE(Child<QLineEdit>(&form, ArrayName("CostText", 8))->text(), QStringLiteral("4"));
    }

    // Each step clicks one box and checks both boxes of its row and the points.
    void languagesClicks_data() {
        QTest::addColumn<QList<int>>("clicks");  // entry i: language box; -i: its R/W box
        QTest::addColumn<int>("entry");
        QTest::addColumn<bool>("known");
        QTest::addColumn<bool>("readWrite");
        QTest::addColumn<int>("points");
        QTest::newRow("the native language cannot be unticked") << QList<int>{2} << 2 << true << false << 100;
        QTest::newRow("ticking entry 8 costs 4") << QList<int>{8} << 8 << true << false << 96;
        QTest::newRow("unticking entry 8 gives the 4 back") << QList<int>{8, 8} << 8 << false << false << 100;
        QTest::newRow("R/W of a language not spoken unticks itself") << QList<int>{-3} << 3 << false << false << 100;
        QTest::newRow("R/W of the native language costs 1") << QList<int>{-2} << 2 << true << true << 99;
        QTest::newRow("R/W of a learnt language costs 1") << QList<int>{8, -8} << 8 << true << true << 95;
        QTest::newRow("unticking R/W gives its point back") << QList<int>{8, -8, -8} << 8 << true << false << 96;
        QTest::newRow("unticking a language gives its R/W back too")
            << QList<int>{8, -8, 8} << 8 << false << false << 100;
        QTest::newRow("relearning after that charges R/W once") << QList<int>{8, -8, 8, 8, -8} << 8 << true << true
                                                                 << 95;
    }

    void languagesClicks() {
        QFETCH(QList<int>, clicks);
        QFETCH(int, entry);
        QFETCH(bool, known);
        QFETCH(bool, readWrite);
        QFETCH(int, points);
        NewCharacter(1);
        {
            LangagesForm form(*app_);
            form.show();
            for (int click : clicks) {
                ClickBox(Child<QCheckBox>(&form, click > 0 ? ArrayName("LangageCheck", click) : ArrayName("LutEcritCheck", -click)));
            }
            QCOMPARE(Child<QCheckBox>(&form, ArrayName("LangageCheck", entry))->isChecked(), known);
            QCOMPARE(Child<QCheckBox>(&form, ArrayName("LutEcritCheck", entry))->isChecked(), readWrite);
            QCOMPARE(state_->Points, points);
            Click(Child<QPushButton>(&form, "OkButton"));
            QVERIFY(!form.isVisible());
        }
        QCOMPARE(IsSet(state_->LanguageTab[entry].Known), known);
        QCOMPARE(IsSet(state_->LanguageTab[entry].ReadWrite), readWrite);
        // Reopening shows what the last visit left.
        LangagesForm again(*app_);
        again.show();
        QCOMPARE(Child<QCheckBox>(&again, ArrayName("LangageCheck", entry))->isChecked(), known);
        QCOMPARE(Child<QCheckBox>(&again, ArrayName("LutEcritCheck", entry))->isChecked(), readWrite);
        QCOMPARE(state_->Points, points);
    }

    void languagesShowLinguistPrices() {
        NewCharacter(1);
        int linguist = -1;
        for (int a = 0; a <= state_->AdvantageUpper; ++a) {
            if (state_->AdvantageTab[a].Name.Matches("Linguist")) linguist = a;
        }
        QVERIFY(linguist >= 0);
        BuyAdvantage(*state_, linguist, 0);
        const int points = state_->Points;

        LangagesForm form(*app_);
        form.show();
        QCOMPARE(Child<QLineEdit>(&form, ArrayName("CostText", 4))->text(), QStringLiteral("2"));  // price 3
        QCOMPARE(Child<QLineEdit>(&form, ArrayName("CostText", 6))->text(), QStringLiteral("1"));  // price 1
        ClickBox(Child<QCheckBox>(&form, ArrayName("LangageCheck", 4)));
        QCOMPARE(state_->Points, points - 2);
    }

    // ---- File chooser ---------------------------------------------------------------------

    // a.sav, B.sav, notes.txt and sub/inner.sav in the temporary folder.
    void MakeChooserFolder() {
        const QDir dir(folder_->path());
        WriteFile(dir.filePath("a.sav"), "x");
        WriteFile(dir.filePath("B.sav"), "x");
        WriteFile(dir.filePath("notes.txt"), "x");
        QVERIFY(dir.mkdir("sub"));
        WriteFile(dir.filePath("sub/inner.sav"), "x");
    }

    void SetUpChooser(LoadFile& chooser, const QString& pattern) {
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
        QCOMPARE(Rows(Child<QListWidget>(&chooser, "FileLst")), (QStringList{"a.sav", "B.sav"}));
        QCOMPARE(Rows(Child<QListWidget>(&chooser, "DirLst")), (QStringList{"..", "sub"}));
        auto* pattern = Child<QLineEdit>(&chooser, "PatternText");
        QCOMPARE(pattern->text(), QStringLiteral("*.sav"));
        QVERIFY(pattern->isReadOnly());
        QCOMPARE(Child<QLineEdit>(&chooser, "FileWin")->text(), QStringLiteral("hero.sav"));
        QCOMPARE(Child<QPushButton>(&chooser, "OkBut")->text(), QStringLiteral("Ok"));
        QCOMPARE(Child<QPushButton>(&chooser, "Cancelbut")->text(), QStringLiteral("Cancel"));
        QVERIFY(Child<QComboBox>(&chooser, "DriveLst")->count() > 0);
    }

    void chooserFileClickAndFolderChange() {
        MakeChooserFolder();
        LoadFile chooser;
        SetUpChooser(chooser, "*.sav");
        chooser.show();
        auto* files = Child<QListWidget>(&chooser, "FileLst");
        auto* folders = Child<QListWidget>(&chooser, "DirLst");
        auto* name = Child<QLineEdit>(&chooser, "FileWin");
        QTest::keyClicks(name, "typed");
        ClickRow(files, 1);
        QCOMPARE(name->text(), QStringLiteral("B.sav"));

        DoubleClickRow(folders, "sub");
        QCOMPARE(chooser.folder(), QDir(folder_->path()).filePath("sub"));
        QCOMPARE(Rows(files), QStringList{"inner.sav"});
        QCOMPARE(name->text(), QStringLiteral("B.sav"));

        DoubleClickRow(folders, "..");
        QCOMPARE(chooser.folder(), QDir(folder_->path()).absolutePath());
        QCOMPARE(name->text(), QStringLiteral("B.sav"));
        Click(Child<QPushButton>(&chooser, "OkBut"));
        QCOMPARE(chooser.currentFile(), QDir(folder_->path()).filePath("B.sav"));
    }

    void chooserOk_data() {
        QTest::addColumn<QString>("caption");  // empty: left at "Open File"
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("answer");       // to the question, when one is asked
        QTest::addColumn<QString>("message");  // the start of the one message expected, or empty
        QTest::addColumn<bool>("accepted");
        const int ok = QMessageBox::Ok;
        const int cancel = QMessageBox::Cancel;
        const QString erase = QStringLiteral("File name existe ! erase ?");
        const QString empty = QStringLiteral("SVP Entrer un nom de fichier");
        const QString refused = QStringLiteral("A file name cannot hold");
        QTest::newRow("save to a new name asks nothing") << "Save File" << "new.sav" << ok << "" << true;
        QTest::newRow("save onto a file, OK replaces it") << "Save File" << "a.sav" << ok << erase << true;
        QTest::newRow("save onto a file, Cancel stays open") << "Save File" << "a.sav" << cancel << erase << false;
        QTest::newRow("export onto a file asks") << "Export File" << "notes.txt" << ok << erase << true;
        QTest::newRow("open never asks") << "" << "a.sav" << ok << "" << true;
        QTest::newRow("open with blanks around the caption never asks") << " Open File " << "a.sav" << ok << ""
                                                                        << true;
        QTest::newRow("a name without extension is kept as typed") << "Save File" << "hero" << ok << "" << true;
        QTest::newRow("a leading blank is kept") << "Save File" << " a.sav" << ok << "" << true;
        QTest::newRow("empty name") << "Save File" << "" << ok << empty << false;
        QTest::newRow("blanks only") << "Open File" << "   " << ok << empty << false;
        QTest::newRow("slash") << "Save File" << "sub/inner.sav" << ok << refused << false;
        QTest::newRow("backslash") << "Save File" << "..\\x.sav" << ok << refused << false;
        QTest::newRow("star") << "Open File" << "*.sav" << ok << refused << false;
        QTest::newRow("question mark") << "Open File" << "?.sav" << ok << refused << false;
        QTest::newRow("bracket") << "Save File" << "[ab].sav" << ok << refused << false;
        QTest::newRow("a folder's name") << "Open File" << "sub" << ok << "sub is a folder" << false;
        QTest::newRow("the folder above") << "Save File" << ".." << ok << ".. is a folder" << false;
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
        auto* fileWin = Child<QLineEdit>(&chooser, "FileWin");
        QTest::keyClicks(fileWin, name);

        Modals modals;
        modals.answer = QMessageBox::StandardButton(answer);
        Click(Child<QPushButton>(&chooser, "OkBut"));

        if (message.isEmpty()) {
            QCOMPARE(modals.Texts(), QStringList());
        } else {
            QCOMPARE(modals.boxes.size(), 1);
            QVERIFY2(modals.boxes[0].Text.startsWith(message), qPrintable(modals.boxes[0].Text));
            QCOMPARE(modals.boxes[0].Title, ApplicationTitle());
        }
        QCOMPARE(chooser.isVisible(), !accepted);
        QCOMPARE(chooser.currentFile(), accepted ? QDir(folder_->path()).filePath(name) : QString());
        if (!accepted) QCOMPARE(fileWin->text(), name);
    }

    void chooserCancelOverwriteThenAccept() {
        MakeChooserFolder();
        LoadFile chooser;
        SetUpChooser(chooser, "*.sav");
        chooser.setFileName("a.sav");
        chooser.setCaption("Save File");
        chooser.show();
        Modals modals;
        modals.answer = QMessageBox::Cancel;
        Click(Child<QPushButton>(&chooser, "OkBut"));
        QVERIFY(chooser.isVisible());
        modals.answer = QMessageBox::Ok;
        Click(Child<QPushButton>(&chooser, "OkBut"));
        QCOMPARE(modals.Texts(), (QStringList{"File name existe ! erase ?", "File name existe ! erase ?"}));
        QCOMPARE(chooser.result(), int(QDialog::Accepted));
        QCOMPARE(chooser.currentFile(), QDir(folder_->path()).filePath("a.sav"));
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
        chooser.setFileName("a.sav");
        chooser.show();
        if (byFrame) {
            QVERIFY(chooser.close());
        } else {
            Click(Child<QPushButton>(&chooser, "Cancelbut"));
        }
        QVERIFY(!chooser.isVisible());
        QCOMPARE(chooser.result(), int(QDialog::Rejected));
        QCOMPARE(chooser.currentFile(), QString());
    }

    void chooserSaysOnceThatAFolderIsMissing() {
        const QString missing = QDir(folder_->path()).filePath("SAVE");
        LoadFile chooser;
        Modals modals;
        SetUpChooser(chooser, "*.sav");
        chooser.setFolder(missing);
        chooser.setPatternText("*.sav");
        chooser.show();
        QTRY_COMPARE(modals.boxes.size(), 1);
        QTest::qWait(100);
        QCOMPARE(modals.boxes.size(), 1);
        QVERIFY2(modals.boxes[0].Text.contains(QDir::toNativeSeparators(missing)), qPrintable(modals.boxes[0].Text));
        QVERIFY(chooser.isVisible());
        QCOMPARE(Rows(Child<QListWidget>(&chooser, "FileLst")), QStringList());
        QCOMPARE(Rows(Child<QListWidget>(&chooser, "DirLst")), QStringList{".."});
        // The way up still works from there.
        DoubleClickRow(Child<QListWidget>(&chooser, "DirLst"), "..");
        QCOMPARE(chooser.folder(), QDir(folder_->path()).absolutePath());
        QCOMPARE(modals.boxes.size(), 1);
    }

    // ---- Viewer and Help ------------------------------------------------------------------

    void viewerShowsTheLines_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("CRLF lines with an empty one") << QByteArray("first\r\n\r\nthird\r\n")
                                                      << QStringList{"first", "", "third"};
        QTest::newRow("LF lines, the last without a line end") << QByteArray("one\ntwo") << QStringList{"one", "two"};
        QTest::newRow("Windows-1252 letters") << QByteArray("caf\xE9 \x80 \xA4\r\n")
                                              << QStringList{QString::fromUtf8("café € ¤")};
        QTest::newRow("empty lines only") << QByteArray("\r\n\r\n") << QStringList{"", ""};
        QTest::newRow("empty file") << QByteArray() << QStringList();
        QTest::newRow("blanks kept") << QByteArray("  indented  \r\n") << QStringList{"  indented  "};
    }

    void viewerShowsTheLines() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, rows);
        const QString path = QDir(folder_->path()).filePath("export.txt");
        WriteFile(path, bytes);
        Modals modals;
        HelpForm viewer(path);
        viewer.show();
        QTest::qWait(20);
        QCOMPARE(viewer.windowTitle(), QStringLiteral("Help"));
        auto* list = Child<QListWidget>(&viewer, "HelpLst");
        QCOMPARE(Rows(list), rows);
        QCOMPARE(list->font().family(), FixedFont().family());
        QCOMPARE(modals.Texts(), QStringList());
        auto* fermer = Child<QPushButton>(&viewer, "Fermer");
        QCOMPARE(fermer->text(), QStringLiteral("Close"));
        Click(fermer);
        QVERIFY(!viewer.isVisible());
    }

    void viewerSaysWhyAFileCannotBeRead() {
        const QString path = QDir(folder_->path()).filePath("gone.txt");
        QFile probe(path);
        QVERIFY(!probe.open(QIODevice::ReadOnly));
        Modals modals;
        HelpForm viewer(path);
        viewer.show();
        QTRY_COMPARE(modals.boxes.size(), 1);
        const QString text = modals.boxes[0].Text;
        QVERIFY2(text.contains(QDir::toNativeSeparators(path)) && text.contains(probe.errorString()), qPrintable(text));
        QCOMPARE(modals.boxes[0].Title, ApplicationTitle());
        QVERIFY(viewer.isVisible());
        QCOMPARE(Child<QListWidget>(&viewer, "HelpLst")->count(), 0);
    }

    void helpFileMissing_data() {
        QTest::addColumn<int>("caller");
        QTest::addColumn<QString>("intro");
        QTest::newRow("start-up window") << int(HelpCaller::MenuForm) << "Attention : pas de fichier d'aide : ";
        QTest::newRow("sheet") << int(HelpCaller::Perso) << "Warning : No Help File : ";
    }

    void helpFileMissing() {
        QFETCH(int, caller);
        QFETCH(QString, intro);
        session_.ViewFile = "last export.txt";
        Modals modals;
        bool viewerOpened = false;
        modals.handler = [&](QWidget* modal) {
            viewerOpened = viewerOpened || qobject_cast<HelpForm*>(modal) != nullptr;
            return false;
        };
        ShowHelp(*app_, nullptr, HelpCaller(caller));
        const QString path = QDir::toNativeSeparators(folder_->path() + "/system/brevikhlp.txt");
        QCOMPARE(modals.Texts(), QStringList{intro + path});
        QVERIFY(!viewerOpened);
        QCOMPARE(session_.ViewFile, std::string("last export.txt"));
    }

    void helpShowsTheHelpFile() {
        QVERIFY(QDir(folder_->path()).mkdir("system"));
        const QString path = folder_->path() + "/system/brevikhlp.txt";
        QVERIFY(QFile::copy(CORSAVIA_DATA_DIR "/brevikhlp.txt", path));
        QFile shipped(path);
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = shipped.readAll().split('\n');

        Modals modals;
        QStringList rows;
        modals.handler = [&](QWidget* modal) {
            auto* viewer = qobject_cast<HelpForm*>(modal);
            if (viewer == nullptr) return false;
            rows = Rows(Child<QListWidget>(viewer, "HelpLst"));
            Child<QPushButton>(viewer, "Fermer")->click();
            return true;
        };
        ShowHelp(*app_, nullptr, HelpCaller::Perso);
        QCOMPARE(modals.Texts(), QStringList());
        QCOMPARE(modals.strays, QStringList());
        QVERIFY(rows.size() > 10);
        QCOMPARE(rows.size(), lines.size() - (lines.back().isEmpty() ? 1 : 0));
        QCOMPARE(rows.front(), QString::fromLatin1(lines.front()).remove('\r'));
        QCOMPARE(session_.ViewFile, QFile::encodeName(path).toStdString());
    }
};

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
