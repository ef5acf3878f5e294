#pragma once
// The arcana dialog: the 22 virtues on the left, the 22 hubrises on the right, at most one row of
// the two selected. Ok takes the selected arcane and Aucune takes none, each one click played on
// the session; the arcane box follows the choice as part of the same step.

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
    void PlayThrough(PlayClick play) { play_ = std::move(play); }

    // The new content of the sheet's arcane box: the 20-character name taken by Ok, or the empty
    // text after Aucune. Unset when the dialog closed without a choice (Ok with no row selected,
    // or the window's close button), so the box keeps what it shows. exec() returns Accepted
    // exactly when it is set.
    std::optional<QString> arcaneText() const { return arcaneText_; }

private:
    void OkClick();
    void AucuneClick();
    PlayResult Play(const Action& action);

    AppContext& app_;
    QListWidget* vertusLst_;
    QListWidget* traversLst_;
    QPushButton* ok_;
    QPushButton* aucune_;
    std::optional<QString> arcaneText_;
    PlayClick play_;
};

}  // namespace corsavia
