#pragma once
// The character sheet: the window that hosts the regions of the character (ui/sheet_frames.h)
// and every editing command. A click runs one rule operation on the character and then the one
// Refresh, which redraws every region, the texts, the points and the Undo and Redo buttons from
// the character. An action after which the character differs from before it is a step: the
// sheet keeps it in its history (Undo, Redo) and writes the character's unsaved copy. The sheet
// is built afresh from the character each time it opens (after New or a load, which start a
// fresh history) and is discarded when it closes; the character lives on.
//
// The name, player and arcane boxes show the character's texts; typing in them changes the
// character but is no step (the boxes keep their own undo while one has the focus); the copy
// gets the typed text a moment after the typing stops.

#include <memory>
#include <string>

#include <QDialog>

#include "files/sheet_content.h"
#include "model/character.h"
#include "model/history.h"
#include "ui/app.h"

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
    // The four boxes as the core keeps texts (Windows-1252).
    SheetTexts Texts() const;

    // The school frame's hidden sorted list. It stays empty: the text export sorts its own lines.
    QListWidget* Outputlist() const;

    // Redraws everything from the character, keeping the selections; running it twice changes
    // nothing the second time.
    void Refresh();
    const History& Steps() const { return history_; }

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
    // The character as the last step, undo or redo left it; the boxes' typing goes into both.
    void TextTyped(std::string Character::*text, const QString& typed);
    // After an action: a step when the character changed (recorded, and the unsaved copy
    // written), then the redraw.
    void Settle(const std::string& step);
    void WriteUnsavedCopy();
    void ReportUnsavedFailure(const QString& why);

    void UndoClick();
    void RedoClick();

    void SkillBuyClick();
    void SkillDropClick();
    void KnackClick(bool raise);
    void AvantageBuyClick();
    void AvantageDropClick();
    void SSBuyClick();
    void SSDropClick();
    void SSplusClick();
    void MagieAchatClick();
    void MagieRejetClick();

    void ArcanesClick();
    void LanguesClick();
    void AideClick();
    void SaveClick();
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
    Character& character_;
    CharacterState& state_;
    // The character after the last step, undo or redo: what the next step starts from.
    Character settled_;
    History history_;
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
    // The budget the character opened with: New's, or for a loaded one what it held plus what was
    // left; what the points display's tooltip accounts for.
    int budget_ = 0;
};

}  // namespace corsavia
