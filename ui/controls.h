#pragma once
// Small pieces every window of the program shares: list rows in the fixed-pitch font and sized
// for their fixed-width columns, the selected row of a single-selection list, the text boxes
// that take only what the files can keep, read-only boxes that look it, bold captions, shortcuts
// that a button's tooltip names, and centring a window on its screen.

#include <functional>

#include <QElapsedTimer>
#include <QKeySequence>
#include <QListWidget>
#include <QPointer>
#include <QString>
#include <QValidator>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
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

// Can the character be written as one Windows-1252 byte? Control characters cannot: a text box
// has no use for them and the files end their lines with some.
bool FitsCp1252(QChar c);

// Takes out of whatever is typed or pasted the double quotes (the save file quotes its texts)
// and the letters Windows-1252 lacks (the files would keep them as "?"). What was left out is
// handed to the refusal callback, so the box can say why its text is not what was typed.
class SheetTextValidator final : public QValidator {
public:
    using QValidator::QValidator;
    void OnRefused(std::function<void(const QString& refused)> onRefused) { onRefused_ = std::move(onRefused); }
    State validate(QString& input, int& pos) const override;

private:
    std::function<void(const QString&)> onRefused_;
};

// Why a sheet text box left letters out, for its tooltip and for the note shown as it happens.
QString SheetTextRule();

// A list of the sheet's fixed-width rows. A row whose text changes only repaints: the toolkit's
// list would lay every row out again and repaint them all, though a row of fixed-width fields in
// a fixed-pitch font keeps its size. Whoever gives a row a text of another length lays the list
// out again (doItemsLayout).
class RowList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
};

// A list whose rows begin with a fixed-width marker ("( ) ", "(¤) "): typing a name's
// first letters finds it past the marker, as type-ahead finds a row by its first letters.
class MarkedList final : public RowList {
public:
    MarkedList(int markerWidth, QWidget* parent);
    void keyboardSearch(const QString& search) override;

private:
    int markerWidth_;
    QString typed_;
    QElapsedTimer sinceKey_;
};

// A push button with its object name.
QPushButton* MakeButton(const QString& caption, const char* name, QWidget* parent);

// A command of `window`: one action for its button, its keys and its tooltip. A click on the
// button and the keys (while the window is active) trigger the action; the button follows the
// action's enabled state and tooltip, which names the first keys: "Save (Ctrl+S)".
QAction* MakeCommand(QWidget* window, QPushButton* button, const QList<QKeySequence>& keys);

// A bold caption with its object name.
QLabel* MakeBoldLabel(const QString& caption, const QString& name, QWidget* parent);

// Gives a read-only box the look of one: the window's face colour behind its text, taken from
// the palette so that a dark palette stays dark.
void LookReadOnly(QLineEdit* box);

// Makes `keys` press `button` while its window is active (not while a modal window is over
// it), and names the keys in the button's tooltip.
void AddShortcut(QPushButton* button, const QKeySequence& keys);

// A modal window that its parent owns, as every child window is owned: the handle deletes it
// when it goes out of scope, unless the parent has taken it first (the parent closed while the
// window was open), and then tells the caller so instead of pointing at freed memory.
template <typename Window>
class ModalWindow {
public:
    explicit ModalWindow(Window* window) : window_(window) {}
    ~ModalWindow() { delete window_.data(); }
    ModalWindow(const ModalWindow&) = delete;
    ModalWindow& operator=(const ModalWindow&) = delete;

    // The dialog's result, or Rejected when it went with its parent.
    int exec() { return window_ ? window_->exec() : 0; }
    Window* get() const { return window_.data(); }
    Window* operator->() const { return window_.data(); }
    explicit operator bool() const { return !window_.isNull(); }

private:
    QPointer<Window> window_;
};

// Gives a window its preferred size, as Qt's adjustSize() does (at most two thirds of the
// screen), and moves it to the middle of its screen.
void CentreOnScreen(QWidget* window);
// The same with a size of the window's own choosing.
void CentreOnScreen(QWidget* window, const QSize& size);

// Object name of one control of an array: "CaracVal(0)".
QString ArrayName(const char* name, int index);

}  // namespace corsavia
