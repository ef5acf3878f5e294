#pragma once
// What a screen reader hears, kept apart from what the windows show: the spoken names and states
// of list rows (without the markers and padding the fixed-width columns need), the points
// display with its value and its state in words, the trait buttons with the trait's value, the
// refusal of a step that changes nothing, and the option groups that Tab enters on their checked
// option. Nothing here changes a visible text, caption or layout; the windows call these helpers
// when they are built and from their refresh.

#include <QString>

class QButtonGroup;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QWidget;

namespace corsavia {

// A list row as it is spoken: the entry's name, and its state (bought, rank, price) in words.
struct SpokenRow {
    QString Name;
    QString State;
    bool operator==(const SpokenRow&) const = default;
};

// The row formats of the sheet's and the picker's lists.
enum class RowFormat {
    Plain,        // a name padded to its width: advantages, arcana, picker lines
    Marked,       // "(¤) Liturgy", "( ) Court Graces": skills and schools
    Knack,        // "2 (B)  Holy Writ": the knacks of a skill
    SchoolKnack,  // "2 Holy Writ": the knacks of a school
    Option,       // "12 (¤) text", "2   ( ) text": the options of an advantage
};
SpokenRow SpeakRow(RowFormat format, const QString& row);
// Gives an item its spoken name and state, when they differ from what it has.
void SetSpokenRow(QListWidgetItem* item, const SpokenRow& spoken);

// The points left in words: "100 points left", "1 point left", "none left", "overspent by 15".
QString PointsInWords(int points);

// The description of a trait's "+" or "-": the trait's value against its range.
QString TraitButtonState(bool raise, int value, int lowest, int highest);
// What a "+" at the highest or a "-" at the lowest says when it is pressed anyway.
QString TraitRefusal(bool raise, const QString& trait, int value);

// Sets the accessible description of `control` when it differs (each change is an event the
// screen reader may speak).
void SetSpokenState(QWidget* control, const QString& state);
// Says `text` about `control` now, even when it said the same last time: a refused step.
void Announce(QWidget* control, const QString& text);

// Names `window` for the screen reader "PREFIX: TEXT" after the text of `box` (or "PREFIX"
// while the box is empty), following the typing; the window's title is left as it is.
void NameWindowAfter(QWidget* window, const QString& prefix, QLineEdit* box);

// Tab enters an exclusive group on its checked option (on any option while none is checked):
// the others are reached with the arrow keys, as in every toolkit's radio groups.
void TabToCheckedOption(QButtonGroup* group);
// An option that takes the keyboard focus is checked: in this group the focused option is the
// chosen one, whichever way the focus came.
void CheckOnFocus(QButtonGroup* group);

// Takes `widget`, which is never shown, out of what a screen reader walks and out of the Tab
// order; it stays a child of its parent for the code that uses it.
void HideFromScreenReader(QWidget* widget);

// Makes the program's own windows speak as what they are: the start-up window as a frame, every
// dialog and message box with its modal state, the points display with its value. Once, before
// the first window is built; later calls do nothing.
void InstallAccessibleInterfaces();

}  // namespace corsavia
