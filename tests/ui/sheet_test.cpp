// The character sheet driven through its real widgets: the typical road from the start-up window,
// each frame's rows and buttons after each command, and the warnings the rules raise.

#include <functional>
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

#include "rules/rules.h"
#include "ui/app.h"
#include "ui/menu_form.h"
#include "ui/perso.h"
#include "ui/support/session.h"

using namespace corsavia;
using namespace corsavia::testing;

namespace {

// Nation numbers as New() takes them. They also decide which trait starts higher: for Brennach it
// is trait 3, for Orvanne trait 4. The number also appears in the picture's file name, so Dravenn,
// 2, goes with nation2.jpg.
constexpr int kBrennach = 0;
constexpr int kSolmera = 1;
constexpr int kDravenn = 2;
constexpr int kOrvanne = 3;

// The mark a bought row carries. Advantage options put their price before it, as in "10 (¤)
// Noble", so it is searched for inside the row and not expected at the start.
const QString kBought = QStringLiteral("(\u00A4) ");

// The balance is compared as text, so the sign counts as well: an overspent character must read
// "-8".
QString PointsText(QWidget* sheet) { return Control<QLabel>(sheet, "CaracPointShow")->text(); }
QListWidget* List(QWidget* sheet, const char* name) { return Control<QListWidget>(sheet, QLatin1String(name)); }
// Takes a QString, unlike List, because indexed names such as "CarPlus(2)" are built with arg() in
// loops.
QPushButton* Button(QWidget* sheet, const QString& name) { return Control<QPushButton>(sheet, name); }

// Scripts for the arcana dialog: a row of one list (none when `list` is null), then a button;
// or its close button when `button` is null.
std::function<void(QWidget*)> ArcaneAnswer(const char* list, int row, const char* button) {
    // The script runs later, when the dialog opens, so its values are captured by copy. The two
    // names are kept as bare pointers, which is enough for string literals since they last for the
    // whole run.
    return [list, row, button](QWidget* form) {
        // A row that cannot be clicked ends the script at once, with no button pressed.
        if (list != nullptr && !ClickRow(Control<QListWidget>(form, QLatin1String(list)), row)) return;
        if (button == nullptr) {
            form->close();
        } else if (!Click(Control<QPushButton>(form, QLatin1String(button)))) {
            // A disabled button is merely logged here. The test itself notices through its checks
            // on the text box and the points after the dialog.
            qWarning("%s is disabled", button);
        }
    };
}

// Positions and not names: if the order of either arcana list changes, these two must change with
// it.
constexpr int kFortunate = 10;  // rows of VertusLst and TraversLst
constexpr int kGreedy = 21;

}  // namespace

// Each test opens a sheet through session_, clicks its real widgets and then reads back row texts,
// selected rows, enabled buttons and the balance, which starts at 100 points. Dialogs run inside
// the click that opens them, so the answers (QueuePicks, QueueScript) have to be queued before
// that click. Row texts are compared with their padding, which makes the column widths part of
// what is checked. The helpers return bool so that a failure is reported at the test's own line.
class SheetTest final : public SessionTest {
    Q_OBJECT

    // A balance no click reaches, set as on a character made elsewhere.
    void SetPoints(std::int16_t points) {
        // This is a copy: changing its points does nothing to the session until it is opened again
        // below.
        Character edge = session_->Current();
        edge.State.Points = points;
        // The budget is handed back unchanged, so the balance is the one thing that differs. The
        // window is not redrawn from here, and callers follow with sheet->Refresh().
        session_->Editing().Open(edge, session_->Editing().Budget());
    }

    // With the default arguments, which the tests here rely on, the new character has 100 points
    // to spend.
    Perso* Open(int nation, bool pc = true, int budget = 1) {
        Perso* sheet = session_->New(nation, pc, budget);
        // QVERIFY returns without a value, so it cannot be used in a function that returns a
        // pointer. qFatal stops the whole run instead of letting a test go on with a null sheet.
        if (sheet == nullptr) qFatal("New opened no sheet");
        return sheet;
    }

    // Selects a skill by name and checks the row exists.
    static bool SelectSkill(Perso* sheet, const QString& name) {
        return ClickRow(List(sheet, "SkillLst"), RowNamed(List(sheet, "SkillLst"), name));
    }
    // Knacklst holds the knacks of the skill chosen in SkillLst, so a skill has to be selected
    // first.
    static bool SelectKnack(Perso* sheet, const QString& name) {
        return ClickRow(List(sheet, "Knacklst"), RowNamed(List(sheet, "Knacklst"), name));
    }
    // Choosing an advantage fills AdvanSubLst with its options but selects none of them. A test
    // that wants to buy must click an option row as well.
    static bool SelectAdvantage(Perso* sheet, const QString& name) {
        return ClickRow(List(sheet, "AdvanLst"), RowNamed(List(sheet, "AdvanLst"), name));
    }

    // What the window shows after the clicks' repaints (the pixels it last put on the screen)
    // and the sheet painted afresh, over the rows of every list and every button: the same, whichever rows and
    // buttons a click repainted.
    static int StaleAfterRedraw(Perso* sheet) {
        // Handling one batch of events can post further ones, repaints among them. Several rounds
        // let these reach the window before its pixels are read.
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        // Read before the sheet is painted again below. Both images are brought to the same 32-bit
        // format, so that a difference between two pixels means a difference in colour and not in
        // storage.
        const QImage shown =
            sheet->screen()->grabWindow(sheet->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        // grab() makes the widgets paint themselves in full into a pixmap, which gives the picture
        // the window ought to show.
        const QImage fresh = sheet->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Images of different sizes cannot be compared pixel by pixel. The -1 counts as a failure
        // for the callers, since both accept nothing but 0.
        if (shown.size() != fresh.size()) return -1;
        int stale = 0;
        QList<QWidget*> controls;
        // The rows of a list are painted on its viewport, not on the list widget itself, so the
        // viewport is the area to compare.
        for (QListWidget* list : sheet->findChildren<QListWidget*>()) controls << list->viewport();
        for (QPushButton* button : sheet->findChildren<QPushButton*>()) controls << button;
        for (QWidget* control : controls) {
            if (!control->isVisible()) continue;
            // Moves the control into the sheet's coordinates and cuts it to the image, so that
            // pixel() is not asked for a point outside. A control wholly outside gives an empty
            // rectangle and the loops below do not run.
            const QRect area = QRect(control->mapTo(sheet, QPoint(0, 0)), control->size()).intersected(shown.rect());
            int here = 0;
            // QRect::bottom() and right() are the last row and column inside the rectangle, hence
            // "<=": a control at y 10 with a height of 20 covers rows 10 to 29.
            for (int y = area.top(); y <= area.bottom(); ++y) {
                // The comparison adds 1 for a differing pixel and 0 for an equal one.
                for (int x = area.left(); x <= area.right(); ++x) here += shown.pixel(x, y) != fresh.pixel(x, y);
            }
            // Names the control at fault, since the total returned does not tell where the stale
            // pixels are. A list appears here under the object name of its viewport.
            if (here != 0) qWarning("%s: %d pixels", qPrintable(control->objectName()), here);
            stale += here;
        }
        return stale;
    }

    // Asks for activation, makes the sheet the active window within Qt, then lets the resulting
    // events and repaints run before the pixels are compared.
    static void Reactivate(Perso* sheet) {
        sheet->activateWindow();
        QApplication::setActiveWindow(sheet);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }

private slots:
    void redrawsLeaveNothingStale() {
        Perso* sheet = Open(kOrvanne);
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        // The comparison must hold before the first click. Otherwise a later difference could not
        // be blamed on the click before it.
        QCOMPARE(StaleAfterRedraw(sheet), 0);
        // Logs which step left pixels behind and returns a bool, so that the QVERIFY round each
        // call stops the test at the first step that fails.
        const auto after = [&](const char* what) {
            const int stale = StaleAfterRedraw(sheet);
            if (stale != 0) qWarning("after %s: %d pixels not repainted", what, stale);
            return stale == 0;
        };
        QVERIFY(SelectSkill(sheet, "Liturgy"));
        QVERIFY(after("a skill chosen"));
        session_->Modals().QueuePicks({"Hymns"});
        QVERIFY(Click(Button(sheet, "SkillBuy")));
        // The picker leaves the sheet inactive on this platform: made active again, it repaints.
        Reactivate(sheet);
        QVERIFY(after("a skill bought"));
        // Row 2 is Hymns, the knack picked above; its two free ranks leave room for one more.
        QVERIFY(ClickRow(List(sheet, "Knacklst"), 2));
        QVERIFY(Click(Button(sheet, "SkillPlus")));
        QVERIFY(after("a knack raised"));
        QListWidget* schools = List(sheet, "SSList");
        QVERIFY(ClickRow(schools, RowNamed(schools, QStringLiteral("Maison D\u00E9verel"))));
        QVERIFY(after("a school chosen"));
        QVERIFY(Click(Button(sheet, "SSBuy")));
        QVERIFY(after("a school bought"));
        QVERIFY(ClickRow(schools, RowNamed(schools, QStringLiteral("Maison D\u00E9verel"))));
        QVERIFY(Click(Button(sheet, "SSDrop")));
        QVERIFY(after("a school dropped"));
        QVERIFY(Click(Button(sheet, "CarPlus(0)")));
        QVERIFY(after("a trait raised"));
        // Takes back the last step, the raised trait. The second undo below takes back the dropped
        // school, so the school is bought again, and the redo then drops it once more.
        QVERIFY(Click(Button(sheet, "UndoButton")));
        QVERIFY(after("an undo"));
        QVERIFY(Click(Button(sheet, "UndoButton")));
        QVERIFY(after("the school bought again"));
        QVERIFY(Click(Button(sheet, "RedoButton")));
        QVERIFY(after("a redo"));
        // Liturgy has to be chosen anew, because buying the school moved the skill list to one of
        // the school's own skills, and "Drop" acts on the selected skill.
        QVERIFY(SelectSkill(sheet, "Liturgy"));
        QVERIFY(Click(Button(sheet, "SkillDrop")));
        QVERIFY(after("a skill dropped"));
    }

    // Buy, Drop, "+" and "-" say in their tooltips what the click costs or gives back now, kept
    // current as rows are chosen and clicks are played; a click that would do nothing says nothing.
    void buttonsTellTheirPrice() {
        Perso* sheet = Open(kOrvanne);
        const auto tip = [sheet](const char* button) { return Button(sheet, QLatin1String(button))->toolTip(); };
        struct Expected {
            const char* button;
            QString tip;
        };
        // The check macro returns from this lambda and not from the test. A wrong tooltip
        // therefore ends this one call and marks the test failed, while the steps after it are
        // still played.
        const auto check = [&](const char* when, const QList<Expected>& rows) {
            for (const Expected& row : rows)
                QVERIFY2(tip(row.button) == row.tip,
                         qPrintable(QStringLiteral("%1, %2: %3")
                                        .arg(QLatin1String(when), QLatin1String(row.button), tip(row.button))));
        };
        // Nothing is selected yet, so the buy buttons are silent. Brawn stands at its floor of 1
        // and has nothing to give back, while the favoured Panache already stands at 2 and its
        // next step is to 3.
        check("fresh", {{"CarPlus(0)", "Raise Brawn to 2: 8 points"},
                        {"CarMoin(0)", ""},
                        {"CarPlus(4)", "Raise Panache to 3: 8 points"},
                        {"SkillBuy", ""},
                        {"MagieAchat", ""},
                        {"MagieRejet", ""}});
        QVERIFY(SelectSkill(sheet, "Liturgy"));
        check("Liturgy chosen", {{"SkillBuy", "Buy Liturgy: 2 points"}, {"SkillDrop", ""}});
        session_->Modals().QueuePicks({"Hymns"});
        QVERIFY(Click(Button(sheet, "SkillBuy")));
        QVERIFY(ClickRow(List(sheet, "Knacklst"), 2));
        // Hymns holds the two ranks that came free with the skill, so "-" has nothing to return
        // and stays silent, while a third rank costs 1 point.
        check("Liturgy bought", {{"SkillBuy", ""},
                                 {"SkillDrop", "Drop Liturgy: gives back 2 points"},
                                 {"SkillPlus", "Raise Hymns to 3: 1 point"},
                                 {"SkillMoins", ""}});
        QVERIFY(Click(Button(sheet, "SkillPlus")));
        // Rank 3 is as far as a knack goes here: "+" falls silent, and "-" now offers back the one
        // point that was paid.
        check("Hymns raised", {{"SkillPlus", ""}, {"SkillMoins", "Lower Hymns to 2: gives back 1 point"}});
        QVERIFY(Click(Button(sheet, "CarPlus(0)")));
        check("Brawn raised",
              {{"CarPlus(0)", "Raise Brawn to 3: 8 points"}, {"CarMoin(0)", "Lower Brawn to 1: gives back 8 points"}});
        QTest::mouseClick(Control<QRadioButton>(sheet, "MagieOption(2)"), Qt::LeftButton);
        check("half blood chosen", {{"MagieAchat", "Buy Half Blood sorcery: 20 points"}, {"MagieRejet", ""}});
        QVERIFY(Click(Button(sheet, "MagieAchat")));
        check("half blood bought",
              {{"MagieAchat", ""}, {"MagieRejet", "Drop Half Blood sorcery: gives back 20 points"}});
        QVERIFY(SelectAdvantage(sheet, "Inheritance"));
        QVERIFY(ClickRow(List(sheet, "AdvanSubLst"), 5));
        // The tooltip names the option as well as the advantage, because the price belongs to the
        // option: row 5 is the 3000 Guilders one, at 6 points.
        check("an option chosen", {{"AvantageBuy", "Buy Inheritance (3000 Guilders): 6 points"}, {"AvantageDrop", ""}});
        QListWidget* schools = List(sheet, "SSList");
        QVERIFY(ClickRow(schools, RowNamed(schools, QStringLiteral("Maison D\u00E9verel"))));
        check("a school chosen", {{"SSBuy", QStringLiteral("Buy Maison D\u00E9verel: 25 points")}, {"SSDrop", ""}});
    }

    void typicalRoad() {
        Perso* sheet = Open(kOrvanne);
        QCOMPARE(sheet->windowTitle(), QString());
        // Names are padded with blanks to a fixed width, so the expected text has to be padded in
        // the same way.
        QCOMPARE(sheet->NationalityText()->text(), QStringLiteral("Orvanne").leftJustified(20));
        const QStringList values = {"1", "1", "1", "1", "2"};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(Control<QLineEdit>(sheet, QStringLiteral("CaracVal(%1)").arg(i))->text(), values[i]);
        QCOMPARE(PointsText(sheet), QStringLiteral("100"));
        // The background of the balance depends on its value: button face while points are left,
        // red from 0 downwards. The steps below check it at 6, 0, -8 and 6 again.
        QVERIFY(PointsOnButtonFace(sheet));
        QVERIFY(!Button(sheet, "SkillBuy")->isEnabled());
        QVERIFY(!Button(sheet, "SkillDrop")->isEnabled());

        // Liturgy gives two ranks in one basic knack the user picks.
        QVERIFY(SelectSkill(sheet, "Liturgy"));
        QVERIFY(Button(sheet, "SkillBuy")->isEnabled());
        QVERIFY(!Button(sheet, "SkillDrop")->isEnabled());
        QCOMPARE(List(sheet, "Knacklst")->count(), 6);
        // The answer is queued first, since the picker opens and closes inside the click on
        // "SkillBuy".
        session_->Modals().QueuePicks({"Hymns"});
        QVERIFY(Click(Button(sheet, "SkillBuy")));
        QCOMPARE(session_->Modals().Pickers().size(), 1);
        const SeenPicker picker = session_->Modals().Pickers().front();
        QCOMPARE(picker.FirstInstruction, QStringLiteral("2*CLICK To select 1 Knack"));
        // The picker offers four of the skill's six knacks: the basic ones, in the order of the
        // skill's list.
        QCOMPARE(picker.Offered,
                 (QStringList{QStringLiteral("Speechmaking").leftJustified(31),
                              QStringLiteral("Holy Writ").leftJustified(31), QStringLiteral("Hymns").leftJustified(31),
                              QStringLiteral("Confession").leftJustified(31)}));
        // One pick was asked for, so the picker closes after it without a further click.
        QVERIFY(picker.ClosedByItself);

        QListWidget* skills = List(sheet, "SkillLst");
        const int liturgy = RowNamed(skills, "Liturgy");
        QCOMPARE(skills->item(liturgy)->text(), QStringLiteral("(\u00A4) Liturgy             "));
        // The purchase rewrites the row with its mark, and the selection has to survive that: the
        // buttons below depend on it.
        QCOMPARE(SelectedRowOf(skills), liturgy);
        QCOMPARE(List(sheet, "Knacklst")->item(2)->text(), QStringLiteral("2 (B)  Hymns                          "));
        QCOMPARE(List(sheet, "Knacklst")->item(0)->text(), QStringLiteral("0 (B)  Speechmaking                   "));
        // Liturgy costs 2 points, 100 - 2 = 98; the two ranks in Hymns add nothing to that.
        QCOMPARE(PointsText(sheet), QStringLiteral("98"));
        QVERIFY(PointsOnButtonFace(sheet));
        QVERIFY(!Button(sheet, "SkillBuy")->isEnabled());
        QVERIFY(Button(sheet, "SkillDrop")->isEnabled());

        QVERIFY(Click(Button(sheet, "CarPlus(4)")));
        QCOMPARE(Control<QLineEdit>(sheet, "CaracVal(4)")->text(), QStringLiteral("3"));
        QCOMPARE(PointsText(sheet), QStringLiteral("90"));
        QVERIFY(PointsOnButtonFace(sheet));

        // Spend the rest down to nothing: eight trait steps, half blood, then a 6-point option.
        for (int trait = 0; trait < 4; ++trait) {
            // Two steps take each of the first four traits from 1 to 3. Eight steps at 8 points
            // cost 64, so the balance goes from 90 to 26.
            QVERIFY(Click(Button(sheet, QStringLiteral("CarPlus(%1)").arg(trait))));
            QVERIFY(Click(Button(sheet, QStringLiteral("CarPlus(%1)").arg(trait))));
        }
        QCOMPARE(PointsText(sheet), QStringLiteral("26"));
        QTest::mouseClick(Control<QRadioButton>(sheet, "MagieOption(2)"), Qt::LeftButton);
        QVERIFY(Click(Button(sheet, "MagieAchat")));
        QCOMPARE(PointsText(sheet), QStringLiteral("6"));
        QVERIFY(PointsOnButtonFace(sheet));
        QVERIFY(SelectAdvantage(sheet, "Inheritance"));
        QVERIFY(ClickRow(List(sheet, "AdvanSubLst"), 5));  // 3000 Guilders, 6 points
        QVERIFY(Click(Button(sheet, "AvantageBuy")));
        QCOMPARE(PointsText(sheet), QStringLiteral("0"));
        QVERIFY(PointsRed(sheet));
        // The button stays enabled at the ceiling, so the click itself succeeds. That it did
        // nothing shows in the value and the balance below.
        QVERIFY(Click(Button(sheet, "CarPlus(0)")));  // Brawn is at its ceiling of 3
        QCOMPARE(Control<QLineEdit>(sheet, "CaracVal(0)")->text(), QStringLiteral("3"));
        QCOMPARE(PointsText(sheet), QStringLiteral("0"));
        // Points may be overspent: this step is accepted at a balance of 0 and leads to -8 with no
        // message.
        QVERIFY(Click(Button(sheet, "CarPlus(4)")));  // the favoured Panache may go to 4
        QCOMPARE(PointsText(sheet), QStringLiteral("-8"));
        QVERIFY(PointsRed(sheet));
        // The option bought above is still the selected one, so "Drop" acts on it and gives its 6
        // points back: -8 + 6 = -2.
        QVERIFY(Click(Button(sheet, "AvantageDrop")));
        QCOMPARE(PointsText(sheet), QStringLiteral("-2"));
        QVERIFY(Click(Button(sheet, "CarMoin(4)")));
        QCOMPARE(PointsText(sheet), QStringLiteral("6"));
        QVERIFY(PointsOnButtonFace(sheet));
        QVERIFY(session_->Modals().Messages().isEmpty());
    }

    void traitButtonsStopAtTheLimits() {
        Perso* sheet = Open(kBrennach);  // Resolve is favoured
        // Resolve starts at 2 as the favoured trait and Brawn at 1. Those starting ranks were not
        // paid for, so "-" neither lowers them nor adds points to the 100.
        QVERIFY(Click(Button(sheet, "CarMoin(3)")));
        QVERIFY(Click(Button(sheet, "CarMoin(0)")));
        QCOMPARE(PointsText(sheet), QStringLiteral("100"));
        // The first two clicks take Resolve from 2 to 4 for 16 points. The third finds it at the
        // ceiling of a favoured trait and costs nothing, which leaves 84.
        for (int i = 0; i < 3; ++i) QVERIFY(Click(Button(sheet, "CarPlus(3)")));
        QCOMPARE(Control<QLineEdit>(sheet, "CaracVal(3)")->text(), QStringLiteral("4"));
        QCOMPARE(PointsText(sheet), QStringLiteral("84"));
        QVERIFY(session_->Modals().Messages().isEmpty());
    }

    void skillBoughtAndDroppedWithItsFreeRanks() {
        Perso* sheet = Open(kOrvanne);
        QVERIFY(SelectSkill(sheet, "Heraldry"));
        // Heraldry grants one rank in each of its three basic knacks, so there is no choice to
        // make; its advanced knack stays at 0.
        QVERIFY(Click(Button(sheet, "SkillBuy")));  // every basic knack, no picker
        QVERIFY(session_->Modals().Pickers().isEmpty());
        QCOMPARE(Rows(List(sheet, "Knacklst")),
                 (QStringList{QStringLiteral("1 (B)  Blazonry                       "),
                              QStringLiteral("1 (B)  Lineages                       "),
                              QStringLiteral("1 (B)  Court Protocol                 "),
                              QStringLiteral("0 (A)  Noble Secrets                  ")}));
        QCOMPARE(PointsText(sheet), QStringLiteral("98"));

        // "+" costs a rank; "-" gives it back but never the free rank.
        QVERIFY(SelectKnack(sheet, "Lineages"));
        QVERIFY(Click(Button(sheet, "SkillPlus")));
        QCOMPARE(List(sheet, "Knacklst")->item(1)->text(), QStringLiteral("2 (B)  Lineages                       "));
        QCOMPARE(SelectedRowOf(List(sheet, "Knacklst")), 1);
        QCOMPARE(PointsText(sheet), QStringLiteral("97"));
        QVERIFY(Click(Button(sheet, "SkillMoins")));
        // The first "-" went from 2 to 1 and returned a point. This one meets the free rank, so
        // the balance stays at 98 and does not become 99.
        QVERIFY(Click(Button(sheet, "SkillMoins")));
        QCOMPARE(List(sheet, "Knacklst")->item(1)->text(), QStringLiteral("1 (B)  Lineages                       "));
        QCOMPARE(PointsText(sheet), QStringLiteral("98"));

        // The free ranks go away with the skill, and the price of 2 brings the balance back to
        // 100.
        QVERIFY(Click(Button(sheet, "SkillDrop")));
        QCOMPARE(List(sheet, "SkillLst")->item(RowNamed(List(sheet, "SkillLst"), "Heraldry"))->text(),
                 QStringLiteral("( ) Heraldry            "));
        QCOMPARE(List(sheet, "Knacklst")->item(0)->text(), QStringLiteral("0 (B)  Blazonry                       "));
        QCOMPARE(PointsText(sheet), QStringLiteral("100"));
        QVERIFY(Button(sheet, "SkillBuy")->isEnabled());
        QVERIFY(!Button(sheet, "SkillDrop")->isEnabled());

        // A skill that is not bought takes no rank.
        QVERIFY(SelectKnack(sheet, "Lineages"));
        // "+" is enabled even here, so the click goes through; the unchanged rank and balance show
        // that it was ignored.
        QVERIFY(Click(Button(sheet, "SkillPlus")));
        QCOMPARE(List(sheet, "Knacklst")->item(1)->text(), QStringLiteral("0 (B)  Lineages                       "));
        QCOMPARE(PointsText(sheet), QStringLiteral("100"));
    }

    void rankWarningUndoesThePurchase() {
        Perso* sheet = Open(kOrvanne);
        QVERIFY(SelectSkill(sheet, "Rapier Play"));
        QVERIFY(Click(Button(sheet, "SkillBuy")));
        QVERIFY(SelectKnack(sheet, "Blade Guard"));
        // Rapier Play gives Blade Guard one free rank, and these two clicks bring it to 3. The
        // balance is 100 - 2 - 2 = 96.
        QVERIFY(Click(Button(sheet, "SkillPlus")));
        QVERIFY(Click(Button(sheet, "SkillPlus")));
        QCOMPARE(PointsText(sheet), QStringLiteral("96"));

        QVERIFY(SelectSkill(sheet, "Sabre Drill"));
        // Sabre Drill also contains Blade Guard and would add a free rank to it, but the knack is
        // already at 3. The purchase is therefore taken back as a whole.
        QVERIFY(Click(Button(sheet, "SkillBuy")));
        // The message is compared letter by letter, with its spelling and spacing as the program
        // shows them.
        QCOMPARE(session_->Modals().MessageTexts(),
                 QStringList{QStringLiteral("Warning ! Knack Blade Guard is allready level 3 !, Please lower it if you "
                                            "want to purchase it")});
        QCOMPARE(session_->Modals().Messages().front().Title, ApplicationTitle());
        QListWidget* skills = List(sheet, "SkillLst");
        QCOMPARE(skills->item(RowNamed(skills, "Sabre Drill"))->text(), QStringLiteral("( ) Sabre Drill         "));
        QCOMPARE(SelectedRowOf(skills), RowNamed(skills, "Sabre Drill"));
        // Nothing of the refused purchase may remain: Sabre Cut is back at 0, while Blade Guard
        // and Light Footing keep the ranks they have from Rapier Play.
        QCOMPARE(Rows(List(sheet, "Knacklst")).mid(0, 3),
                 (QStringList{QStringLiteral("0 (B)  Sabre Cut                      "),
                              QStringLiteral("3 (B)  Blade Guard                    "),
                              QStringLiteral("1 (B)  Light Footing                  ")}));
        QCOMPARE(PointsText(sheet), QStringLiteral("96"));
        // The skill is still selected and still not bought, so it can be tried again once the
        // knack is lowered.
        QVERIFY(Button(sheet, "SkillBuy")->isEnabled());
        QVERIFY(!Button(sheet, "SkillDrop")->isEnabled());
    }

    void advantageFrameButtonsFollowTheSelection() {
        Perso* sheet = Open(kOrvanne);
        QVERIFY(!Button(sheet, "AvantageBuy")->isEnabled());
        QVERIFY(!Button(sheet, "AvantageDrop")->isEnabled());
        QCOMPARE(List(sheet, "AdvanLst")->item(1)->text(), QStringLiteral("Academy").leftJustified(25));

        // Orvanne's own advantage shows the nation's prices.
        QVERIFY(SelectAdvantage(sheet, "Commision"));
        QCOMPARE(List(sheet, "AdvanSubLst")->item(0)->text(),
                 QStringLiteral("1   ( ) Caporal (Orvanne 1pts) 8 Guilders/M               "));

        QVERIFY(SelectAdvantage(sheet, "Noble"));
        QCOMPARE(Rows(List(sheet, "AdvanSubLst")),
                 QStringList{QStringLiteral("10 ( ) Noble and +500 Guilders/m                         ")});
        // Choosing an advantage selects no option, even when there is a single one, and "Buy"
        // waits until a row is clicked.
        QCOMPARE(SelectedRowOf(List(sheet, "AdvanSubLst")), -1);
        QVERIFY(!Button(sheet, "AvantageBuy")->isEnabled());
        QVERIFY(ClickRow(List(sheet, "AdvanSubLst"), 0));
        QVERIFY(Button(sheet, "AvantageBuy")->isEnabled());
        QVERIFY(!Button(sheet, "AvantageDrop")->isEnabled());
        QVERIFY(Click(Button(sheet, "AvantageBuy")));
        QCOMPARE(Rows(List(sheet, "AdvanSubLst")),
                 QStringList{QStringLiteral("10 (\u00A4) Noble and +500 Guilders/m                         ")});
        // A purchase keeps the option selected, so that "Drop" can follow at once. Dropping it
        // clears the selection, which is why both buttons are off at the end.
        QCOMPARE(SelectedRowOf(List(sheet, "AdvanSubLst")), 0);
        QVERIFY(!Button(sheet, "AvantageBuy")->isEnabled());
        QVERIFY(Button(sheet, "AvantageDrop")->isEnabled());
        QCOMPARE(PointsText(sheet), QStringLiteral("90"));

        // Another advantage and back: the bought option is shown bought, and "Drop" only.
        QVERIFY(SelectAdvantage(sheet, "Academy"));
        QVERIFY(!Button(sheet, "AvantageDrop")->isEnabled());
        QVERIFY(SelectAdvantage(sheet, "Noble"));
        // The option must be clicked again, since the options were refilled when the advantage
        // changed.
        QVERIFY(ClickRow(List(sheet, "AdvanSubLst"), 0));
        QVERIFY(!Button(sheet, "AvantageBuy")->isEnabled());
        QVERIFY(Click(Button(sheet, "AvantageDrop")));
        QCOMPARE(Rows(List(sheet, "AdvanSubLst")),
                 QStringList{QStringLiteral("10 ( ) Noble and +500 Guilders/m                         ")});
        QCOMPARE(SelectedRowOf(List(sheet, "AdvanSubLst")), -1);
        QVERIFY(!Button(sheet, "AvantageBuy")->isEnabled());
        QVERIFY(!Button(sheet, "AvantageDrop")->isEnabled());
        QCOMPARE(PointsText(sheet), QStringLiteral("100"));
    }

    void restrictedAdvantage_data() {
        QTest::addColumn<int>("nation");
        QTest::addColumn<QString>("advantage");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("points");
        // An empty warning column means that the purchase is allowed. The points column then holds
        // the balance after paying, such as 80 for Skarnel at 20 points; a refused purchase leaves
        // 100.
        QTest::newRow("Skarnel for Orvanne") << kOrvanne << "Skarnel"
                                             << "Warning : Skarnel Only to : Dravenn"
                                             << "100";
        QTest::newRow("Skarnel for Dravenn") << kDravenn << "Skarnel"
                                             << ""
                                             << "80";
        QTest::newRow("Solmeran Education for Orvanne") << kOrvanne << "Solmeran Education"
                                                        << "Warning : Solmeran Education Only to : Solmera"
                                                        << "100";
        QTest::newRow("Solmeran Education for Solmera") << kSolmera << "Solmeran Education"
                                                        << ""
                                                        << "90";
    }

    void restrictedAdvantage() {
        QFETCH(int, nation);
        QFETCH(QString, advantage);
        QFETCH(QString, warning);
        QFETCH(QString, points);
        Perso* sheet = Open(nation);
        QVERIFY(SelectAdvantage(sheet, advantage));
        QVERIFY(ClickRow(List(sheet, "AdvanSubLst"), 0));
        QVERIFY(Click(Button(sheet, "AvantageBuy")));
        QCOMPARE(PointsText(sheet), points);
        QListWidget* options = List(sheet, "AdvanSubLst");
        // The other expectations follow from this one value: message, bought mark, selected row
        // and the state of "Drop".
        const bool kept = warning.isEmpty();
        QCOMPARE(session_->Modals().MessageTexts(), kept ? QStringList{} : QStringList{warning});
        QCOMPARE(options->item(0)->text().contains(kBought), kept);
        // A refused purchase clears the selection, while an accepted one keeps it.
        QCOMPARE(SelectedRowOf(options), kept ? 0 : -1);
        // Off in both cases for different reasons: after a purchase the option is already owned,
        // after a refusal no option is selected.
        QVERIFY(!Button(sheet, "AvantageBuy")->isEnabled());
        QCOMPARE(Button(sheet, "AvantageDrop")->isEnabled(), kept);
    }

    void schoolPurchaseAndDropAsTheListsShowThem() {
        Perso* sheet = Open(kOrvanne);
        QListWidget* schools = List(sheet, "SSList");
        QListWidget* schoolKnacks = List(sheet, "SSKlist");
        QListWidget* skills = List(sheet, "SkillLst");
        QVERIFY(!Button(sheet, "SSBuy")->isEnabled());
        QVERIFY(!Button(sheet, "SSDrop")->isEnabled());
        // The row number is kept for the whole test; buying and dropping change the text of the
        // row but not its place.
        const int school = RowNamed(schools, QStringLiteral("Maison D\u00E9verel"));
        QVERIFY(ClickRow(schools, school));
        QVERIFY(Button(sheet, "SSBuy")->isEnabled());
        QVERIFY(!Button(sheet, "SSDrop")->isEnabled());
        const QStringList rowsAt0 = {QStringLiteral("0 Blinding Swirl                 "),
                                     QStringLiteral("0 Sword Taking                   "),
                                     QStringLiteral("0 Grand Flourish                 "),
                                     QStringLiteral("0 D\u00E9verel Volte                  ")};
        const QStringList rowsAt1 = {QStringLiteral("1 Blinding Swirl                 "),
                                     QStringLiteral("1 Sword Taking                   "),
                                     QStringLiteral("1 Grand Flourish                 "),
                                     QStringLiteral("1 D\u00E9verel Volte                  ")};
        QCOMPARE(Rows(schoolKnacks), rowsAt0);

        // Its own nation's school: 25 points; its two skills and one rank per knack come free.
        QVERIFY(Click(Button(sheet, "SSBuy")));
        QCOMPARE(PointsText(sheet), QStringLiteral("75"));
        QCOMPARE(schools->item(school)->text(), QStringLiteral("(\u00A4) Maison D\u00E9verel                "));
        QCOMPARE(SelectedRowOf(schools), school);
        QCOMPARE(Rows(schoolKnacks), rowsAt1);
        // The purchase raises the school's knacks and leaves the selection on the last of the
        // four.
        QCOMPARE(SelectedRowOf(schoolKnacks), 3);
        QVERIFY(!Button(sheet, "SSBuy")->isEnabled());
        QVERIFY(Button(sheet, "SSDrop")->isEnabled());
        const int rapier = RowNamed(skills, "Rapier Play");
        const int cloak = RowNamed(skills, "Cloakwork");
        QCOMPARE(skills->item(rapier)->text(), QStringLiteral("(\u00A4) Rapier Play         "));
        QCOMPARE(skills->item(cloak)->text(), QStringLiteral("(\u00A4) Cloakwork           "));
        // The skill list is left on the school's second skill, as its purchase selected it.
        QCOMPARE(SelectedRowOf(skills), cloak);
        // Blinding Swirl belongs to both the school and Cloakwork, so the school's free rank shows
        // here too. The skill alone gives its basic knacks a rank and leaves the advanced Cloak
        // Snare at 0.
        QCOMPARE(Rows(List(sheet, "Knacklst")),
                 (QStringList{QStringLiteral("1 (B)  Cloak Wrap                     "),
                              QStringLiteral("1 (B)  Cloak Toss                     "),
                              QStringLiteral("1 (A)  Blinding Swirl                 "),
                              QStringLiteral("0 (A)  Cloak Snare                    ")}));
        QVERIFY(!Button(sheet, "SkillBuy")->isEnabled());
        QVERIFY(Button(sheet, "SkillDrop")->isEnabled());

        // The school's "+" raises one knack; its "-" does nothing.
        QVERIFY(ClickRow(schoolKnacks, 0));
        // Raising Blinding Swirl from 1 to 2 costs 3 points, 75 - 3 = 72. The new rank must appear
        // in the school's list and in the skill's list alike.
        QVERIFY(Click(Button(sheet, "SSplus")));
        QCOMPARE(schoolKnacks->item(0)->text(), QStringLiteral("2 Blinding Swirl                 "));
        QCOMPARE(SelectedRowOf(schoolKnacks), 0);
        QCOMPARE(List(sheet, "Knacklst")->item(2)->text(), QStringLiteral("2 (A)  Blinding Swirl                 "));
        QCOMPARE(PointsText(sheet), QStringLiteral("72"));
        QVERIFY(Click(Button(sheet, "SSmoins")));
        QCOMPARE(schoolKnacks->item(0)->text(), QStringLiteral("2 Blinding Swirl                 "));
        QCOMPARE(PointsText(sheet), QStringLiteral("72"));

        QVERIFY(Click(Button(sheet, "SSDrop")));
        // Dropping the school returns its 25 points and the 3 paid for the extra rank: 72 + 25 + 3
        // = 100. The two skills it brought go with it.
        QCOMPARE(PointsText(sheet), QStringLiteral("100"));
        QCOMPARE(schools->item(school)->text(), QStringLiteral("( ) Maison D\u00E9verel                "));
        // The drop clears the school selection, yet "Buy" stays enabled; the click at the end of
        // the test relies on both.
        QCOMPARE(SelectedRowOf(schools), -1);
        QCOMPARE(Rows(schoolKnacks), rowsAt0);
        QCOMPARE(SelectedRowOf(schoolKnacks), 0);
        QVERIFY(Button(sheet, "SSBuy")->isEnabled());
        QVERIFY(!Button(sheet, "SSDrop")->isEnabled());
        QCOMPARE(skills->item(rapier)->text(), QStringLiteral("( ) Rapier Play         "));
        QCOMPARE(skills->item(cloak)->text(), QStringLiteral("( ) Cloakwork           "));
        // The skill list stays on Cloakwork, now no longer bought, so the skill's own "Buy" is
        // available again.
        QCOMPARE(SelectedRowOf(skills), cloak);
        QCOMPARE(List(sheet, "Knacklst")->item(0)->text(), QStringLiteral("0 (B)  Cloak Wrap                     "));
        QVERIFY(Button(sheet, "SkillBuy")->isEnabled());
        // With no school selected, "Buy" does nothing.
        QVERIFY(Click(Button(sheet, "SSBuy")));
        QCOMPARE(PointsText(sheet), QStringLiteral("100"));
        QVERIFY(session_->Modals().Messages().isEmpty());
    }

    void schoolOfAnotherNationWithAPickedSkill() {
        Perso* sheet = Open(kOrvanne);
        // Velvet Knife (Lissara) brings Knife Throwing, whose purchase asks for one knack.
        session_->Modals().QueuePicks({"Quick Draw"});
        QVERIFY(ClickRow(List(sheet, "SSList"), RowNamed(List(sheet, "SSList"), "Velvet Knife")));
        // The picker for Knife Throwing opens in the middle of this purchase, so its answer has to
        // be waiting already.
        QVERIFY(Click(Button(sheet, "SSBuy")));
        QCOMPARE(session_->Modals().Pickers().size(), 1);
        // A school of another nation costs 35 points, against 25 for one of the character's own
        // nation. The skill it brings is not charged on top.
        QCOMPARE(PointsText(sheet), QString::number(100 - 35));
        QListWidget* skills = List(sheet, "SkillLst");
        QCOMPARE(SelectedRowOf(skills), RowNamed(skills, "Knife Throwing"));
        QCOMPARE(List(sheet, "Knacklst")->item(2)->text(), QStringLiteral("2 (B)  Quick Draw                     "));
    }

    // At the edges of the 16-bit points (a hand-made save), a click that would leave them is
    // refused with its message, and the sheet shows the character as it stayed.
    void clicksBeyondThePointsRangeAreRefused() {
        Perso* sheet = Open(kOrvanne);
        // The trait step and the sorcery are bought while the balance is ordinary, so that there
        // is something to give back once the points are at their upper edge.
        QVERIFY(Click(Button(sheet, "CarPlus(0)")));
        QTest::mouseClick(Control<QRadioButton>(sheet, "MagieOption(2)"), Qt::LeftButton);
        QVERIFY(Click(Button(sheet, "MagieAchat")));
        SetPoints(32767);
        sheet->Refresh();
        const QString refused = QString::fromLatin1(kPointsRangeMessage);

        // Giving back 8 points would make 32775, beyond the largest 16-bit value of 32767. Brawn
        // therefore stays at 2.
        QVERIFY(Click(Button(sheet, "CarMoin(0)")));
        QCOMPARE(Control<QLineEdit>(sheet, "CaracVal(0)")->text(), QStringLiteral("2"));
        QCOMPARE(PointsText(sheet), QStringLiteral("32767"));
        // The same holds for the 20 points of the sorcery, so it stays bought and "MagieRejet"
        // stays enabled.
        QVERIFY(Click(Button(sheet, "MagieRejet")));
        QVERIFY(Control<QRadioButton>(sheet, "MagieOption(2)")->isChecked());
        QVERIFY(Button(sheet, "MagieRejet")->isEnabled());
        QCOMPARE(session_->Modals().MessageTexts(), (QStringList{refused, refused}));

        // The lower edge: paying 25 points from -32768 would leave the range on the other side.
        SetPoints(-32768);
        sheet->Refresh();
        QListWidget* schools = List(sheet, "SSList");
        const int school = RowNamed(schools, QStringLiteral("Maison D\u00E9verel"));
        QVERIFY(ClickRow(schools, school));
        QVERIFY(Click(Button(sheet, "SSBuy")));
        QCOMPARE(schools->item(school)->text(), QStringLiteral("( ) Maison D\u00E9verel                "));
        QVERIFY(Button(sheet, "SSBuy")->isEnabled());
        QVERIFY(!Button(sheet, "SSDrop")->isEnabled());
        QCOMPARE(PointsText(sheet), QStringLiteral("-32768"));
        // Messages add up over the test, so the refused school is the third entry after the two
        // from the upper edge.
        QCOMPARE(session_->Modals().MessageTexts(), (QStringList{refused, refused, refused}));
    }

    void magieFrameFollowsTheBoughtOption() {
        Perso* sheet = Open(kOrvanne);
        auto* mixed = Control<QRadioButton>(sheet, "MagieOption(1)");
        auto* half = Control<QRadioButton>(sheet, "MagieOption(2)");
        QCOMPARE(mixed->text(), QStringLiteral("Mixed Blood  40 pts"));
        QCOMPARE(half->text(), QStringLiteral("Half Blood    20 pts"));
        QVERIFY(!Button(sheet, "MagieAchat")->isEnabled());
        QVERIFY(!Button(sheet, "MagieRejet")->isEnabled());
        QTest::mouseClick(mixed, Qt::LeftButton);
        QVERIFY(Button(sheet, "MagieAchat")->isEnabled());
        QVERIFY(!Button(sheet, "MagieRejet")->isEnabled());
        QVERIFY(Click(Button(sheet, "MagieAchat")));
        QCOMPARE(PointsText(sheet), QStringLiteral("60"));
        QVERIFY(!Button(sheet, "MagieAchat")->isEnabled());
        QVERIFY(Button(sheet, "MagieRejet")->isEnabled());
        // While bought, another blood cannot be chosen.
        QTest::mouseClick(half, Qt::LeftButton);
        QVERIFY(mixed->isChecked());
        QVERIFY(!half->isChecked());
        QCOMPARE(PointsText(sheet), QStringLiteral("60"));

        // Reopened on the same state (as after a load), the sheet shows the bought option.
        QVERIFY(Click(Button(sheet, "exit")));
        // The sheet may take a few turns of the event loop to go, so the check is repeated until
        // it holds or times out.
        QTRY_VERIFY(ProgramRun::OpenSheet() == nullptr);
        sheet = session_->Menu()->OpenSheet();
        // The radio button is looked up again, because the pointers taken at the start of the test
        // belong to the sheet that was closed.
        QVERIFY(Control<QRadioButton>(sheet, "MagieOption(1)")->isChecked());
        QVERIFY(!Button(sheet, "MagieAchat")->isEnabled());
        QVERIFY(Button(sheet, "MagieRejet")->isEnabled());
        QCOMPARE(PointsText(sheet), QStringLiteral("60"));

        QVERIFY(Click(Button(sheet, "MagieRejet")));
        QCOMPARE(PointsText(sheet), QStringLiteral("100"));
        // Giving the sorcery back also clears the choice. With no option checked there is nothing
        // to buy, so both buttons go off.
        for (int k = 0; k < 3; ++k)
            QVERIFY(!Control<QRadioButton>(sheet, QStringLiteral("MagieOption(%1)").arg(k))->isChecked());
        QVERIFY(!Button(sheet, "MagieAchat")->isEnabled());
        QVERIFY(!Button(sheet, "MagieRejet")->isEnabled());
    }

    void noSorceryForSolmera() {
        Perso* sheet = Open(kSolmera);
        QTest::mouseClick(Control<QRadioButton>(sheet, "MagieOption(0)"), Qt::LeftButton);
        QVERIFY(Click(Button(sheet, "MagieAchat")));
        // The message takes the nation's name as it is stored, padded to 20 characters, so the
        // blanks at its end are expected.
        QCOMPARE(session_->Modals().MessageTexts(),
                 QStringList{QStringLiteral("No magic in ") + QStringLiteral("Solmera").leftJustified(20)});
        QCOMPARE(session_->Modals().Messages().front().Title, ApplicationTitle());
        QCOMPARE(PointsText(sheet), QStringLiteral("100"));
        // The refusal leaves the chosen option checked, so "Buy" remains available.
        QVERIFY(Button(sheet, "MagieAchat")->isEnabled());
        QVERIFY(!Button(sheet, "MagieRejet")->isEnabled());
    }

    void miscFrameAndCommandButtons() {
        Perso* sheet = Open(kOrvanne);
        QVERIFY(!Button(sheet, "Command1")->isEnabled());
        QCOMPARE(Button(sheet, "Command1")->text(), QStringLiteral("-----------"));
        const QStringList names = {"Langues", "Arcanes", "Export", "Aide", "Save", "exit"};
        const QStringList captions = {"Language", "Arcanes", "Export", "Help", "Save", "Quit"};
        for (int i = 0; i < names.size(); ++i) {
            QVERIFY(Button(sheet, names[i])->isEnabled());
            QCOMPARE(Shown(Button(sheet, names[i])->text()), captions[i]);
        }
        // Qt reads a single "&" in a group box title as the mark of a shortcut letter; doubled, it
        // shows as one "&".
        QCOMPARE(Control<QGroupBox>(sheet, "Skillframe")->title(), QStringLiteral("Skills && Knack"));
    }

    void arcanaThroughTheSheet() {
        Perso* sheet = Open(kOrvanne);
        QLineEdit* arcane = sheet->ArcaneText();
        ModalAnswerer& modals = session_->Modals();

        modals.QueueScript("ArcaneForm", ArcaneAnswer("VertusLst", kFortunate, "Ok"));
        QVERIFY(Click(Button(sheet, "Arcanes")));
        QCOMPARE(arcane->text(), QStringLiteral("Fortunate").leftJustified(20));
        // Fortunate costs 10 points, 100 - 10 = 90.
        QCOMPARE(PointsText(sheet), QStringLiteral("90"));

        // A new choice replaces the earlier one: the 10 points of Fortunate come back and Greedy
        // gives 10 more, 90 + 10 + 10 = 110.
        modals.QueueScript("ArcaneForm", ArcaneAnswer("TraversLst", kGreedy, "Ok"));
        QVERIFY(Click(Button(sheet, "Arcanes")));
        QCOMPARE(arcane->text(), QStringLiteral("Greedy").leftJustified(20));
        QCOMPARE(PointsText(sheet), QStringLiteral("110"));

        // Closed by its frame, or Ok with nothing selected: the box keeps what the user typed.
        arcane->setText(QStringLiteral("my own words"));
        // The row is selected but the dialog is closed without a button, so the selection is
        // discarded and Greedy still counts in the balance.
        modals.QueueScript("ArcaneForm", ArcaneAnswer("VertusLst", kFortunate, nullptr));
        QVERIFY(Click(Button(sheet, "Arcanes")));
        QCOMPARE(arcane->text(), QStringLiteral("my own words"));
        QCOMPARE(PointsText(sheet), QStringLiteral("110"));

        // This button removes the arcana itself. The box is emptied, typed words included, and the
        // 10 points from Greedy are taken back.
        modals.QueueScript("ArcaneForm", ArcaneAnswer(nullptr, 0, "Aucune"));
        QVERIFY(Click(Button(sheet, "Arcanes")));
        QCOMPARE(arcane->text(), QString());
        QCOMPARE(PointsText(sheet), QStringLiteral("100"));
        // No script is left over, so each of the queued dialogs did open.
        QVERIFY(!modals.HasPending());
        QVERIFY(modals.Messages().isEmpty());
    }

    void languagesThroughTheSheet() {
        Perso* sheet = Open(kSolmera);
        // This script too is queued before the click on "Langues", as it runs while the dialog is
        // open inside that click.
        session_->Modals().QueueScript("LangagesForm", [](QWidget* form) {
            ClickBox(Control<QCheckBox>(form, "LangageCheck(8)"));
            ClickBox(Control<QCheckBox>(form, "LutEcritCheck(8)"));
            // The native language stays ticked.
            ClickBox(Control<QCheckBox>(form, "LangageCheck(2)"));
            if (!Click(Control<QPushButton>(form, "OkButton"))) qWarning("OkButton is disabled");
        });
        QVERIFY(Click(Button(sheet, "Langues")));
        QCOMPARE(PointsText(sheet), QStringLiteral("95"));  // 4 for the language, 1 for R/W
        QVERIFY(IsSet(session_->State().LanguageTab[8].Known));
        QVERIFY(IsSet(session_->State().LanguageTab[8].ReadWrite));
        // Language 2 is the native one of Solmera. The click in the script tried to untick it and
        // must have had no effect.
        QVERIFY(IsSet(session_->State().LanguageTab[2].Known));

        // Reopened, it shows what the first visit left.
        QList<bool> shown;
        // The script writes into a local of the test by reference. That works because it runs
        // within the click below, while the list still exists. Language 3 was not touched and
        // serves as the counter-example.
        session_->Modals().QueueScript("LangagesForm", [&shown](QWidget* form) {
            shown << Control<QCheckBox>(form, "LangageCheck(8)")->isChecked()
                  << Control<QCheckBox>(form, "LutEcritCheck(8)")->isChecked()
                  << Control<QCheckBox>(form, "LangageCheck(3)")->isChecked();
            form->close();
        });
        QVERIFY(Click(Button(sheet, "Langues")));
        QCOMPARE(shown, (QList<bool>{true, true, false}));
        // Opening the dialog again and closing it must not charge for the languages a second time.
        QCOMPARE(PointsText(sheet), QStringLiteral("95"));
        QVERIFY(!session_->Modals().HasPending());
    }

    void quitKeepsTheStateAndNewReplacesIt() {
        Perso* sheet = Open(kOrvanne);
        QVERIFY(Click(Button(sheet, "CarPlus(0)")));
        QVERIFY(Click(Button(sheet, "exit")));
        QTRY_VERIFY(ProgramRun::OpenSheet() == nullptr);
        QVERIFY(session_->Menu()->isVisible());
        // The state is read after the sheet has gone: the trait step of 8 points is still in the
        // session.
        QCOMPARE(session_->State().Points, 92);
        sheet = Open(kOrvanne);
        QCOMPARE(PointsText(sheet), QStringLiteral("100"));
        QCOMPARE(Control<QLineEdit>(sheet, "CaracVal(0)")->text(), QStringLiteral("1"));
        QVERIFY(sheet->NameText()->text().isEmpty());
        // A click on the second sheet must act on the new character: 100 - 8 = 92, with nothing
        // carried over from the first.
        QVERIFY(Click(Button(sheet, "CarPlus(1)")));
        QCOMPARE(PointsText(sheet), QStringLiteral("92"));
    }

    void textBoxesRefuseDoubleQuotes() {
        Perso* sheet = Open(kOrvanne);
        sheet->NameText()->setFocus();
        QTest::keyClicks(sheet->NameText(), QStringLiteral("Aur"));
        // The accented letter is sent as a key press carrying its own text, so it takes the way of
        // a typed key and not that of insert().
        QKeyEvent accent(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("\u00E9"));
        QApplication::sendEvent(sheet->NameText(), &accent);
        QTest::keyClicks(sheet->NameText(), QStringLiteral("lie \"la\" Brave"));
        QCOMPARE(sheet->NameText()->text(), QStringLiteral("Aur\u00E9lie la Brave"));
        // What a paste inserts goes through the same filter.
        sheet->PlayerText()->insert(QStringLiteral("Ann\"e"));
        QCOMPARE(sheet->PlayerText()->text(), QStringLiteral("Anne"));
        sheet->ArcaneText()->insert(QStringLiteral("\"Fortunate\""));
        QCOMPARE(sheet->ArcaneText()->text(), QStringLiteral("Fortunate"));
        // The session holds the text as Windows-1252 bytes, in which "é" is the single byte E9.
        // The refused quotes are missing here too.
        QCOMPARE(session_->Editing().Texts().Name, std::string("Aur\xE9lie la Brave"));
    }

    void textBoxesKeepOnlyWhatTheFilesCanKeep_data() {
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("refused");  // what the note says was left out
        // An empty refused column, as in the last row, means that no note is expected.
        QTest::newRow("a Polish letter") << QStringLiteral("\u0141ukasz") << "ukasz" << QStringLiteral("\u0141");
        QTest::newRow("Chinese") << QStringLiteral("\u4E2D\u6587 Anne") << " Anne" << QStringLiteral("\u4E2D\u6587");
        // A character beyond the basic plane takes two units in a QString. Both must go, since
        // half of it left behind would be no valid text.
        QTest::newRow("an emoji, both halves")
            << QStringLiteral("A\U0001F600B") << "AB" << QStringLiteral("\U0001F600");
        QTest::newRow("a tab") << QStringLiteral("a\tb") << "ab" << QStringLiteral("\t");
        QTest::newRow("Windows-1252 beyond Latin-1 is kept")
            << QStringLiteral("\u20ACuro \u0153uvre \u2026") << QStringLiteral("\u20ACuro \u0153uvre \u2026") << "";
    }

    void textBoxesKeepOnlyWhatTheFilesCanKeep() {
        QFETCH(QString, entered);
        QFETCH(QString, kept);
        QFETCH(QString, refused);
        Perso* sheet = Open(kOrvanne);
        for (QLineEdit* box : {sheet->NameText(), sheet->PlayerText(), sheet->ArcaneText()}) {
            box->setFocus();
            // Clears a note left by the box before, which could otherwise pass for this box's own.
            QToolTip::hideText();
            box->insert(entered);  // what typing and pasting both do
            QCOMPARE(box->text(), kept);
            // The fixed tooltip of the box names the character set whether or not anything was
            // refused; the note checked below is a separate, passing one.
            QVERIFY2(box->toolTip().contains(QStringLiteral("Windows-1252")), qPrintable(box->objectName()));
            if (refused.isEmpty()) {
                QVERIFY(!QToolTip::isVisible());
            } else {
                QVERIFY2(QToolTip::text().contains(refused), qPrintable(QToolTip::text()));
            }
        }
        // Nothing becomes "?" on the way to the files.
        const SheetTexts texts = session_->Editing().Texts();
        // The stored bytes are turned back into text and compared with what the box shows. A
        // letter replaced by "?" on the way would differ here.
        QCOMPARE(FromCp1252(texts.Name), kept);
        QCOMPARE(FromCp1252(texts.Player), kept);
        QCOMPARE(FromCp1252(texts.Arcane), kept);
    }

    void textBoxesHoldTheLongestTextTheFilesTake() {
        Perso* sheet = Open(kOrvanne);
        const int longest = static_cast<int>(kMaxSheetTextLength);
        for (QLineEdit* box : {sheet->NameText(), sheet->PlayerText(), sheet->ArcaneText()}) {
            QCOMPARE(box->maxLength(), longest);
            box->setFocus();
            // Fifty characters too many: the surplus is cut off at the end, and the part that fits
            // is kept.
            box->insert(QString(longest + 50, QLatin1Char('n')));
            QCOMPARE(box->text().size(), longest);
            // A key typed into a full box is dropped and pushes nothing out.
            QTest::keyClicks(box, QStringLiteral("x"));
            QCOMPARE(box->text(), QString(longest, QLatin1Char('n')));
        }
        // Windows-1252 uses one byte for each character, so the limit in characters is also the
        // limit in bytes.
        QCOMPARE(session_->Editing().Texts().Name.size(), kMaxSheetTextLength);
    }

    void traitBoxesLookReadOnly() {
        Perso* sheet = Open(kOrvanne);
        for (int i = 0; i < 5; ++i) {
            auto* box = Control<QLineEdit>(sheet, QStringLiteral("CaracVal(%1)").arg(i));
            QVERIFY(box->isReadOnly());
            // The boxes take the window's background in place of the usual white of an input, so
            // that they do not look editable. The name box below keeps the normal one for
            // contrast.
            QCOMPARE(box->palette().color(QPalette::Base), sheet->palette().color(QPalette::Window));
        }
        QCOMPARE(sheet->NameText()->palette().color(QPalette::Base), sheet->palette().color(QPalette::Base));
    }

    void aDialogOutlivesNoSheet_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("arcana") << "Arcanes"
                                << "ArcaneForm";
        QTest::newRow("languages") << "Langues"
                                   << "LangagesForm";
    }

    // The sheet owns the dialogs it opens: when it goes while one is open, it takes the dialog
    // with it, and neither is freed twice nor touched once gone.
    void aDialogOutlivesNoSheet() {
        QFETCH(QString, button);
        QFETCH(QString, dialog);
        // QPointer turns null when its object is destroyed, so the test can tell that sheet and
        // dialog are gone without touching freed memory.
        QPointer<Perso> sheet = Open(kOrvanne);
        QPointer<QWidget> seen;
        session_->Modals().QueueScript(dialog, [&sheet, &seen](QWidget* form) {
            seen = form;
            // Deletes the sheet from inside its own open dialog, the hardest moment for it: the
            // click handler that opened the dialog has not returned yet.
            delete sheet.data();
        });
        QVERIFY(Click(Button(sheet, button)));
        QVERIFY(sheet.isNull());
        QVERIFY(seen.isNull());
        // The character belongs to the session and not to the window, so it outlives the sheet.
        QCOMPARE(session_->State().Points, 100);
        QVERIFY(session_->Menu()->isVisible());
    }

    void nationPictureKeepsItsShapeAndMayBeMissing() {
        Perso* sheet = Open(kOrvanne);
        const QPixmap picture = Control<QLabel>(sheet, "ImageNat")->pixmap();
        QVERIFY(!picture.isNull());
        // The pictures are 240 by 300.
        QCOMPARE(picture.width() * 300, picture.height() * 240);
        QVERIFY(Click(Button(sheet, "exit")));
        QTRY_VERIFY(ProgramRun::OpenSheet() == nullptr);

        // The file is removed before the next sheet opens. Dravenn is nation 2, so its sheet must
        // open with an empty picture and no message.
        QVERIFY(session_->Folder().RemoveSystemFile(QStringLiteral("nation2.jpg")));
        sheet = Open(kDravenn);
        QVERIFY(Control<QLabel>(sheet, "ImageNat")->pixmap().isNull());
        QVERIFY(session_->Modals().Messages().isEmpty());
    }

    void sheetFitsTheScreenAndShowsWholeRows() {
        Perso* sheet = Open(kOrvanne);
        // Fills the dependent lists first, since the widths can be judged only with rows in them.
        QVERIFY(SelectSkill(sheet, "Court Graces"));
        QVERIFY(SelectAdvantage(sheet, "Inheritance"));
        QVERIFY(ClickRow(List(sheet, "SSList"), 0));
        QVERIFY2(sheet->width() <= 1366 && sheet->height() <= 700,
                 qPrintable(QStringLiteral("%1x%2").arg(sheet->width()).arg(sheet->height())));
        for (const char* name : {"SkillLst", "Knacklst", "AdvanLst", "AdvanSubLst", "SSList", "SSKlist"}) {
            // A maximum of 0 means there is nothing to scroll sideways, so no row is wider than
            // its list, whether or not the bar would be shown.
            QVERIFY2(List(sheet, name)->horizontalScrollBar()->maximum() == 0, name);
        }
        for (QPushButton* button : sheet->findChildren<QPushButton*>()) {
            const int caption = button->fontMetrics().horizontalAdvance(Shown(button->text()));
            // Leaves 8 pixels for the button's frame beside the caption. The width is measured on
            // the caption as it is shown.
            QVERIFY2(caption + 8 <= button->width(), qPrintable(button->objectName()));
        }
        for (QRadioButton* option : sheet->findChildren<QRadioButton*>()) {
            QVERIFY2(option->width() >= option->sizeHint().width(), qPrintable(option->objectName()));
        }
        for (QLabel* label : sheet->findChildren<QLabel*>()) {
            // A label narrower than its minimum hint would cut its text.
            QVERIFY2(label->width() >= label->minimumSizeHint().width(), qPrintable(label->objectName()));
        }
    }
};

// Supplies a main() that creates the QApplication and runs the private slots in the order they are
// declared. A slot whose name ends in "_data" provides the rows for the test it is named after.
QTEST_MAIN(SheetTest)
#include "sheet_test.moc"
