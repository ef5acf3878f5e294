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
    // Told after every click, with the name of the step it was ("learn language Solmera"); the
    // sheet records the ones that changed the character.
    void OnStep(std::function<void(const std::string& step)> onStep) { onStep_ = std::move(onStep); }

private:
    void LangageCheckClick(int entry, bool ticked);
    void LutEcritCheckClick(int entry, bool ticked);
    // Sets every row from the table; Loading is true meanwhile, so no box counts as clicked.
    void ShowTable();

    AppContext& app_;
    std::array<QCheckBox*, kLanguageCapacity> langageCheck_{};
    std::array<QCheckBox*, kLanguageCapacity> lutEcritCheck_{};
    std::array<QLineEdit*, kLanguageCapacity> costText_{};
    QPushButton* okButton_;
    std::function<void(const std::string&)> onStep_;
    bool Loading = false;
};

}  // namespace corsavia
