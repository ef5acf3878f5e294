#pragma once
// The languages dialog: one row per language (entries 1..11 of LanguageTab), a box for knowing
// it, a "R/W" box for reading and writing it, and its price. Every click is charged at once by
// the rules; the boxes then show what the rules left, so a refused tick falls back by itself.

#include <QDialog>
#include <array>
#include <functional>
#include <string>

#include "ui/app.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace corsavia {

class LangagesForm final : public QDialog {
    Q_OBJECT

public:
    explicit LangagesForm(AppContext& app, QWidget* parent = nullptr);
    // Each tick is one click played on the session.
    void PlayThrough(PlayClick play) { play_ = std::move(play); }

private:
    void Play(const Action& action);
    // Sets every row from the table (setChecked sends no click, so none is played).
    void ShowTable();

    AppContext& app_;
    std::array<QCheckBox*, kLanguageCapacity> langageCheck_{};
    std::array<QCheckBox*, kLanguageCapacity> lutEcritCheck_{};
    std::array<QLineEdit*, kLanguageCapacity> costText_{};
    QPushButton* okButton_;
    PlayClick play_;
};

}  // namespace corsavia
