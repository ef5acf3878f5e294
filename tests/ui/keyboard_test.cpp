// The start-up window and the sheet driven from the keyboard alone: Escape, Enter and the
// shortcuts, where the focus goes after Buy and Drop, type-ahead in the lists whose rows begin
// with the bought marker, and the names a screen reader gives the controls.

#include <climits>
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>

#include "model/character_state.h"
#include "ui/controls.h"
#include "ui/menu_form.h"
#include "ui/perso.h"
#include "ui/support/session.h"

using namespace corsavia;
using namespace corsavia::testing;

namespace {

// Sends key presses and clicks to the start-up window and to an open sheet, then checks focus,
// control states and what the session recorded of dialogs, messages and end requests. An answer or
// script for a modal dialog is queued on session_->Modals() before the key or click that opens it,
// because that dialog has to be dealt with while it is up. Tests on the sheet get it from Open,
// which also makes it the active window, as focus and shortcuts need one. Slots ending in _data
// supply the rows for the slot of the same name.
constexpr int kOrvanne = 3;  // a nation with sorcery

QPushButton* Button(QWidget* window, const QString& name) { return Control<QPushButton>(window, name); }
QListWidget* List(QWidget* window, const char* name) { return Control<QListWidget>(window, QLatin1String(name)); }

// Presses a button the keyboard way: focus on it, then Space.
[[nodiscard]] bool PressWithSpace(QPushButton* button) {
    // A disabled button would swallow the Space without a click. Returning false makes the
    // caller's QVERIFY fail here, not at a later and less clear check.
    if (!button->isEnabled()) return false;
    button->setFocus();
    // A Qt button clicks when Space is released. keyClick sends both press and release, so the
    // click's work has been started from here before the function returns.
    QTest::keyClick(button, Qt::Key_Space);
    return true;
}

// Letters typed as one word into a list's type-ahead, however slow the machine.
void TypeAhead(QListWidget* list, const QString& word) {
    // The interval belongs to the whole application, so it is kept here and put back at the end.
    // Otherwise later typing in any list would be joined to this word.
    const int interval = QApplication::keyboardInputInterval();
    list->setFocus();
    QApplication::setKeyboardInputInterval(-1);  // the first letter starts a new search
    // For "lit" the "l" is sent under the interval -1, which any elapsed time exceeds, and "it"
    // under INT_MAX, which no real pause reaches. A one-letter word leaves mid(1) empty and sends
    // nothing more.
    QTest::keyClicks(list, word.left(1));
    QApplication::setKeyboardInputInterval(INT_MAX);  // the others go on with it
    QTest::keyClicks(list, word.mid(1));
    QApplication::setKeyboardInputInterval(interval);
}

// Gives the whole text of the first selected row, marker and padding included, so callers cut the
// name out themselves. No selection gives an empty string, not a crash on front().
QString SelectedText(const QListWidget* list) {
    const QList<QListWidgetItem*> items = list->selectedItems();
    return items.isEmpty() ? QString() : items.front()->text();
}

}  // namespace

// The tests compare totals, such as two choosers or one end request, so they rely on a session_
// that has recorded nothing before they act.
class KeyboardTest final : public SessionTest {
    Q_OBJECT

    Perso* Open(int nation) {
        Perso* sheet = session_->New(nation);
        // QVERIFY would not do here: on failure it returns without a value, which a function
        // returning a pointer cannot do. qFatal ends the run, so callers need no null check.
        if (sheet == nullptr) qFatal("New opened no sheet");
        sheet->activateWindow();
        // Activation is up to the window system and can come later than the call. Until then
        // setFocus only notes the control for when the window becomes active, and key tests would
        // be unreliable.
        if (!QTest::qWaitForWindowActive(sheet)) qFatal("the sheet never became the active window");
        return sheet;
    }

    // Reports failure to the caller, which wraps it in QVERIFY, so only that test fails and not
    // the whole run as with Open.
    bool MenuActive() {
        session_->Menu()->activateWindow();
        return QTest::qWaitForWindowActive(session_->Menu());
    }

private slots:
    // A key goes to the focused control first and reaches the window only if that control leaves
    // it alone, so a text box, a list and a button are each tried.
    void escapeLeavesTheSheetOpen_data() {
        QTest::addColumn<QString>("focus");
        QTest::newRow("typing the name") << "NameText";
        QTest::newRow("in the skill list") << "SkillLst";
        QTest::newRow("on a button") << "Save";
    }

    void escapeLeavesTheSheetOpen() {
        QFETCH(QString, focus);
        // QPointer turns null if the sheet is deleted. The check after Escape can then fail in an
        // orderly way where a plain pointer would dangle.
        const QPointer<Perso> sheet = Open(kOrvanne);
        QTest::keyClicks(sheet->NameText(), QStringLiteral("Aurore"));
        Control<QWidget>(sheet, focus)->setFocus();
        Type(sheet, Qt::Key_Escape);
        // Runs the events already posted, so that a close which Escape had merely queued would
        // show up in the next check.
        QApplication::processEvents();
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(sheet->NameText()->text(), QStringLiteral("Aurore"));
    }

    void escapeStillClosesTheDialogsOverTheSheet() {
        Perso* sheet = Open(kOrvanne);
        // Stays false if the script never runs, so the later check covers both that the dialog
        // opened and that Escape hid it.
        bool closedByEscape = false;
        session_->Modals().QueueScript(QStringLiteral("LangagesForm"), [&closedByEscape](QWidget* form) {
            QTest::keyClick(form, Qt::Key_Escape);
            // Visibility is read inside the script, while the form surely still exists.
            closedByEscape = !form->isVisible();
        });
        QVERIFY(Click(Button(sheet, "Langues")));
        QVERIFY(closedByEscape);
        QVERIFY(sheet->isVisible());
    }

    void sheetShortcuts() {
        Perso* sheet = Open(kOrvanne);
        QVERIFY(sheet->NameText()->text().isEmpty());
        List(sheet, "SkillLst")->setFocus();

        // An answer without a name and with Ok false stands for a cancelled chooser. The test
        // needs only the fact that it opened, and its caption tells Save from Export.
        session_->Modals().QueueFileChoice(FileChoice{.Name = std::nullopt, .Ok = false});
        Type(sheet, Qt::Key_S, Qt::ControlModifier);
        session_->Modals().QueueFileChoice(FileChoice{.Name = std::nullopt, .Ok = false});
        Type(sheet, Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(session_->Modals().Choosers().size(), 2);
        QCOMPARE(session_->Modals().Choosers()[0].Caption, QStringLiteral("Save File"));
        QCOMPARE(session_->Modals().Choosers()[1].Caption, QStringLiteral("Export File"));

        // Also from a text box, which some desktops let take Ctrl+E for the end of its line.
        sheet->NameText()->setFocus();
        session_->Modals().QueueFileChoice(FileChoice{.Name = std::nullopt, .Ok = false});
        Type(sheet, Qt::Key_E, Qt::ControlModifier);
        // The list of choosers keeps growing during the test: two from the shortcuts above and
        // this one, found at index 2.
        QCOMPARE(session_->Modals().Choosers().size(), 3);
        QCOMPARE(session_->Modals().Choosers()[2].Caption, QStringLiteral("Export File"));

        Type(sheet, Qt::Key_F1);
        QCOMPARE(session_->Modals().Viewers().size(), 1);
        QVERIFY(!session_->Modals().Viewers()[0].Rows.isEmpty());

        const QList<std::pair<const char*, QString>> tips = {
            {"Save", "Ctrl+S"}, {"Export", "Ctrl+E"}, {"Aide", "F1"}, {"exit", "Ctrl+W"}};
        for (const auto& [name, keys] : tips) {
            // The button's name is the failure message, since every pass of the loop fails on the
            // same source line.
            QVERIFY2(Button(sheet, QLatin1String(name))->toolTip().contains(keys), name);
        }

        // Comes last because it closes the sheet; the sheet pointer must not be used after it.
        Type(sheet, Qt::Key_W, Qt::ControlModifier);
        // Closing may need further turns of the event loop. QTRY_VERIFY runs the loop and repeats
        // the check until it holds or times out.
        QTRY_VERIFY(ProgramRun::OpenSheet() == nullptr);
        QVERIFY(session_->Menu()->isVisible());
    }

    void startUpShortcuts_data() {
        QTest::addColumn<QString>("focus");  // the control with the focus
        QTest::addColumn<int>("key");
        // Key and modifiers travel as plain int, a type the data table knows without registration.
        // The test turns the modifiers back into Qt::KeyboardModifiers.
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("outcome");  // "sheet", "chooser", "viewer", "end" or "about"
        const int none = Qt::NoModifier;
        const int ctrl = Qt::ControlModifier;
        QTest::newRow("Enter on a nation presses New") << "OptNation(2)" << int(Qt::Key_Return) << none << "sheet";
        QTest::newRow("keypad Enter on the type") << "TypeOpt(0)" << int(Qt::Key_Enter) << none << "sheet";
        // New is the window's default button, yet Enter belongs to a button that has the focus.
        // This row and the About row guard that exception.
        QTest::newRow("Enter on Exit presses Exit, not New")
            << "CommandQuitter" << int(Qt::Key_Return) << none << "end";
        QTest::newRow("Enter on About presses About") << "CommandeAbout" << int(Qt::Key_Return) << none << "about";
        QTest::newRow("Ctrl+N") << "OptNation(0)" << int(Qt::Key_N) << ctrl << "sheet";
        QTest::newRow("Ctrl+O") << "CommandNouveau" << int(Qt::Key_O) << ctrl << "chooser";
        QTest::newRow("F1") << "PNJOpt(1)" << int(Qt::Key_F1) << none << "viewer";
        QTest::newRow("Ctrl+Q") << "CommandNouveau" << int(Qt::Key_Q) << ctrl << "end";
    }

    void startUpShortcuts() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, outcome);
        MenuForm* menu = session_->Menu();
        QVERIFY(MenuActive());
        // The Enter rows that start on an option rest on this: the key passes the option by and
        // presses the default button.
        QVERIFY(Button(menu, "CommandNouveau")->isDefault());
        // Queued for the chooser row alone, as in the other rows nothing would use the answer.
        if (outcome == QLatin1String("chooser"))
            session_->Modals().QueueFileChoice(FileChoice{.Name = std::nullopt, .Ok = false});
        Control<QWidget>(menu, focus)->setFocus();
        Type(menu, key, Qt::KeyboardModifiers(modifiers));

        // All five outcomes are checked in each row, so a key that does its job and something else
        // besides also fails. For "end" that means no sheet, no chooser, no viewer, one end
        // request and no message.
        QCOMPARE(ProgramRun::OpenSheet() != nullptr, outcome == QLatin1String("sheet"));
        QCOMPARE(session_->Modals().Choosers().size(), outcome == QLatin1String("chooser") ? 1 : 0);
        QCOMPARE(session_->Modals().Viewers().size(), outcome == QLatin1String("viewer") ? 1 : 0);
        QCOMPARE(session_->EndRequests(), outcome == QLatin1String("end") ? 1 : 0);
        QCOMPARE(session_->Modals().Messages().size(), outcome == QLatin1String("about") ? 1 : 0);
    }

    void startUpTooltipsNameTheShortcuts() {
        const QList<std::pair<const char*, QString>> tips = {{"CommandNouveau", "Ctrl+N"},
                                                             {"CommandChargerPNJOpt", "Ctrl+O"},
                                                             {"CommandAide", "F1"},
                                                             {"CommandQuitter", "Ctrl+Q"}};
        for (const auto& [name, keys] : tips) {
            QVERIFY2(Button(session_->Menu(), QLatin1String(name))->toolTip().contains(keys), name);
        }
        // New answers to two keys, Ctrl+N and Enter as the default button, and its tooltip has to
        // name both.
        QVERIFY(Button(session_->Menu(), "CommandNouveau")->toolTip().contains(QStringLiteral("Enter")));
    }

    // A purchase disables the Buy button just pressed, and Qt then hands the focus to the next
    // control in tab order, perhaps in another frame. A second Space would press whatever is
    // there, so the sheet must place the focus itself: on Drop after a buy, on Buy or the choices
    // after a drop.
    void focusStaysInTheFrameAfterBuyAndDrop() {
        Perso* sheet = Open(kOrvanne);
        QListWidget* skills = List(sheet, "SkillLst");
        QVERIFY(ClickRow(skills, RowNamed(skills, QStringLiteral("Heraldry"))));
        QVERIFY(PressWithSpace(Button(sheet, "SkillBuy")));
        QCOMPARE(sheet->focusWidget(), Button(sheet, "SkillDrop"));
        QVERIFY(PressWithSpace(Button(sheet, "SkillDrop")));
        QCOMPARE(sheet->focusWidget(), Button(sheet, "SkillBuy"));
        // Proves that Space really dropped the skill, since the focus alone could have moved
        // without it.
        QVERIFY(!IsSet(session_->State().SkillTab[RowNamed(skills, QStringLiteral("Heraldry"))].Bought));

        QVERIFY(ClickRow(List(sheet, "SSList"), 0));
        QVERIFY(PressWithSpace(Button(sheet, "SSBuy")));
        QCOMPARE(sheet->focusWidget(), Button(sheet, "SSDrop"));
        QVERIFY(PressWithSpace(Button(sheet, "SSDrop")));
        QCOMPARE(sheet->focusWidget(), Button(sheet, "SSBuy"));

        // Option 2 is picked on purpose: after the drop the focus is expected on option 0, so it
        // cannot simply have stayed where the click put it.
        QTest::mouseClick(Control<QRadioButton>(sheet, QStringLiteral("MagieOption(2)")), Qt::LeftButton);
        QVERIFY(PressWithSpace(Button(sheet, "MagieAchat")));
        QCOMPARE(sheet->focusWidget(), Button(sheet, "MagieRejet"));
        // After the drop neither button can be pressed: the focus goes back to the options.
        QVERIFY(PressWithSpace(Button(sheet, "MagieRejet")));
        QCOMPARE(sheet->focusWidget(), Control<QRadioButton>(sheet, QStringLiteral("MagieOption(0)")));

        QListWidget* advantages = List(sheet, "AdvanLst");
        QVERIFY(ClickRow(advantages, RowNamed(advantages, QStringLiteral("Able Drinker"))));
        // The advantage comes first, then one of its options; the focus returns to this option
        // list after the drop, not to the Buy button.
        QVERIFY(ClickRow(List(sheet, "AdvanSubLst"), 0));
        QVERIFY(PressWithSpace(Button(sheet, "AvantageBuy")));
        QCOMPARE(sheet->focusWidget(), Button(sheet, "AvantageDrop"));
        QVERIFY(PressWithSpace(Button(sheet, "AvantageDrop")));
        QCOMPARE(sheet->focusWidget(), List(sheet, "AdvanSubLst"));
        // Space now lands in the frame, and never on a button of another frame such as Language.
        QCOMPARE(session_->State().Points, 100);
    }

    void typeAheadFindsANamePastTheMarker_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found");  // the name of the row selected
        QTest::newRow("skill by its first letters") << "SkillLst"
                                                    << "lit"
                                                    << "Liturgy";
        QTest::newRow("letters in any case") << "SkillLst"
                                             << "COM"
                                             << "Commerce";
        QTest::newRow("a bought skill") << "SkillLst"
                                        << "hera"
                                        << "Heraldry";
        // The two letters arrive in one search. No name needs to begin with "cc": Qt takes a
        // repeated letter as a step to the next row beginning with it.
        QTest::newRow("the same letter steps on") << "SkillLst"
                                                  << "cc"
                                                  << "Chancery";
        QTest::newRow("school") << "SSList"
                                << "ke"
                                << "Kettwald Hall";
        QTest::newRow("no such name selects nothing") << "SkillLst"
                                                      << "xq"
                                                      << "";
    }

    void typeAheadFindsANamePastTheMarker() {
        QFETCH(QString, list);
        QFETCH(QString, typed);
        QFETCH(QString, found);
        Perso* sheet = Open(kOrvanne);
        QListWidget* skills = List(sheet, "SkillLst");
        QVERIFY(ClickRow(skills, RowNamed(skills, QStringLiteral("Heraldry"))));
        // Heraldry is bought in every data row, so the searches run over a list holding both
        // marked and unmarked rows.
        QVERIFY(Click(Button(sheet, "SkillBuy")));
        // Clears the selection left by the click. Whatever is selected later then comes from the
        // typing, and the row that expects nothing can pass.
        SelectRowQuietly(skills, -1);

        QListWidget* target = Control<QListWidget>(sheet, list);
        TypeAhead(target, typed);
        if (found.isEmpty()) {
            QCOMPARE(SelectedText(target), QString());
            return;
        }
        // Drops the four characters of the marker column and then the padding behind the name,
        // leaving for instance "Heraldry" whether or not the row is marked.
        QCOMPARE(SelectedText(target).mid(4).trimmed(), found);
        // The row is selected as a click selects it: its frame follows.
        if (list == QLatin1String("SkillLst")) {
            QVERIFY(List(sheet, "Knacklst")->count() > 0);
            // Heraldry is the one skill bought above, so Drop is enabled when "hera" finds it and
            // disabled for Liturgy, Commerce and Chancery.
            QCOMPARE(Button(sheet, "SkillDrop")->isEnabled(), found == QLatin1String("Heraldry"));
        } else {
            // No school has been bought, so Buy must be enabled once the row is selected and its
            // four knacks are listed.
            QCOMPARE(List(sheet, "SSKlist")->count(), 4);
            QVERIFY(Button(sheet, "SSBuy")->isEnabled());
        }
    }

    void controlsHaveSpokenNames() {
        Perso* sheet = Open(kOrvanne);
        // The order matters: the position in this list is the index of the control arrays, so
        // index 0 must speak of Brawn in its value, plus and minus controls.
        const QStringList traits = {"Brawn", "Finesse", "Wits", "Resolve", "Panache"};
        for (int i = 0; i < traits.size(); ++i) {
            QCOMPARE(Control<QLineEdit>(sheet, ArrayName("CaracVal", i))->accessibleName(), traits[i]);
            QCOMPARE(Button(sheet, ArrayName("CarPlus", i))->accessibleName(), "Raise " + traits[i]);
            QCOMPARE(Button(sheet, ArrayName("CarMoin", i))->accessibleName(), "Lower " + traits[i]);
        }
        QStringList listNames;
        for (const char* name : {"SkillLst", "Knacklst", "SSList", "SSKlist", "AdvanLst", "AdvanSubLst"}) {
            listNames << List(sheet, name)->accessibleName();
        }
        QCOMPARE(listNames, (QStringList{"Skills", "Knacks", "Swordsman schools", "School knacks", "Advantages",
                                         "Advantage options"}));
        for (const char* name : {"SkillPlus", "SkillMoins", "SSplus", "SSmoins"}) {
            QVERIFY2(!Button(sheet, QLatin1String(name))->accessibleName().isEmpty(), name);
        }

        QStringList readWrite;
        session_->Modals().QueueScript(QStringLiteral("LangagesForm"), [&readWrite](QWidget* form) {
            // These two arrays are numbered from 1, unlike the trait controls above.
            for (int i = 1; i <= 11; ++i) {
                auto* box = Control<QCheckBox>(form, ArrayName("LutEcritCheck", i));
                const QString language = Control<QCheckBox>(form, ArrayName("LangageCheck", i))->text();
                // Each box shows the same "R/W", which tells a listener nothing about the row, so
                // the spoken name has to carry the language, read here from the check box beside
                // it.
                if (box->text() == QLatin1String("R/W") && box->accessibleName() == "Read and write " + language) {
                    readWrite << language;
                }
            }
            if (!Click(Control<QPushButton>(form, QStringLiteral("OkButton")))) qWarning("Ok is disabled");
        });
        QVERIFY(Click(Button(sheet, "Langues")));
        // Only languages with both texts right were collected, so 11 means that none failed; a
        // smaller number also shows the script did not run through.
        QCOMPARE(readWrite.size(), 11);
    }
};

// QTEST_MAIN supplies main() with the QApplication that widgets need. The .moc include after it is
// required because the Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
