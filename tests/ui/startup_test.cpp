// The start-up window: what it selects and creates when it opens, About and Exit, and what New
// does with a rules data file that is there, missing, malformed, or naming an unknown skill.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "ui/app.h"
#include "ui/menu_form.h"
#include "ui/perso.h"
#include "ui/support/session.h"

using namespace corsavia;
using namespace corsavia::testing;

// Each test builds its own ProgramRun and, where it needs special files, puts them in place before
// Start(). A failed QVERIFY or QCOMPARE returns from the slot at once, so the null and size checks
// also guard the lines below them. Message boxes are answered while a click is being handled, and
// the tests read what was recorded afterwards.
class StartupTest final : public QObject {
    Q_OBJECT

private slots:
    // Nothing is clicked here: the checks read the state that Start() leaves behind. All seven
    // nation buttons, 0 to 6, must be off, while the type and points groups each have a button
    // already on.
    void opensWithPcAndHundredPointsAndNoNation() {
        ProgramRun session;
        QVERIFY(session.Start());
        MenuForm* menu = session.Menu();
        QCOMPARE(menu->objectName(), QStringLiteral("MenuForm"));
        QCOMPARE(menu->windowTitle(), QStringLiteral("Caracter Generator For Corsavia 1.0B"));
        for (int n = 0; n < 7; ++n)
            QVERIFY(!Control<QRadioButton>(menu, QStringLiteral("OptNation(%1)").arg(n))->isChecked());
        QVERIFY(Control<QRadioButton>(menu, QStringLiteral("TypeOpt(0)"))->isChecked());
        QVERIFY(Control<QRadioButton>(menu, QStringLiteral("PNJOpt(1)"))->isChecked());
        const QStringList captions = {"New", "Load", "Help", "About", "Exit"};
        const QStringList names = {"CommandNouveau", "CommandChargerPNJOpt", "CommandAide", "CommandeAbout",
                                   "CommandQuitter"};
        // The two lists run in parallel, so a button added to one needs its caption at the same
        // position in the other.
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(Shown(Control<QPushButton>(menu, names[i])->text()), captions[i]);
        }
        QVERIFY(session.Modals().Messages().isEmpty());
    }

    // SAVE is made beforehand with an empty file in it, so PERSO is the one folder left to create.
    // If start-up replaced SAVE instead of keeping it, kept.sav would be gone.
    void createsMissingWorkingFoldersAndLeavesOthersAlone() {
        ProgramRun session;
        const QString save = session.Folder().Path() + QStringLiteral("/SAVE");
        QVERIFY(QDir().mkdir(save));
        QFile kept(save + QStringLiteral("/kept.sav"));
        QVERIFY(kept.open(QIODevice::WriteOnly));
        // Opening for writing is what creates the file. No content is needed, since the test only
        // asks whether it still exists.
        kept.close();
        QVERIFY(session.Start());
        QVERIFY(QFileInfo(session.Folder().Path() + QStringLiteral("/PERSO")).isDir());
        QVERIFY(QFileInfo::exists(save + QStringLiteral("/kept.sav")));
        QVERIFY(session.Modals().Messages().isEmpty());
    }

    void folderThatCannotBeMadeIsReportedOnce() {
        ProgramRun session;
        // A file where the folder should be: the folder cannot be created.
        QFile blocker(session.Folder().Path() + QStringLiteral("/SAVE"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(session.Start());
        // One message for two folders: the blocked SAVE is reported, and PERSO, which can be made,
        // adds nothing.
        QCOMPARE(session.Modals().Messages().size(), 1);
        QVERIFY(session.Modals().MessageTexts().front().contains(QStringLiteral("SAVE")));
        QCOMPARE(session.Modals().Messages().front().Title, ApplicationTitle());
        // The failure on SAVE must not stop the other folder from being created.
        QVERIFY(QFileInfo(session.Folder().Path() + QStringLiteral("/PERSO")).isDir());
        // The program goes on: New still opens a sheet.
        QVERIFY(session.New(3) != nullptr);
    }

    void aboutShowsItsLines() {
        ProgramRun session;
        QVERIFY(session.Start());
        QVERIFY(Click(Control<QPushButton>(session.Menu(), "CommandeAbout")));
        QCOMPARE(session.Modals().Messages().size(), 1);
        const SeenMessage about = session.Modals().Messages().front();
        QCOMPARE(about.Title, ApplicationTitle());
        const QStringList lines = about.Text.split(QLatin1Char('\n'));
        // Checked before the indexing below, which reaches lines[5].
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines[0], QStringLiteral("         Caractere Genrerator V1.0 BETA For Corsavia"));
        QCOMPARE(lines[1], QString());
        QCOMPARE(lines[4], QStringLiteral("It is a Player and MG help and does not want to replace the rules Book"));
        for (int i : {2, 3, 5}) QVERIFY(!lines[i].trimmed().isEmpty());
        // Below the six lines, where this copy reads its data and keeps the characters.
        const QString folder = QDir::toNativeSeparators(session.Folder().Path());
        // Details is the box's informative text, kept apart from the six lines of its main text.
        // Both paths use native separators, so the expected string is built the same way on every
        // platform.
        QCOMPARE(about.Details,
                 QStringLiteral("Version 1.0\nData folder: %1\nWorking folder: %2")
                     .arg(QDir::toNativeSeparators(session.Folder().Path() + QStringLiteral("/system")), folder));
        // Closing About must not count as leaving the program.
        QCOMPARE(session.EndRequests(), 0);
    }

    // Exit asks no question first: the message list stays empty. The request to end is counted by
    // the session rather than ending the test process, which is why the checks after the click can
    // still run.
    void exitEndsAtOnce() {
        ProgramRun session;
        QVERIFY(session.Start());
        QVERIFY(Click(Control<QPushButton>(session.Menu(), "CommandQuitter")));
        QCOMPARE(session.EndRequests(), 1);
        QVERIFY(session.Modals().Messages().isEmpty());
        QVERIFY(ProgramRun::OpenSheet() == nullptr);
    }

    // Rows for newBudgetFollowsTypeAndChoice. The budget is the index of the points choice, not
    // the points: for an NPC, 0 gives 50, 2 gives 200 and 3 gives 400. The PC row passes 3 as
    // well, so its expected 100 shows that the choice is ignored for a PC.
    void newBudgetFollowsTypeAndChoice_data() {
        QTest::addColumn<bool>("pc");
        QTest::addColumn<int>("budget");
        QTest::addColumn<QString>("points");
        QTest::newRow("PC ignores 400 pts") << true << 3 << "100";
        QTest::newRow("NPC 50 pts") << false << 0 << "50";
        QTest::newRow("NPC 200 pts") << false << 2 << "200";
        QTest::newRow("NPC 400 pts") << false << 3 << "400";
    }

    // Runs once per row of the table above, with a new session each time so that no choice carries
    // over. The points are compared as text because they are read from the sheet's label.
    void newBudgetFollowsTypeAndChoice() {
        QFETCH(bool, pc);
        QFETCH(int, budget);
        QFETCH(QString, points);
        ProgramRun session;
        QVERIFY(session.Start());
        Perso* sheet = session.New(4, pc, budget);
        QVERIFY(sheet != nullptr);
        QCOMPARE(Control<QLabel>(sheet, "CaracPointShow")->text(), points);
        QVERIFY(session.Modals().Messages().isEmpty());
    }

    // Clicks New directly instead of calling session.New(), which would choose a nation first.
    // With none chosen the sheet still opens, under the nation name Brennach and with the PC's 100
    // points.
    void newWithoutNationKeepsTheNationIndex() {
        ProgramRun session;
        QVERIFY(session.Start());
        QVERIFY(Click(Control<QPushButton>(session.Menu(), "CommandNouveau")));
        Perso* sheet = ProgramRun::OpenSheet();
        QVERIFY(sheet != nullptr);
        // The name is padded to 20 characters: the 8 letters of Brennach and 12 spaces.
        QCOMPARE(sheet->NationalityText()->text(), QStringLiteral("Brennach").leftJustified(20));
        QCOMPARE(Control<QLabel>(sheet, "CaracPointShow")->text(), QStringLiteral("100"));
    }

    // The file is removed before Start(), which still succeeds: it is New that finds it missing.
    // One message gives the full path, then the program asks to end and no sheet opens.
    void missingRulesFileEndsTheProgram() {
        ProgramRun session;
        QVERIFY(session.Folder().RemoveSystemFile(QStringLiteral("corsavia.ini")));
        QVERIFY(session.Start());
        QVERIFY(Click(Control<QPushButton>(session.Menu(), "CommandNouveau")));
        // Comparing the whole list also proves that no second message followed.
        QCOMPARE(session.Modals().MessageTexts(),
                 QStringList{QStringLiteral("Attention manque le fichier : ") + session.Folder().RulesFile()});
        QCOMPARE(session.Modals().Messages().front().Title, ApplicationTitle());
        QCOMPARE(session.EndRequests(), 1);
        QVERIFY(ProgramRun::OpenSheet() == nullptr);
    }

    // Unlike a missing file, a malformed one leaves the program running: no end is requested, and
    // the start-up window can be used again.
    void malformedRulesFileNamesTheLineAndOpensNoSheet() {
        ProgramRun session;
        // The buy mode of the skill, on line 6, is not a number.
        QVERIFY(session.Folder().WriteSystemFile(
            QStringLiteral("corsavia.ini"), "[VERSION]\r\n1\r\n[SKILL]\r\nFencing\r\nM\r\nnever\r\nThrust\r\n\r\n"));
        QVERIFY(session.Start());
        QVERIFY(Click(Control<QPushButton>(session.Menu(), "CommandNouveau")));
        const QStringList texts = session.Modals().MessageTexts();
        QCOMPARE(texts.size(), 1);
        // The message begins with the path of the file and gives the line further on, so the two
        // are checked separately.
        QVERIFY2(texts.front().startsWith(session.Folder().RulesFile()), qPrintable(texts.front()));
        QVERIFY2(texts.front().contains(QStringLiteral("line 6")), qPrintable(texts.front()));
        QVERIFY(ProgramRun::OpenSheet() == nullptr);
        QCOMPARE(session.EndRequests(), 0);
        // The state was left alone: nothing was read.
        QCOMPARE(session.State().SkillUpper, 0);
        QCOMPARE(session.State().Points, 0);
    }

    // The school's third line after its name is a skill that the [SKILL] section does not define.
    // That is reported but not fatal: the sheet opens and the school is still listed.
    void unknownSchoolSkillIsShownBeforeTheSheetOpens() {
        ProgramRun session;
        QVERIFY(session.Folder().WriteSystemFile(
            QStringLiteral("corsavia.ini"),
            "[SKILL]\r\nFencing\r\nM\r\n0\r\nThrust\r\nParry\r\n[AKNACK]\r\nRiposte\r\n\r\n"
            "[SSCHOOL]\r\nSalle Noire\r\nOrvanne\r\nFencing\r\nNowhere Skill\r\n"
            "Thrust\r\nParry\r\nRiposte\r\nLunge\r\n"));
        QVERIFY(session.Start());
        Perso* sheet = session.New(3);
        QVERIFY(sheet != nullptr);
        QCOMPARE(session.Modals().MessageTexts(), QStringList{QStringLiteral("anomalie interne ! Nowhere Skill")});
        // SheetOpen was recorded when the box was answered, so false proves the order: message
        // first, sheet second.
        QVERIFY(!session.Modals().Messages().front().SheetOpen);
        // The row is padded to 34 characters: 15 for the mark and the name, then 19 spaces.
        QCOMPARE(Rows(Control<QListWidget>(sheet, "SSList")),
                 QStringList{QStringLiteral("( ) Salle Noire").leftJustified(34)});
    }
};

// Supplies main() with a QApplication, which the widgets need, and runs the private slots. The
// slot ending in _data is not run as a test but fills the table of the slot it is named after.
QTEST_MAIN(StartupTest)
#include "startup_test.moc"
