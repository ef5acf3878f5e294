#pragma once
// The character sheet: shows the whole character of the shared state and hosts every editing
// command. Each handler runs one rule operation on the state and then redraws the rows and
// buttons that operation changed; the points label follows the state through its points
// listener. The sheet is built afresh from the state each time it opens and is discarded when
// it closes; the state lives on.
//
// The name, player and arcane boxes are the only part of the character that lives here rather
// than in the state: Save and Export read them, the arcana dialog's choice is written into the
// arcane box, and Load fills them through the accessors once the sheet is open.

#include <array>

#include <QDialog>

#include "files/sheet_content.h"
#include "model/character_state.h"
#include "ui/app.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollArea;

namespace corsavia {

class Perso final : public QDialog {
    Q_OBJECT
public:
    explicit Perso(const AppContext& context, QWidget* parent = nullptr);

    QLineEdit* NameText() const { return nameText_; }
    QLineEdit* PlayerText() const { return playerText_; }
    QLineEdit* NationalityText() const { return nationalityText_; }
    QLineEdit* ArcaneText() const { return arcaneText_; }
    // The four boxes as the core keeps texts (Windows-1252).
    SheetTexts Texts() const;

    // The school frame's hidden sorted list. It stays empty: the text export sorts its own lines.
    QListWidget* Outputlist() const { return outputlist_; }

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildIdentity();
    void BuildSchoolFrame();
    void BuildMagieFrame();
    void BuildSkillFrame();
    void BuildMiscFrame();
    void BuildAdvantageFrame();
    void LayOut();
    void Open();

    void ShowPoints(const PointsDisplay& display);
    void ShowNationPicture();
    void ShowTrait(int trait);

    // Traits.
    void CarPlusClick(int trait);
    void CarMoinClick(int trait);

    // Skills and knack ranks.
    void FillSkillList();
    void SkillLstClick();
    void FillKnackList();
    void RedrawKnackRows();
    void SkillBuyClick();
    void SkillDropClick();
    void SkillPlusClick();
    void SkillMoinsClick();

    // Advantages.
    void AdvanLstClick();
    void AdvanSubLstClick();
    void AvantageBuyClick();
    void AvantageDropClick();

    // Schools.
    void FillSchoolList();
    void FillSchoolKnackList(int school);
    void SSListClick();
    void SSBuyClick();
    void SSDropClick();
    void SSplusClick();
    void ShowSchoolOutcome(int selectedSkill);

    // Sorcery.
    void MagieOptionClick(int blood);
    void MagieAchatClick();
    void MagieRejetClick();

    // The commands that run in dialogs of their own.
    void ArcanesClick();
    void LanguesClick();
    void AideClick();
    void SaveClick();
    void ExportClick();
    // The printed sheet and the JSON, from the sheet as it stands; none refuses a negative balance.
    SheetContent Describe() const;
    // Over the sheet, or over the viewer that shows its export.
    void PrintFrom(QWidget* window);
    void PdfFrom(QWidget* window);
    void PrintClick();
    void PdfClick();
    void ExportJsonClick();
    // What Save and Export share: the refusal of a negative balance and the chooser on the
    // working folder with the character's name proposed. The chosen path, also left in
    // CurrentFile, or the empty text.
    QString ChooseFileToWrite(const QString& folderName, const QString& extension, const QString& caption);

    AppContext context_;
    CharacterState& state_;
    // The school whose knacks SSKlist shows: after a drop it stays listed with no school selected.
    int shownSchool_ = -1;
    // Everything below, in a scroll area for screens smaller than the sheet.
    QScrollArea* sheetArea_ = nullptr;

    // Identity and traits.
    QLabel* nameLabel_ = nullptr;
    QLineEdit* nameText_ = nullptr;
    std::array<QLabel*, kTraitCount> caract_{};
    std::array<QLineEdit*, kTraitCount> caracVal_{};
    std::array<QPushButton*, kTraitCount> carPlus_{};
    std::array<QPushButton*, kTraitCount> carMoin_{};
    QLabel* imageNat_ = nullptr;

    // Identity and points.
    QLabel* label2_ = nullptr;
    QLineEdit* playerText_ = nullptr;
    QLabel* label1_ = nullptr;
    QLineEdit* nationalityText_ = nullptr;
    QLabel* label3_ = nullptr;
    QLineEdit* arcaneText_ = nullptr;
    QLabel* caractPointLabel_ = nullptr;
    QLabel* caracPointShow_ = nullptr;
    QPushButton* export_ = nullptr;
    QPushButton* aide_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* exit_ = nullptr;
    QPushButton* printSheet_ = nullptr;
    QPushButton* pdfSheet_ = nullptr;
    QPushButton* exportJson_ = nullptr;
    // The budget the character opened with: New's, or for a loaded one what it held plus what was
    // left; what the points display's tooltip accounts for.
    int budget_ = 0;

    // Swordsman schools.
    QWidget* frame1_ = nullptr;
    QListWidget* ssList_ = nullptr;
    QListWidget* ssKlist_ = nullptr;
    QPushButton* ssPlus_ = nullptr;
    QPushButton* ssMoins_ = nullptr;
    QPushButton* ssBuy_ = nullptr;
    QPushButton* ssDrop_ = nullptr;
    QListWidget* outputlist_ = nullptr;

    // Sorcery.
    QWidget* magieFrame_ = nullptr;
    QButtonGroup* magieGroup_ = nullptr;
    std::array<QRadioButton*, 3> magieOption_{};
    QPushButton* magieAchat_ = nullptr;
    QPushButton* magieRejet_ = nullptr;

    // Skills and knacks.
    QWidget* skillframe_ = nullptr;
    QListWidget* skillLst_ = nullptr;
    QListWidget* knacklst_ = nullptr;
    QPushButton* skillPlus_ = nullptr;
    QPushButton* skillMoins_ = nullptr;
    QPushButton* skillBuy_ = nullptr;
    QPushButton* skillDrop_ = nullptr;

    // Misc.
    QWidget* frame2_ = nullptr;
    QPushButton* langues_ = nullptr;
    QPushButton* arcanes_ = nullptr;
    QPushButton* command1_ = nullptr;

    // Advantages.
    QWidget* advantageframe_ = nullptr;
    QListWidget* advanLst_ = nullptr;
    QListWidget* advanSubLst_ = nullptr;
    QPushButton* avantageBuy_ = nullptr;
    QPushButton* avantageDrop_ = nullptr;
};

}  // namespace corsavia
