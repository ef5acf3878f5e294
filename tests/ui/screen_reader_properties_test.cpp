// What a screen reader is told, seen from the widgets: the spoken names and states of list rows,
// the points display's name, value and words, the trait buttons' values and refusals, the named
// windows and their modality, the start-up window's keyboard (Tab on the checked option, a
// focused nation chosen, the budget greyed for a player character) and the sign each message box
// carries. The walk over the real accessibility bus is screen_reader_test.py.

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "model/character_state.h"
#include "ui/accessibility.h"
#include "rules/knack_picker.h"
#include "ui/controls.h"
#include "ui/knack_form.h"
#include "ui/load_file.h"
#include "ui/menu_form.h"
#include "ui/perso.h"
#include "ui/support/session.h"

using namespace corsavia;
using namespace corsavia::testing;

namespace {

constexpr int kOrvanne = 3;  // a nation with sorcery, Panache its favoured trait

QPushButton* Button(QWidget* window, const QString& name) { return Control<QPushButton>(window, name); }
QListWidget* List(QWidget* window, const char* name) { return Control<QListWidget>(window, QLatin1String(name)); }
// Finds one control of an indexed group: name "TypeOpt" and i 1 give the control called
// "TypeOpt(1)".
QRadioButton* Option(QWidget* window, const char* name, int i) {
    return Control<QRadioButton>(window, ArrayName(name, i));
}

// Reads the item's accessible text role and not its display text, so a row that was never given
// spoken words yields an empty string here.
QString SpokenName(const QListWidgetItem* item) { return item->data(Qt::AccessibleTextRole).toString(); }
QString SpokenState(const QListWidgetItem* item) { return item->data(Qt::AccessibleDescriptionRole).toString(); }

}  // namespace

// The tests ask the widgets in this process, without a screen reader or a bus. Plain names and
// descriptions are read from the widget or the list item; roles, values and the modal state are
// read through QAccessibleInterface, which is what Qt hands on to assistive programs.
class ScreenReaderPropertiesTest final : public SessionTest {
    Q_OBJECT

    Perso* Open(int nation, bool pc = true, int budget = 1) {
        // The tests use the returned sheet without looking at it, so one that does not open ends
        // the run here. By default the sheet is that of a player character with budget 1.
        Perso* sheet = session_->New(nation, pc, budget);
        if (sheet == nullptr) qFatal("New opened no sheet");
        return sheet;
    }

private slots:
    void rowsAreSpokenWithoutTheirMarkers_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("state");
        // The formats travel as int, which a QTest column takes as it is; the test turns them back
        // into RowFormat.
        const int plain = int(RowFormat::Plain), marked = int(RowFormat::Marked), knack = int(RowFormat::Knack),
                  school = int(RowFormat::SchoolKnack), option = int(RowFormat::Option);
        // The marker goes into the state, and the blanks that pad the row to its column are cut
        // from the name.
        QTest::newRow("skill not bought") << marked << "( ) Court Graces        "
                                          << "Court Graces"
                                          << "not bought";
        QTest::newRow("skill bought") << marked << QStringLiteral("(\u00A4) Liturgy") << "Liturgy"
                                      << "bought";
        // The leading 2 becomes "rank 2" and the B "basic"; neither is left in the name.
        QTest::newRow("basic knack") << knack << "2 (B)  Holy Writ                      "
                                     << "Holy Writ"
                                     << "rank 2, basic";
        // Rank 0 is still spoken as a rank and not left out.
        QTest::newRow("advanced knack at 0") << knack << "0 (A)  Riposte"
                                             << "Riposte"
                                             << "rank 0, advanced";
        // A row of this format has a rank but no letter, so its state ends after the rank.
        QTest::newRow("school knack") << school << "3 Feint                          "
                                      << "Feint"
                                      << "rank 3";
        // Here the number before the marker is a price and not a rank, so the state has two parts:
        // "2 points" and "not bought".
        QTest::newRow("cheap option not bought") << option << "2   ( ) Speaks with the dead"
                                                 << "Speaks with the dead"
                                                 << "2 points, not bought";
        // With two digits there is one blank before the marker instead of three, so the price
        // cannot be told by a fixed number of blanks.
        QTest::newRow("dear option bought")
            << option << QStringLiteral("12 (\u00A4) A title and lands") << "A title and lands"
            << "12 points, bought";
        // A price of 1 takes the singular.
        QTest::newRow("one point option") << option << "1   ( ) Keen ears"
                                          << "Keen ears"
                                          << "1 point, not bought";
        // A plain row has neither marker nor number, so only its padding goes and the state stays
        // empty.
        QTest::newRow("advantage padded") << plain << "Legendary Trait          "
                                          << "Legendary Trait"
                                          << "";
        // A row that does not have its format's shape is spoken as it stands, trimmed.
        QTest::newRow("knack row without rank") << knack << "  Odd row "
                                                << "Odd row"
                                                << "";
    }

    void rowsAreSpokenWithoutTheirMarkers() {
        QFETCH(int, format);
        QFETCH(QString, row);
        QFETCH(QString, name);
        QFETCH(QString, state);
        // Name and state are compared as one value, so a row fails if either of them differs.
        QCOMPARE(SpeakRow(RowFormat(format), row), (SpokenRow{name, state}));
    }

    // The words change at three places: 1 alone takes the singular, 0 has words of its own, and
    // below zero the minus sign becomes "overspent by", so -15 is told as 15.
    void pointsInWords_data() {
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("words");
        QTest::newRow("full") << 100 << "100 points left";
        QTest::newRow("one") << 1 << "1 point left";
        QTest::newRow("none") << 0 << "none left";
        QTest::newRow("overspent") << -15 << "overspent by 15";
        QTest::newRow("overspent by one") << -1 << "overspent by 1";
    }

    void pointsInWords() {
        QFETCH(int, points);
        QFETCH(QString, words);
        QCOMPARE(PointsInWords(points), words);
    }

    // The value and the description are asked for again after each purchase through the interface
    // fetched once at the start, so they must follow the sheet and not be fixed when the interface
    // is made.
    void pointsDisplayHasItsNameValueAndWords() {
        Perso* sheet = Open(kOrvanne);
        auto* display = Control<QLabel>(sheet, QStringLiteral("CaracPointShow"));
        QCOMPARE(display->accessibleName(), QStringLiteral("Points left"));
        // A label does not take the focus by itself; without a Tab stop, the keyboard would never
        // bring a screen reader to the points.
        QVERIFY(display->focusPolicy() & Qt::TabFocus);
        QCOMPARE(Control<QLabel>(sheet, QStringLiteral("CaractPointLabel"))->buddy(), display);
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(display);
        // An ordinary label offers no value interface, so finding one shows that the display has
        // an accessible interface of its own.
        QVERIFY(spoken != nullptr && spoken->valueInterface() != nullptr);
        QCOMPARE(spoken->valueInterface()->currentValue().toInt(), 100);
        QCOMPARE(spoken->text(QAccessible::Description), QStringLiteral("100 points left"));

        // Every trait to its highest, ten raises: 100 - 10 * 8 = 20, told once each click is over;
        // then half blood sorcery, 20 more.
        for (int trait = 0; trait < kTraitCount; ++trait) {
            // The limit is read for each trait, since it is not the same for all: Brawn, trait 0,
            // goes from 1 to 3 in two clicks.
            while (session_->State().CaracValue[trait] < session_->State().CaracMax[trait]) {
                QVERIFY(Click(Button(sheet, ArrayName("CarPlus", trait))));
            }
        }
        QCOMPARE(spoken->valueInterface()->currentValue().toInt(), 20);
        QCOMPARE(spoken->text(QAccessible::Description), QStringLiteral("20 points left"));
        // Choosing the option buys nothing yet; MagieAchat does, and takes the 20 points left down
        // to 0.
        QTest::mouseClick(Option(sheet, "MagieOption", 2), Qt::LeftButton);
        QVERIFY(Click(Button(sheet, "MagieAchat")));
        QCOMPARE(spoken->valueInterface()->currentValue().toInt(), 0);
        QCOMPARE(spoken->text(QAccessible::Description), QStringLiteral("none left"));
        // The name stays the same while value and description change, so the changing number is
        // never part of it.
        QCOMPARE(spoken->text(QAccessible::Name), QStringLiteral("Points left"));
    }

    // Both buttons of a trait tell its value, and add "the lowest" or "the highest" only on the
    // one that can go no further. A refused press changes the words of the pressed button alone,
    // and they stay until the value next changes.
    void traitButtonsSayTheValueAndARefusal() {
        Perso* sheet = Open(kOrvanne);
        // Brawn of a fresh Orvanne player character: 1, at most 3.
        QPushButton* plus = Button(sheet, QStringLiteral("CarPlus(0)"));
        QPushButton* minus = Button(sheet, QStringLiteral("CarMoin(0)"));
        QCOMPARE(plus->accessibleName(), QStringLiteral("Raise Brawn"));
        QCOMPARE(plus->accessibleDescription(), QStringLiteral("now 1 of 3"));
        QCOMPARE(minus->accessibleDescription(), QStringLiteral("now 1 of 3, the lowest"));
        // Brawn is at 1 already, so this press is refused: the lowering button says why, and the
        // raising one keeps its plain value.
        QVERIFY(Click(minus));
        QCOMPARE(minus->accessibleDescription(), QStringLiteral("Not lowered: Brawn stays at 1, the lowest"));
        QCOMPARE(plus->accessibleDescription(), QStringLiteral("now 1 of 3"));
        QVERIFY(Click(plus));
        QCOMPARE(plus->accessibleDescription(), QStringLiteral("now 2 of 3"));
        QVERIFY(Click(plus));
        QCOMPARE(plus->accessibleDescription(), QStringLiteral("now 3 of 3, the highest"));
        // Taken before the refused press, so that a press which raised nothing but still charged
        // points would show.
        const int points = session_->State().Points;
        QVERIFY(Click(plus));
        QCOMPARE(session_->State().Points, points);
        QCOMPARE(plus->accessibleDescription(), QStringLiteral("Not raised: Brawn stays at 3, the highest"));
        // Pressed again, the same words: told again all the same (the bus test hears it).
        QVERIFY(Click(plus));
        QCOMPARE(plus->accessibleDescription(), QStringLiteral("Not raised: Brawn stays at 3, the highest"));
        // A step that goes is told as a value again.
        QVERIFY(Click(minus));
        // At 2 of 3 neither end is reached, so both buttons say the same, and the raising button
        // has dropped its refusal although it was the other one that was pressed.
        QCOMPARE(plus->accessibleDescription(), QStringLiteral("now 2 of 3"));
        QCOMPARE(minus->accessibleDescription(), QStringLiteral("now 2 of 3"));
        // The undo brings the value back, and the buttons say so from the refresh.
        QVERIFY(Click(Button(sheet, "UndoButton")));
        // One undo takes back the last step that went, the lowering from 3 to 2. The refused
        // presses before it do not come into it.
        QCOMPARE(plus->accessibleDescription(), QStringLiteral("now 3 of 3, the highest"));
    }

    void sheetRowsAndWindowAreNamed() {
        Perso* sheet = Open(kOrvanne);
        // The window has no title to be named after, so its accessible name is the only one a
        // screen reader can tell.
        QCOMPARE(sheet->windowTitle(), QString());
        QCOMPARE(sheet->accessibleName(), QStringLiteral("Character sheet"));
        TypeText(sheet->NameText(), QStringLiteral("Aurore"));
        QCOMPARE(sheet->accessibleName(), QStringLiteral("Character sheet: Aurore"));

        QListWidget* skills = List(sheet, "SkillLst");
        const int heraldry = RowNamed(skills, QStringLiteral("Heraldry"));
        // RowNamed gives a negative number when no row has that name, and it must not reach
        // item().
        QVERIFY(heraldry >= 0);
        QCOMPARE(SpokenName(skills->item(heraldry)), QStringLiteral("Heraldry"));
        QCOMPARE(SpokenState(skills->item(heraldry)), QStringLiteral("not bought"));
        QVERIFY(ClickRow(skills, heraldry));
        QVERIFY(Click(Button(sheet, "SkillBuy")));
        // The item is fetched again by its row, so the check also holds if the purchase filled the
        // list anew.
        QCOMPARE(SpokenState(skills->item(heraldry)), QStringLiteral("bought"));
        QListWidget* knacks = List(sheet, "Knacklst");
        // With an empty list the loop below would pass without having checked a single row.
        QVERIFY(knacks->count() > 0);
        for (int j = 0; j < knacks->count(); ++j) {
            QVERIFY2(SpokenState(knacks->item(j)).startsWith(QStringLiteral("rank ")),
                     qPrintable(knacks->item(j)->text()));
            // Must come before the next check, since front() may not be called on an empty string.
            QVERIFY(!SpokenName(knacks->item(j)).isEmpty());
            QVERIFY(!SpokenName(knacks->item(j)).front().isDigit());
            QCOMPARE(SpokenName(knacks->item(j)), SpokenName(knacks->item(j)).trimmed());
        }

        // The placeholder and the never shown list.
        QCOMPARE(Button(sheet, "Command1")->text(), QStringLiteral("-----------"));
        QVERIFY(Button(sheet, "Command1")->accessibleName().contains(QStringLiteral("Unused")));
        QListWidget* hidden = sheet->Outputlist();
        // The list has a parent but is a window of its own. Qt leaves such a child out of its
        // parent's accessible children, which the loop below confirms, so a screen reader walking
        // the sheet does not meet it.
        QVERIFY(hidden->isWindow());
        QCOMPARE(hidden->focusPolicy(), Qt::NoFocus);
        QVERIFY(!hidden->isVisible());
        QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(hidden->parentWidget());
        for (int i = 0; i < frame->childCount(); ++i) QVERIFY(frame->child(i)->object() != hidden);
    }

    // The start-up window is a plain window; the sheet, the knack picker and a message box are all
    // told as modal, so that a screen reader keeps to them while they are open.
    void windowsSayWhatTheyAre() {
        QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(session_->Menu());
        QCOMPARE(menu->role(), QAccessible::Window);
        Perso* sheet = Open(kOrvanne);
        QAccessibleInterface* spokenSheet = QAccessible::queryAccessibleInterface(sheet);
        QCOMPARE(spokenSheet->role(), QAccessible::Dialog);
        QVERIFY(spokenSheet->state().modal);
        // The picker as the purchase of a skill of buy mode 2 opens it.
        QListWidget* skills = List(sheet, "SkillLst");
        const int courtGraces = RowNamed(skills, QStringLiteral("Court Graces"));
        QVERIFY(courtGraces >= 0);
        // The row in the skill list serves as the index of the skill, so the picker can be built
        // straight from the state without buying anything.
        KnackPicker picker(session_->State(), courtGraces, 1);
        ModalWindow<KnackForm> form(new KnackForm(picker, sheet));
        QAccessibleInterface* spokenPicker = QAccessible::queryAccessibleInterface(form.get());
        // The form is neither shown nor executed here, so being modal has to come with its
        // construction and not with its opening.
        QVERIFY(spokenPicker->state().modal);
        QCOMPARE(form->windowTitle(), QString());
        QCOMPARE(spokenPicker->text(QAccessible::Name), QStringLiteral("Choose knacks"));
        // A message box: an alert with its text, modal.
        QMessageBox box(QMessageBox::Warning, ApplicationTitle(), QStringLiteral("Refused"), QMessageBox::Ok, sheet);
        // exec() would make the box modal itself, but it would also wait for an answer; set by
        // hand, the state can be read without showing the box.
        box.setModal(true);
        QAccessibleInterface* spokenBox = QAccessible::queryAccessibleInterface(&box);
        QCOMPARE(spokenBox->role(), QAccessible::AlertMessage);
        QVERIFY(spokenBox->state().modal);
        QCOMPARE(spokenBox->text(QAccessible::Name), ApplicationTitle());
        QCOMPARE(spokenBox->text(QAccessible::Value), QStringLiteral("Refused"));
        auto* instruction = Control<QLineEdit>(form.get(), QStringLiteral("Text1"));
        auto* knacks = Control<QListWidget>(form.get(), QStringLiteral("Knacklst"));
        QVERIFY(!knacks->accessibleName().isEmpty());
        // The list carries the instruction line's text as its description, so someone who lands on
        // the list hears what to choose without visiting the line.
        QCOMPARE(knacks->accessibleDescription(), instruction->text());
        QVERIFY(knacks->count() > 0);
        QCOMPARE(SpokenName(knacks->item(0)), knacks->item(0)->text().trimmed());
    }

    void languagesAndArcanaSayTheirPoints() {
        Perso* sheet = Open(kOrvanne);
        QStringList costs;
        Modals().QueueScript(QStringLiteral("LangagesForm"), [&](QWidget* form) {
            // The language controls count from 1, so the eleven of them are 1 to 11 and there is
            // no index 0 to read.
            for (int i = 1; i <= 11; ++i) {
                const QString price = Control<QLineEdit>(form, ArrayName("CostText", i))->text();
                const QString said = Control<QCheckBox>(form, ArrayName("LangageCheck", i))->accessibleDescription();
                // Price shown and words spoken are kept as one string, such as "2=costs 2 points",
                // and taken apart once the dialog is closed.
                costs << price + QLatin1Char('=') + said;
            }
            // The dialog has to be ended from within the script, or the click that opened it would
            // not return.
            QTest::mouseClick(Control<QPushButton>(form, QStringLiteral("OkButton")), Qt::LeftButton);
        });
        QVERIFY(Click(Button(sheet, "Langues")));
        // Shows that the script ran through to the end; with an empty list the loop below would
        // check nothing.
        QCOMPARE(costs.size(), 11);
        for (const QString& cost : costs) {
            const int price = cost.section(QLatin1Char('='), 0, 0).toInt();
            const QString said = cost.section(QLatin1Char('='), 1);
            // The words expected are worked out from the price in the field, so the two must agree
            // whatever the prices are: 0 is "free", 1 takes the singular, and a price below zero
            // is told as points given, without its sign.
            const QString wanted = price == 0   ? QStringLiteral("free")
                                   : price == 1 ? QStringLiteral("costs 1 point")
                                   : price > 0  ? QStringLiteral("costs %1 points").arg(price)
                                                : QStringLiteral("gives %1 points").arg(-price);
            QCOMPARE(said, wanted);
        }

        QStringList seen;
        Modals().QueueScript(QStringLiteral("ArcaneForm"), [&](QWidget* form) {
            auto* virtues = Control<QListWidget>(form, QStringLiteral("VertusLst"));
            auto* hubrises = Control<QListWidget>(form, QStringLiteral("TraversLst"));
            seen << SpokenState(virtues->item(0)) << SpokenState(hubrises->item(0)) << SpokenName(virtues->item(0))
                 << virtues->item(0)->text().trimmed();
            // A label linked to a list as its buddy gives it its spoken name. The result is kept
            // as a word, so it can be compared outside the script with the rest.
            seen << (Control<QLabel>(form, QStringLiteral("Label1(0)"))->buddy() == virtues ? "linked" : "not linked");
            seen << (Control<QLabel>(form, QStringLiteral("Label1(1)"))->buddy() == hubrises ? "linked" : "not linked");
            // Ok with nothing chosen closes it, and takes nothing.
            QTest::mouseClick(Control<QPushButton>(form, QStringLiteral("Ok")), Qt::LeftButton);
        });
        QVERIFY(Click(Button(sheet, "Arcanes")));
        // Checked before the entries are read by index, as the list would be too short if the
        // script had not run.
        QCOMPARE(seen.size(), 6);
        QCOMPARE(seen[0], QStringLiteral("costs 10 points"));
        QCOMPARE(seen[1], QStringLiteral("gives 10 points"));
        QCOMPARE(seen[2], seen[3]);
        QCOMPARE(seen[4], QStringLiteral("linked"));
        QCOMPARE(seen[5], QStringLiteral("linked"));
    }

    // toggle() sends toggled but not clicked, so the sheet has to listen to the change of state
    // itself; listening for clicks alone would leave Buy off for anyone who does not use the
    // mouse.
    void sorceryOptionTurnedOnWithoutAClickEnablesBuy() {
        Perso* sheet = Open(kOrvanne);
        QVERIFY(!Button(sheet, "MagieAchat")->isEnabled());
        // What a screen reader's Toggle and the arrow keys do: the option is checked, not clicked.
        Option(sheet, "MagieOption", 2)->toggle();
        QVERIFY(Button(sheet, "MagieAchat")->isEnabled());
        QVERIFY(Click(Button(sheet, "MagieAchat")));
        // Bought: another option turned on goes back to the bought one, and Buy stays off.
        Option(sheet, "MagieOption", 0)->toggle();
        // The sheet undoes the change by itself: option 0 was turned on, but the bought option 2
        // must be the checked one again when toggle() returns.
        QVERIFY(Option(sheet, "MagieOption", 2)->isChecked());
        QVERIFY(!Option(sheet, "MagieOption", 0)->isChecked());
        QVERIFY(!Button(sheet, "MagieAchat")->isEnabled());
        QVERIFY(Button(sheet, "MagieRejet")->isEnabled());
    }

    // The chooser is only constructed and never opened, so its names have to be in place from the
    // start.
    void chooserControlsAreNamed() {
        LoadFile chooser;
        QStringList names;
        for (const char* name : {"FileWin", "DirLst", "FileLst", "PatternText"}) {
            names << Control<QWidget>(&chooser, QLatin1String(name))->accessibleName();
        }
        // Compared as a whole list in the order of the loop above, so a name given to the wrong
        // control fails too.
        QCOMPARE(names, (QStringList{"File name", "Folders", "Files", "File type"}));
        // A screen reader names a combo box after its label: one that is never shown.
        auto* drive = Control<QComboBox>(&chooser, QStringLiteral("DriveLst"));
        QString driveLabel;
        // The label is found by the control it is linked to and not by a name of its own; if none
        // is linked, driveLabel stays empty and the comparison fails.
        for (QLabel* label : chooser.findChildren<QLabel*>()) {
            if (label->buddy() == drive) driveLabel = label->text();
        }
        QCOMPARE(driveLabel, QStringLiteral("Drive"));
        QVERIFY(drive->count() > 0);
        // The entry has a spoken text apart from the one shown, so that more than a bare drive is
        // heard.
        QVERIFY(drive->itemData(0, Qt::AccessibleTextRole).toString().startsWith(QStringLiteral("Drive ")));
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(&chooser);
        chooser.setModal(true);
        QVERIFY(spoken->state().modal);
    }

    // The group keeps the short title "PNJ" on screen while the spoken name says what it holds, so
    // changing one must not change the other.
    void startUpPicturesAndBudgetAreNamed() {
        MenuForm* menu = session_->Menu();
        QCOMPARE(Control<QGroupBox>(menu, QStringLiteral("Frame3"))->title(), QStringLiteral("PNJ"));
        QCOMPARE(Control<QGroupBox>(menu, QStringLiteral("Frame3"))->accessibleName(), QStringLiteral("NPC budget"));
        QVERIFY(!Control<QLabel>(menu, QStringLiteral("Image1"))->accessibleName().isEmpty());
        Perso* sheet = Open(kOrvanne);
        // This name has the nation in it, so it must be set for each sheet and cannot be a fixed
        // text.
        QCOMPARE(Control<QLabel>(sheet, QStringLiteral("ImageNat"))->accessibleName(),
                 QStringLiteral("Picture of Orvanne"));
    }

    // Option 0 is the player character, checked at the start, so the budget begins greyed; option
    // 1 frees it and going back to 0 greys it again.
    void budgetIsGreyedForAPlayerCharacter() {
        MenuForm* menu = session_->Menu();
        auto* budget = Control<QGroupBox>(menu, QStringLiteral("Frame3"));
        QVERIFY(!budget->isEnabled());
        QTest::mouseClick(Option(menu, "TypeOpt", 1), Qt::LeftButton);
        QVERIFY(budget->isEnabled());
        QTest::mouseClick(Option(menu, "TypeOpt", 0), Qt::LeftButton);
        QVERIFY(!budget->isEnabled());
        // Greyed, the budget keeps its choice for the next non-player character.
        QVERIFY(Option(menu, "PNJOpt", 1)->isChecked());
    }

    void tabEntersEachGroupOnItsCheckedOption() {
        MenuForm* menu = session_->Menu();
        menu->activateWindow();
        // focusWidget() gives null while no window of the program is active, and the keys below
        // are sent to whatever it returns.
        QVERIFY(QTest::qWaitForWindowActive(menu));
        // Both groups get a choice that is not their first option, so landing on the checked
        // option cannot be mistaken for landing on the first.
        QTest::mouseClick(Option(menu, "TypeOpt", 1), Qt::LeftButton);
        QTest::mouseClick(Option(menu, "PNJOpt", 2), Qt::LeftButton);
        // From the type, Tab lands on "200 pts", the budget checked, and from there on New.
        Option(menu, "TypeOpt", 1)->setFocus(Qt::TabFocusReason);
        // The receiver is asked for anew before each key, because the key before has moved the
        // focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Option(menu, "PNJOpt", 2));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Button(menu, "CommandNouveau"));
        // Backwards from New: the budget's checked option, then the type's.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), Option(menu, "PNJOpt", 2));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), Option(menu, "TypeOpt", 1));
        // The choices come before the row of buttons: from the last button, Tab wraps round to them.
        Button(menu, "CommandQuitter")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Only the kind of control is checked: Tab has to leave the row of buttons for one of the
        // options, whichever that is.
        QVERIFY(qobject_cast<QRadioButton*>(QApplication::focusWidget()) != nullptr);
    }

    // Focus and choice must move together here, as someone who cannot see the mark takes the
    // option being read out for the chosen one.
    void theFocusedNationIsTheChosenOne() {
        MenuForm* menu = session_->Menu();
        menu->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(menu));
        // No nation is chosen at first; Tab into the group chooses the one it lands on.
        Button(menu, "CommandQuitter")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Option(menu, "OptNation", 0));
        QVERIFY(Option(menu, "OptNation", 0)->isChecked());
        // Each Down moves one option on and checks it, so three of them lead from 0 to 3.
        for (int i = 0; i < 3; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), Option(menu, "OptNation", 3));
        QVERIFY(Option(menu, "OptNation", 3)->isChecked());
        // Return is sent to the focused option and not to the New button, and still has to open
        // the sheet.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(ProgramRun::OpenSheet() != nullptr);
        // The index in the new character shows that the nation reached by the keys was the one
        // used.
        QCOMPARE(session_->State().NationIndex, 3);
    }

    // The three boxes are brought up in a fixed order, and the messages are read back by position
    // at the end: About, the refused save, then the question about the file.
    void messageBoxesCarryTheSignOfTheirKind() {
        QVERIFY(Click(Button(session_->Menu(), "CommandeAbout")));
        Perso* sheet = Open(kOrvanne);
        // Everything spent and more (80 in traits, 2 for a skill, 40 for sorcery): Save refuses
        // the balance.
        for (int trait = 0; trait < kTraitCount; ++trait) {
            while (session_->State().CaracValue[trait] < session_->State().CaracMax[trait]) {
                QVERIFY(Click(Button(sheet, ArrayName("CarPlus", trait))));
            }
        }
        QListWidget* skills = List(sheet, "SkillLst");
        QVERIFY(ClickRow(skills, RowNamed(skills, QStringLiteral("Heraldry"))));
        QVERIFY(Click(Button(sheet, "SkillBuy")));
        QTest::mouseClick(Option(sheet, "MagieOption", 0), Qt::LeftButton);
        QVERIFY(Click(Button(sheet, "MagieAchat")));
        // 100 - 80 - 2 - 40 leaves -22, below zero as the refusal needs.
        QVERIFY(session_->State().Points < 0);
        QVERIFY(Click(Button(sheet, "Save")));
        // And a question: a file of that name is there already.
        Character even = session_->Current();
        // A copy with its balance set to 0 is opened in place of the overspent character, so that
        // the next Save gets past the balance and as far as the file name.
        even.State.Points = 0;
        session_->Editing().Open(even, session_->Editing().Budget());
        sheet->Refresh();
        QFile there(session_->Folder().Path() + QStringLiteral("/SAVE/taken.sav"));
        // An empty file is enough, since it only has to exist for the question to be asked.
        QVERIFY(there.open(QIODevice::WriteOnly));
        there.close();
        // Queued in the order they are used: the name that is taken, Cancel to the question, then
        // a chooser left without a name, which ends the save. The existing file is thus never
        // agreed to be replaced.
        Modals().QueueFileChoice(FileChoice{.Name = QStringLiteral("taken.sav"), .Ok = true});
        Modals().QueueQuestionAnswer(QMessageBox::Cancel);
        Modals().QueueFileChoice(FileChoice{.Name = std::nullopt, .Ok = false});
        QVERIFY(Click(Button(sheet, "Save")));

        const QList<SeenMessage> seen = Modals().Messages();
        // Exactly three, so a box too many, such as one from opening the sheet, fails here before
        // the positions are read.
        QCOMPARE(seen.size(), 3);
        QCOMPARE(seen[0].Icon, QMessageBox::Information);  // About
        QCOMPARE(seen[1].Icon, QMessageBox::Warning);      // the refused save
        QVERIFY(seen[2].Question);
        QCOMPARE(seen[2].Icon, QMessageBox::Question);  // replace the file?
        QCOMPARE(seen[2].Text, QStringLiteral("File name existe ! erase ?"));
    }
};

QTEST_MAIN(ScreenReaderPropertiesTest)
#include "screen_reader_properties_test.moc"
