#pragma once
// Small pieces every window of the program shares: list rows in the fixed-pitch font and sized
// for their fixed-width columns, the selected row of a single-selection list, the text boxes
// that must never hold a double quote (the save file quotes its texts), and centring a window on
// its screen.

#include <QString>
#include <QValidator>

class QListWidget;
class QWidget;

namespace corsavia {

// Sets the fixed-pitch font and a width that shows `columns` characters without a horizontal
// scroll bar, and a height for about `rows` rows.
void SizeListForRows(QListWidget* list, int columns, int rows);

// The selected row, or -1 when no row is selected (the current row alone does not count: a list
// that only has keyboard focus has selected nothing).
int SelectedRow(const QListWidget* list);
// Selects `row`, or nothing when row is -1, without emitting the list's signals: the caller runs
// the selection handling itself, whether or not the selection changed.
void SelectRowQuietly(QListWidget* list, int row);

// Takes double quotes out of whatever is typed or pasted.
class NoQuoteValidator final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// Gives a window its preferred size and moves it to the middle of its screen.
void CentreOnScreen(QWidget* window);

// Object name of one control of an array: "CaracVal(0)".
QString ArrayName(const char* name, int index);

}  // namespace corsavia
