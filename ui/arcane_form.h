#pragma once
// The arcana dialog: the 22 virtues on the left, the 22 hubrises on the right, at most one row of
// the two selected. Ok takes the selected arcane and Aucune takes none, both through the rules;
// the caller puts arcaneText() into the sheet's arcane box when it is set.

#include <QDialog>
#include <QString>
#include <optional>

#include "ui/app.h"

class QListWidget;
class QPushButton;

namespace corsavia {

class ArcaneForm final : public QDialog {
    Q_OBJECT

public:
    explicit ArcaneForm(AppContext& app, QWidget* parent = nullptr);

    // The new content of the sheet's arcane box: the 20-character name taken by Ok, or the empty
    // text after Aucune. Unset when the dialog closed without a choice (Ok with no row selected,
    // or the window's close button), so the box keeps what it shows. exec() returns Accepted
    // exactly when it is set.
    std::optional<QString> arcaneText() const { return arcaneText_; }

private:
    void OkClick();
    void AucuneClick();

    AppContext& app_;
    QListWidget* vertusLst_;
    QListWidget* traversLst_;
    QPushButton* ok_;
    QPushButton* aucune_;
    std::optional<QString> arcaneText_;
};

}  // namespace corsavia
