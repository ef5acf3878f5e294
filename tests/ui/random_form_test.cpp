// The start-up window's Random button and its dialog: the choices it starts from, the seed it
// shows and draws again, Generate opening the sheet on the character the generator makes from
// them (fresh history, kept as an unsaved copy), and its keys.

#include <set>

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "generate/generator.h"
#include "ui/app.h"
#include "ui/menu_form.h"
#include "ui/perso.h"
#include "ui/support/session.h"

using namespace corsavia;
using namespace corsavia::testing;

namespace {

QPushButton* Button(QWidget* window, const QString& name) { return Control<QPushButton>(window, name); }

// What the generator makes for these inputs, straight from the core.
NpcResult Expected(const NpcRequest& request, const QString& dataFolder) {
    // The helper returns a value, so it cannot use QVERIFY, which returns from its function with
    // nothing. A profile file that does not load or a request that cannot be met ends the whole
    // run through qFatal, with the core's own message.
    ProfileBook book;
    ProfileError error;
    if (!LoadProfileFile(ProfileFilePath(CorePath(dataFolder)), book, error)) qFatal("%s", error.MessageText().c_str());
    // Empty at each call, so nothing is carried over from an earlier one and the same request can
    // be made again.
    std::set<std::string> used;
    NpcResult result;
    NpcFailure failure;
    if (!GenerateCharacter(request, book, CorePath(dataFolder) + "/corsavia.ini", used, result, failure)) {
        qFatal("%s", failure.What.c_str());
    }
    return result;
}

}  // namespace

// Each test queues a script for the dialog first and presses CommandRandom after, because the
// results are read as soon as the click returns. What the script sees goes into locals captured by
// reference, as the form may be gone by then.
class RandomFormTest final : public SessionTest {
    Q_OBJECT

    MenuForm* Menu() { return session_->Menu(); }
    QString DataFolder() { return session_->Folder().Path() + QStringLiteral("/system"); }

private slots:
    void startsFromTheStartUpChoicesAndGeneratesTheSeedsCharacter() {
        for (const char* option : {"OptNation(5)", "TypeOpt(1)", "PNJOpt(2)"}) {
            auto* radio = Control<QRadioButton>(Menu(), QLatin1String(option));
            // On the round button itself: a short caption leaves the middle of a wide row empty.
            QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
            QVERIFY(radio->isChecked());
        }
        QString nationShown;
        QString typeShown;
        Modals().QueueScript(QStringLiteral("RandomForm"), [&](QWidget* form) {
            nationShown = Control<QComboBox>(form, "RandomNation")->currentText();
            typeShown = Control<QComboBox>(form, "RandomType")->currentText();
            auto* profile = Control<QComboBox>(form, "RandomProfile");
            // findText gives -1 for a name that is not in the list, which would leave the box
            // without a choice and the character unlike the expected one.
            profile->setCurrentIndex(profile->findText(QStringLiteral("courtier")));
            auto* seed = Control<QLineEdit>(form, "RandomSeed");
            // With the whole text selected, the typed digits replace the seed the dialog drew
            // instead of being added to it.
            seed->selectAll();
            TypeText(seed, QStringLiteral("1234"));
            (void)Click(Button(form, "RandomGenerate"));
        });
        QVERIFY(Click(Button(Menu(), "CommandRandom")));
        // An empty queue shows that the dialog did open and took its script.
        QVERIFY(!Modals().HasPending());
        QCOMPARE(nationShown, QStringLiteral("Lissara"));
        QCOMPARE(typeShown, QStringLiteral("NPC, 200 pts"));

        Perso* sheet = ProgramRun::OpenSheet();
        QVERIFY(sheet != nullptr);
        // The request repeats the clicks: OptNation(5) gives 5, TypeOpt(1) false for no player
        // character, PNJOpt(2) the budget 2, then the profile and seed set in the dialog.
        const NpcResult expected = Expected(NpcRequest{5, false, 2, std::string("courtier"), 1234}, DataFolder());
        QVERIFY(session_->Current() == expected.Made);
        // The core holds the name as Windows-1252 bytes, so it is converted before it is compared
        // with the field's text.
        QCOMPARE(Control<QLineEdit>(sheet, "NameText")->text(), FromCp1252(expected.Made.Name));
        // A fresh history, and the character kept as unsaved, since no file holds it.
        QVERIFY(!sheet->Steps().CanUndo());
        FileError error;
        // Flushed first, so that looking for the file does not depend on when the copy would be
        // written by itself.
        QVERIFY(session_->Unsaved().Flush(error));
        QVERIFY(session_->Unsaved().Holding());
        QVERIFY(QFileInfo::exists(QString::fromStdString(session_->Unsaved().Path())));
        sheet->close();
    }

    void anotherDrawsANewSeedAndEnterGenerates() {
        QString first;
        QString second;
        Modals().QueueScript(QStringLiteral("RandomForm"), [&](QWidget* form) {
            auto* seed = Control<QLineEdit>(form, "RandomSeed");
            first = seed->text();
            (void)Click(Button(form, "RandomAnother"));
            second = seed->text();
            // Nothing was clicked in the start-up window here, so these are the choices the dialog
            // has when none was made: no nation, and a player character.
            QCOMPARE(Control<QComboBox>(form, "RandomNation")->currentText(), QStringLiteral("Any nation"));
            QCOMPARE(Control<QComboBox>(form, "RandomType")->currentText(), QStringLiteral("PC (100 pts)"));
            QTest::keyClick(form, Qt::Key_Return);
        });
        QVERIFY(Click(Button(Menu(), "CommandRandom")));
        QVERIFY(!first.isEmpty());
        QVERIFY(first != second);
        Perso* sheet = ProgramRun::OpenSheet();
        QVERIFY(sheet != nullptr);
        // The seed is a drawn one, so no exact character can be expected. Only what must hold for
        // any seed is checked: a player character, not overspent, with a name.
        QVERIFY(IsSet(session_->State().IsPC));
        QVERIFY(session_->State().Points >= 0);
        QVERIFY(!session_->Current().Name.empty());
        sheet->close();
    }

    void escapeClosesWithoutACharacter() {
        const Character before = session_->Current();
        bool closed = false;
        Modals().QueueScript(QStringLiteral("RandomForm"), [&](QWidget* form) {
            QTest::keyClick(form, Qt::Key_Escape);
            // Read inside the script, while the form is sure to exist.
            closed = !form->isVisible();
        });
        QVERIFY(Click(Button(Menu(), "CommandRandom")));
        QVERIFY(closed);
        QVERIFY(ProgramRun::OpenSheet() == nullptr);
        QVERIFY(session_->Current() == before);
    }

    void aSeedThatIsNoNumberIsRefusedAndTheDialogStays() {
        bool stayed = false;
        Modals().QueueScript(QStringLiteral("RandomForm"), [&](QWidget* form) {
            // An empty field stands for the text that is no number.
            Control<QLineEdit>(form, "RandomSeed")->clear();
            (void)Click(Button(form, "RandomGenerate"));
            // Noted before Escape, which is needed to end a dialog that the refusal leaves open.
            stayed = form->isVisible();
            QTest::keyClick(form, Qt::Key_Escape);
        });
        QVERIFY(Click(Button(Menu(), "CommandRandom")));
        QVERIFY(stayed);
        QCOMPARE(Modals().Messages().size(), 1);
        QVERIFY(Modals().MessageTexts().front().contains(QStringLiteral("seed must be a whole number")));
        QVERIFY(ProgramRun::OpenSheet() == nullptr);
    }

    void aBrokenProfileFileIsShownAndNothingCanBeGenerated() {
        // The first line is a good header and the second holds the unknown key, hence the ":2:" in
        // the message. The file is replaced in a session already running, before the dialog is
        // opened.
        QVERIFY(session_->Folder().WriteSystemFile(QStringLiteral("profiles.ini"), "[PROFILE] a\ncolour = red 1\n"));
        QString problem;
        // Starts as true, so the test also fails if the script never runs.
        bool generateEnabled = true;
        Modals().QueueScript(QStringLiteral("RandomForm"), [&](QWidget* form) {
            problem = Control<QLabel>(form, "RandomProblem")->text();
            generateEnabled = Button(form, "RandomGenerate")->isEnabled();
            QTest::keyClick(form, Qt::Key_Escape);
        });
        QVERIFY(Click(Button(Menu(), "CommandRandom")));
        // Only the end is compared, as the message may begin with the folder, which differs from
        // run to run.
        QVERIFY(problem.endsWith(
            QStringLiteral("profiles.ini:2: unknown key \"colour\" in a profile; expected about, spend, "
                           "trait, kind, skill, knack, school, advantage, sorcery, arcane or language")));
        QVERIFY(!generateEnabled);
    }
};

// The test class is declared in this source file and not in a header, so its moc output has to be
// included here, after the class.
QTEST_MAIN(RandomFormTest)
#include "random_form_test.moc"
