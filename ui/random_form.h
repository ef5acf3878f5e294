#pragma once
// The dialog of the start-up window's Random button: a character made by the generator from a
// nation, a type and budget (both as the start-up window had them chosen), a profile and a seed.
// The seed is shown so that the same character can be made again; Another draws a new one.
// Generate makes the character and closes the dialog with it; Escape closes it with none.

#include <cstdint>
#include <optional>
#include <string>

#include <QDialog>

#include "generate/generator.h"
#include "model/locations.h"
#include "rules/rules.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace corsavia {

class RandomForm final : public QDialog {
    Q_OBJECT
public:
    // `choices` are the start-up window's; `places` say where the rules and the profiles are.
    RandomForm(const NewChoices& choices, const Locations& places, QWidget* parent = nullptr);

    // The character Generate made, once the dialog has closed with it.
    const std::optional<NpcResult>& Made() const { return made_; }

private:
    void DrawSeed();
    void Generate();

    std::string rulesFile_;
    ProfileBook book_;
    std::optional<NpcResult> made_;

    QComboBox* nation_ = nullptr;
    QComboBox* type_ = nullptr;
    QComboBox* profile_ = nullptr;
    QLineEdit* seed_ = nullptr;
    QPushButton* another_ = nullptr;
    QPushButton* generate_ = nullptr;
    QPushButton* close_ = nullptr;
    QLabel* problem_ = nullptr;
};

}  // namespace corsavia
