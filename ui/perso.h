#pragma once
// The character sheet: the window that hosts the regions of the character (ui/sheet_frames.h)
// and every editing command. It is a thin driver of the editing session (session/session.h): a
// click turns what is selected into an Action, the session plays it, the sheet keeps the
// selection the session says the click leaves, and the one Refresh redraws every region, the
// texts, the points and the commands from the character. A click that changed the character
// writes its unsaved copy. The sheet is built afresh each time it opens (after New or a load,
// which start a fresh history) and is discarded when it closes; the session lives on.
//
// The name, player, nationality and arcane boxes show the character's texts; typing in them
// changes the character but is no step (the boxes keep their own undo while one has the focus);
// the copy gets the typed text a moment after the typing stops.

#include <string>

#include <memory>
#include <functional>
#include <optional>

#include <QDialog>

#include "files/sheet_content.h"
#include "session/session.h"
#include "ui/app.h"

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QTimer;

namespace corsavia {

class AdvantageFrame;
class MagieFrame;
class MiscFrame;
class SchoolFrame;
class SkillFrame;
class TraitsPanel;
class RecoveryCopy;
class UnsavedCopy;

class Perso final : public QDialog {
    Q_OBJECT
public:
    explicit Perso(const AppContext& context, QWidget* parent = nullptr);
    ~Perso() override;

    // A recovered character: the sheet carries its copy on until it is saved.
    void CarryOn(std::unique_ptr<RecoveryCopy> copy);
    // This sheet's unsaved copy; none when the program keeps no copies (tests of one window).
    UnsavedCopy* Unsaved() const { return unsaved_.get(); }

    QLineEdit* NameText() const;
    QLineEdit* PlayerText() const { return playerText_; }
    QLineEdit* NationalityText() const { return nationalityText_; }
    QLineEdit* ArcaneText() const { return arcaneText_; }
    // The school frame's hidden sorted list. It stays empty: the text export sorts its own lines.
    QListWidget* Outputlist() const;

    // Redraws everything from the character, keeping the selections; running it twice changes
    // nothing the second time.
    void Refresh();
    const History& Steps() const { return session_.Steps(); }

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildIdentity();
    void Connect();
    void LayOut();
    void Open();

    void ShowPoints(const PointsDisplay& display);
    void ShowTexts();
    void ShowHistory();
    // The tooltips of Buy, Drop, "+" and "-" in every frame: what the click costs or gives back.
    void ShowPrices();
    // Puts what the last click left selected into its frame, and the focus where it belongs.
    void ShowSelection(const Selection& selected, bool changed);
    // The focus into the frame of `where`: its Buy or Drop as the focus says, or its list (for
    // the traits, the trait's "+"; for the dialogs, their button).
    void Focus(const Selection& where);
    void TextTyped(TextField field, const QString& typed);

    // Every editing command: plays `action` on the session with this sheet answering, then
    // Played. Nothing when the action cannot be made (no row selected).
    void Play(const std::optional<Action>& action);
    // After a click, a dialog's click, an undo or a redo: the unsaved copy when the character
    // changed, then the one redraw.
    void Played(const PlayResult& result);
    void KeepUnsavedCopy();
    void ReportUnsavedFailure(const QString& why);
    // Plays the dialogs' clicks through this sheet.
    PlayClick DialogPlay();

    void UndoClick();
    void RedoClick();
    // Plays Undo or Redo (`step`) and keeps the keyboard in the frame of the step (`where`).
    void StepThroughHistory(const std::optional<Selection>& where, const std::function<bool()>& step);

    // What the selection of a frame asks for, or none when it is incomplete.
    std::optional<Action> SkillAction(StepKind kind) const;
    std::optional<Action> KnackAction(StepKind kind) const;
    std::optional<Action> AdvantageAction(StepKind kind) const;
    std::optional<Action> SchoolAction(StepKind kind) const;
    std::optional<Action> SorceryAction(StepKind kind) const;

    void ArcanesClick();
    void LanguesClick();
    void AideClick();
    void SaveClick();
    // Ctrl+S: over the file the character came from or was last saved to (its backup kept), with
    // no question.
    void SaveInPlace();
    void SaveTo(std::string path);
    void ExportClick();
    // What Save and Export share: the refusal of a negative balance and the chooser on the
    // working folder with the character's name proposed. The chosen path, also left in
    // CurrentFile, or the empty text.
    QString ChooseFileToWrite(const QString& folder, const QString& extension, const QString& caption);
    // The printed sheet and the JSON, from the sheet as it stands; none refuses a negative balance.
    SheetContent Describe() const;
    // Over the sheet, or over the viewer that shows its export.
    void PrintFrom(QWidget* window);
    void PdfFrom(QWidget* window);
    void PrintClick();
    void PdfClick();
    void ExportJsonClick();

    AppContext context_;
    corsavia::Session& session_;
    // What the last click left selected, shown by the next Refresh, and whether it changed the
    // character.
    std::optional<Selection> selected_;
    bool selectedChanged_ = false;
    // The copy of this sheet's character, and the pause after typing before it is written.
    std::unique_ptr<UnsavedCopy> unsaved_;
    QTimer* textPause_ = nullptr;
    bool unsavedFailureShown_ = false;

    TraitsPanel* traits_ = nullptr;
    SchoolFrame* schools_ = nullptr;
    MagieFrame* magie_ = nullptr;
    SkillFrame* skills_ = nullptr;
    MiscFrame* misc_ = nullptr;
    AdvantageFrame* advantages_ = nullptr;

    // Identity and points.
    QLabel* label2_ = nullptr;
    QLineEdit* playerText_ = nullptr;
    QLabel* label1_ = nullptr;
    QLineEdit* nationalityText_ = nullptr;
    QLabel* label3_ = nullptr;
    QLineEdit* arcaneText_ = nullptr;
    QLabel* caractPointLabel_ = nullptr;
    QLabel* caracPointShow_ = nullptr;
    QPushButton* undo_ = nullptr;
    QPushButton* redo_ = nullptr;
    QPushButton* export_ = nullptr;
    QPushButton* aide_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* exit_ = nullptr;
    QPushButton* printSheet_ = nullptr;
    QPushButton* pdfSheet_ = nullptr;
    QPushButton* exportJson_ = nullptr;
    QScrollArea* sheetArea_ = nullptr;

    // The commands, each shared by its button, its keys and its tooltip.
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
    QAction* saveAction_ = nullptr;
    QAction* saveInPlaceAction_ = nullptr;
    QAction* exportAction_ = nullptr;
    QAction* printAction_ = nullptr;
    QAction* pdfAction_ = nullptr;
    QAction* jsonAction_ = nullptr;
    QAction* helpAction_ = nullptr;
    QAction* quitAction_ = nullptr;
};

}  // namespace corsavia
