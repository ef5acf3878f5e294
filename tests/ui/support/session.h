#pragma once
// One run of the program for a window test: a fresh program folder, one character state, the
// start-up window on screen and the dialogs answered in the background. Helpers drive the real
// widgets by object name the way a user would, refusing to click what a user could not.

#include <memory>
#include <optional>

#include <QCheckBox>
#include <QListWidget>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QStringList>

#include "files/unsaved_copy.h"
#include "model/character.h"
#include "model/character_state.h"
#include "model/hand_over.h"
#include "session/session.h"
#include "ui/locations.h"
#include "ui/support/modal_answerer.h"
#include "ui/support/program_folder.h"

namespace corsavia {
class MenuForm;
class Perso;
}  // namespace corsavia

namespace corsavia::testing {

class ProgramRun {
public:
    // The folder is ready at once; a test may change it before Start opens the start-up window.
    ProgramRun();
    ~ProgramRun();

    bool Start();
    // Where the program's files live, for a test that does not want them all in Folder().
    void SetLocations(const Locations& places) { places_ = places; }
    ProgramFolder& Folder() { return folder_; }
    const CharacterState& State() const { return editing_->State(); }
    // The character on the sheet, its texts with it.
    const Character& Current() const { return editing_->Current(); }
    // The editing session the windows play on.
    corsavia::Session& Editing() { return *editing_; }
    // The unsaved copy of the open sheet's character, written in the background as in the program.
    static UnsavedCopy& Unsaved();
    // The windows' hand-over values (the file last chosen, the viewer's file, a load's texts).
    corsavia::HandOver& Handover() { return *handover_; }
    ModalAnswerer& Modals() { return *modals_; }
    MenuForm* Menu() { return menu_.get(); }
    // How many times the program asked to end.
    int EndRequests() const { return endRequests_; }

    // Picks nation, type and budget on the start-up window and presses New; returns the sheet
    // that opened, or null.
    Perso* New(int nation, bool pc = true, int budget = 1);
    // The sheet on screen, if any.
    static Perso* OpenSheet();

private:
    ProgramFolder folder_;
    std::optional<Locations> places_;
    std::unique_ptr<corsavia::Session> editing_;
    std::unique_ptr<corsavia::HandOver> handover_;
    std::unique_ptr<ModalAnswerer> modals_;
    std::unique_ptr<MenuForm> menu_;
    int endRequests_ = 0;
};

// The fixture of a window test that runs the whole program: a fresh ProgramRun for every test
// function, and at its end no dialog that came unexpected or an answer that was never asked for.
class SessionTest : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<ProgramRun> session_;
    ModalAnswerer& Modals() { return session_->Modals(); }

private slots:
    void init();
    void cleanup();
};

// The control `name` under `root`; a test stops with a clear message when it is missing.
template <typename T>
T* Control(QWidget* root, const QString& name) {
    T* control = root->findChild<T*>(name);
    if (control == nullptr) qFatal("no control %s", qPrintable(name));
    return control;
}

// What a caption reads on screen: the mnemonic marker gone, a doubled ampersand shown once.
QString Shown(const QString& caption);

// Clicks a button as a user would; false (and no click) when it is disabled or hidden.
[[nodiscard]] bool Click(QPushButton* button);
// Types `text` into a widget key by key, letters beyond ASCII (an accent) included.
void TypeText(QWidget* widget, const QString& text);
// A key as a user presses it: to the widget with the focus in `window`, once it is the active
// window (a modal window that has just closed may leave none active).
void Type(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Clicks row `row` of a list; false when there is no such row.
[[nodiscard]] bool ClickRow(QListWidget* list, int row);
// Clicks, then double-clicks the one row whose text is `text`; false when there is not one.
[[nodiscard]] bool DoubleClickRow(QListWidget* list, const QString& text);
// Clicks a check box on its square, where a user clicks.
void ClickBox(QCheckBox* box);
// The row whose trimmed text ends with `name` (list rows start with markers or ranks), or -1.
int RowNamed(const QListWidget* list, const QString& name);
int SelectedRowOf(const QListWidget* list);
// The rows of a list as it shows them, whatever holds them (a list widget or a model).
QStringList Rows(const QAbstractItemView* list);

// Is the points label showing red? (Otherwise it shows the button face of the sheet.)
bool PointsRed(QWidget* sheet);
bool PointsOnButtonFace(QWidget* sheet);

}  // namespace corsavia::testing
