#pragma once
// The list of unsaved characters that no running program holds, opened from the start-up
// window: name, nation, points left and the time of the last change, newest first. Open hands
// the chosen copy back to the start-up window, which opens the sheet on it; Discard asks once and
// removes the copy. Everything is reached with the keyboard: the arrows choose, Enter opens,
// Delete discards, Escape closes. A screen reader hears each cell with what it is ("12 points
// left", not "12") and the whole row as its description; the buttons say whom they act on.

#include <string>
#include <vector>

#include <QDialog>

#include "files/recovery_copies.h"
#include "ui/app.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace corsavia {

// A row of the list as a screen reader says it: "Ines, Orvanne, 12 points left, changed
// 21 December 2026, 17:40".
QString UnsavedRowInWords(const RecoveryEntry& entry);

class UnsavedForm final : public QDialog {
    Q_OBJECT
public:
    UnsavedForm(const AppContext& context, QWidget* parent = nullptr);

    // The copy Open chose, once the dialog is accepted.
    const std::string& ChosenPath() const { return chosen_; }
    // How many copies the list shows.
    int Count() const { return static_cast<int>(entries_.size()); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Fill();
    void OpenClick();
    void DiscardClick();
    // The buttons' descriptions name the chosen character.
    void SpeakChoice();
    const RecoveryEntry* Selected() const;

    AppContext context_;
    std::vector<RecoveryEntry> entries_;
    std::string chosen_;
    QTreeWidget* list_ = nullptr;
    QLabel* note_ = nullptr;
    QPushButton* open_ = nullptr;
    QPushButton* discard_ = nullptr;
    QPushButton* close_ = nullptr;
};

}  // namespace corsavia
