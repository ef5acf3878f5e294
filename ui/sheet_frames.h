#pragma once
// The regions of the character sheet, each a small widget that draws itself from the character
// (Refresh) and keeps what the user selected in it. Refresh is idempotent and sets only what
// differs from what is shown, so the sheet runs it after every click, after Undo and Redo as
// after a load. The sheet hosts the regions: it plays a click on the editing session when their
// buttons are clicked, tells a region what the session says the click left selected, and
// refreshes them all. What can be clicked comes from the rules' predicates.

#include <array>
#include <string>
#include <vector>

#include <QGroupBox>
#include <QString>
#include <QWidget>

#include "model/character_state.h"
#include "model/locations.h"
#include "ui/accessibility.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace corsavia {

// The rows a list shows, kept as the core made them, so that a refresh converts and sets only
// the rows that changed. A different number of rows fills the list afresh, with no selection.
class ShownRows {
public:
    // Each row is also given the name and state a screen reader speaks, read from its format.
    explicit ShownRows(RowFormat format) : format_(format) {}
    void Show(QListWidget* list, const std::vector<std::string>& rows);
    void Forget() { rows_.clear(); }

private:
    RowFormat format_;
    std::vector<std::string> rows_;
};

// Top left: the name box, the five traits with their "+" and "-", and the nation's picture.
class TraitsPanel final : public QWidget {
public:
    TraitsPanel(const CharacterState& state, QWidget* parent);
    void Refresh();
    void ShowNationPicture(const Locations& places);

    QLabel* NameLabel() const { return nameLabel_; }
    QLineEdit* NameText() const { return nameText_; }
    QPushButton* CarPlus(int trait) const { return carPlus_[trait]; }
    QPushButton* CarMoin(int trait) const { return carMoin_[trait]; }

private:
    // What the trait buttons say: the value against its range, and a step refused.
    void SpeakTraits();

    const CharacterState& state_;
    // The trait button pressed where its step cannot go: its refusal is said at the next refresh.
    QPushButton* refused_ = nullptr;
    QLabel* nameLabel_;
    QLineEdit* nameText_;
    std::array<QLabel*, kTraitCount> caract_{};
    std::array<QLineEdit*, kTraitCount> caracVal_{};
    std::array<QPushButton*, kTraitCount> carPlus_{};
    std::array<QPushButton*, kTraitCount> carMoin_{};
    QLabel* imageNat_;
};

// "Swordman School": the schools, the knacks of the school last chosen, "+", "-", Buy and Drop.
class SchoolFrame final : public QGroupBox {
public:
    SchoolFrame(const CharacterState& state, QWidget* parent);
    void Refresh();

    int SelectedSchool() const;
    int SelectedKnack() const;
    // After a purchase: the school selected, its knacks shown with the last one selected, as the
    // purchase raised them one after the other.
    void ShowBought(int school);
    // After a drop: no school selected, the dropped one's knacks still shown with the same knack
    // selected, and Buy left enabled (it does nothing until a school is chosen).
    void ShowDropped(int school);

    QListWidget* SSList() const { return ssList_; }
    QListWidget* SSKlist() const { return ssKlist_; }
    QPushButton* SSplus() const { return ssPlus_; }
    QPushButton* SSmoins() const { return ssMoins_; }
    QPushButton* SSBuy() const { return ssBuy_; }
    QPushButton* SSDrop() const { return ssDrop_; }
    QListWidget* Outputlist() const { return outputlist_; }

private:
    void SchoolChosen();

    const CharacterState& state_;
    QListWidget* ssList_;
    QListWidget* ssKlist_;
    QPushButton* ssPlus_;
    QPushButton* ssMoins_;
    QPushButton* ssBuy_;
    QPushButton* ssDrop_;
    QListWidget* outputlist_;
    ShownRows schools_{RowFormat::Marked};
    ShownRows knacks_{RowFormat::SchoolKnack};
    // The school whose knacks SSKlist shows: after a drop it stays listed with no school selected.
    int shownSchool_ = -1;
};

// "Magie": the three blood options, Buy and Drop.
class MagieFrame final : public QGroupBox {
public:
    MagieFrame(const CharacterState& state, QWidget* parent);
    void Refresh();

    // The option chosen, or -1.
    int ChosenBlood() const;
    // After a drop: no option chosen.
    void ClearChoice();

    QRadioButton* MagieOption(int blood) const { return magieOption_[blood]; }
    QPushButton* MagieAchat() const { return magieAchat_; }
    QPushButton* MagieRejet() const { return magieRejet_; }

private:
    const CharacterState& state_;
    QButtonGroup* magieGroup_;
    std::array<QRadioButton*, 3> magieOption_{};
    QPushButton* magieAchat_;
    QPushButton* magieRejet_;
    bool refreshing_ = false;
};

// "Skills & Knack": the skills, the knacks of the skill selected, "+", "-", Buy and Drop.
class SkillFrame final : public QGroupBox {
public:
    SkillFrame(const CharacterState& state, QWidget* parent);
    void Refresh();

    int SelectedSkill() const;
    int SelectedKnack() const;
    // Selects a skill as a click on its row does, knack list filled afresh: after Buy and Drop,
    // and for the school purchase, which buys or drops its skills through this list.
    void SelectSkill(int skill);

    QListWidget* SkillLst() const { return skillLst_; }
    QListWidget* Knacklst() const { return knacklst_; }
    QPushButton* SkillPlus() const { return skillPlus_; }
    QPushButton* SkillMoins() const { return skillMoins_; }
    QPushButton* SkillBuy() const { return skillBuy_; }
    QPushButton* SkillDrop() const { return skillDrop_; }

private:
    const CharacterState& state_;
    QListWidget* skillLst_;
    QListWidget* knacklst_;
    QPushButton* skillPlus_;
    QPushButton* skillMoins_;
    QPushButton* skillBuy_;
    QPushButton* skillDrop_;
    ShownRows skills_{RowFormat::Marked};
    ShownRows knacks_{RowFormat::Knack};
    int knacksOf_ = -1;
};

// "Misc.": the Language and Arcanes dialogs, and a button that does nothing.
class MiscFrame final : public QGroupBox {
public:
    explicit MiscFrame(QWidget* parent);

    QPushButton* Langues() const { return langues_; }
    QPushButton* Arcanes() const { return arcanes_; }
    QPushButton* Command1() const { return command1_; }

private:
    QPushButton* langues_;
    QPushButton* arcanes_;
    QPushButton* command1_;
};

// "Advantage": the advantages, the options of the one selected, Buy and Drop.
class AdvantageFrame final : public QGroupBox {
public:
    AdvantageFrame(const CharacterState& state, QWidget* parent);
    void Refresh();

    int SelectedAdvantage() const;
    int SelectedOption() const;
    // After Buy and Drop: the option stays selected when it ends bought, otherwise none is.
    void SelectOption(int option);

    QListWidget* AdvanLst() const { return advanLst_; }
    QListWidget* AdvanSubLst() const { return advanSubLst_; }
    QPushButton* AvantageBuy() const { return avantageBuy_; }
    QPushButton* AvantageDrop() const { return avantageDrop_; }

private:
    const CharacterState& state_;
    QListWidget* advanLst_;
    QListWidget* advanSubLst_;
    QPushButton* avantageBuy_;
    QPushButton* avantageDrop_;
    ShownRows advantages_{RowFormat::Plain};
    ShownRows options_{RowFormat::Option};
    int optionsOf_ = -1;
};

}  // namespace corsavia
