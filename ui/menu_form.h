#pragma once
// The start-up window, open for the whole run: the nation, type and budget of the next new
// character, and the commands New, Load, Help, About and Exit. New builds the character in the
// shared state, Load reads one from a save file, and both then open the sheet over this window;
// the sheet is modal, so this window waits beneath it until it is closed. When characters
// with changes never saved were left by an earlier run, a line below the buttons says so and
// offers them back.

#include <array>
#include <functional>
#include <string>

#include <QWidget>

#include "model/catalogues.h"
#include "ui/app.h"

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;

namespace corsavia {

class Perso;

class MenuForm final : public QWidget {
    Q_OBJECT
public:
    explicit MenuForm(const AppContext& context, QWidget* parent = nullptr);

    // How the program ends (Exit, or a missing rules data file): the application's event loop
    // by default; tests put a recorder in its place.
    void SetEndProgram(std::function<void()> endProgram);

    // Opens a fresh sheet on the state, modal over this window; it is discarded when closed.
    Perso* OpenSheet();

    // What Load does once a file is chosen: reads the save file at `path` (as the file system
    // spells it) and opens the sheet on it, or says why it cannot and changes nothing. An unsaved
    // copy is opened as RecoverAndOpen does.
    void LoadAndOpen(const std::string& path);
    // Opens the sheet on the unsaved copy at `path`, which the sheet then carries on; or says
    // why it cannot and changes nothing.
    void RecoverAndOpen(const std::string& path);
    // Counts again the unsaved characters no running program holds, and shows the line for them.
    void ShowUnsavedCharacters();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void EnsureWorkingFolders();
    // What the keyboard and a screen reader need of the three option groups.
    void KeyboardOnChoices(QWidget* budgetFrame);
    void CommandNouveauClick();
    void CommandRandomClick();
    void CommandChargerClick();
    void CommandAideClick();
    void CommandeAboutClick();
    void CommandQuitterClick();
    void UnsavedCharactersClick();

    AppContext context_;
    std::function<void()> endProgram_;

    QButtonGroup* nations_ = nullptr;
    std::array<QRadioButton*, kNationCount> optNation_{};
    QLabel* image1_ = nullptr;
    QButtonGroup* types_ = nullptr;
    std::array<QRadioButton*, 2> typeOpt_{};
    QButtonGroup* budgets_ = nullptr;
    std::array<QRadioButton*, 4> pnjOpt_{};
    QPushButton* commandNouveau_ = nullptr;
    QPushButton* commandRandom_ = nullptr;
    QPushButton* commandCharger_ = nullptr;
    QPushButton* commandAide_ = nullptr;
    QPushButton* commandeAbout_ = nullptr;
    QPushButton* commandQuitter_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* unsavedLine_ = nullptr;
    QPushButton* unsavedCharacters_ = nullptr;
};

}  // namespace corsavia
