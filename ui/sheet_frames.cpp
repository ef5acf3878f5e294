/*
 * Builds the sheet's regions and keeps them in step with the character, which is read through
 * state_ and never changed here. A constructor makes the widgets and wires the selection signals;
 * after that, choosing a row or an option leads to the region's Refresh. A Refresh with two lists
 * works in a fixed order, first the main rows, then the dependent rows, last the buttons, since
 * each stage relies on the one before. ShownRows rewrites just what differs so that selections
 * survive, while shownSchool_, knacksOf_ and optionsOf_ record whose rows the dependent list
 * holds.
 */
#include "ui/sheet_frames.h"

#include <algorithm>

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "model/catalogues.h"
#include "rules/rules.h"
#include "ui/app.h"
#include "ui/controls.h"

namespace corsavia {

namespace {

// Widths of the list rows, in characters: marker and name fields at their fixed widths.
constexpr int kSkillRowWidth = 4 + 20;
constexpr int kKnackRowWidth = 2 + 2 + 1 + 3 + 31;
constexpr int kSchoolRowWidth = 4 + 30;
constexpr int kSchoolKnackRowWidth = 2 + 1 + 31;
constexpr int kAdvantageRowWidth = 25;
constexpr int kOptionRowWidth = 2 + 5 + 50;
// The school and skill frames stand one above the other with their lists in the same columns.
constexpr int kLeftListWidth = std::max(kSchoolRowWidth, kSkillRowWidth);
// The rows come to 24 characters for a skill, 39 for a knack, and 34 for both a school and a
// school knack. The left lists are therefore max(34, 24) = 34 wide and the right ones max(34, 39)
// = 39.
constexpr int kRightListWidth = std::max(kSchoolKnackRowWidth, kKnackRowWidth);

constexpr QSize kNationPictureBox(128, 160);

// The position in this array is also the button's id in magieGroup_ and the value MagieBlood is
// matched with, so the order cannot change alone.
const std::array<const char*, 3> kMagieCaptions = {"Full Blooded 40 pts", "Mixed Blood  40 pts",
                                                   "Half Blood    20 pts"};

// The skill and school rows begin with their bought marker, "( ) " or "(¤) ".
constexpr int kMarkerWidth = 4;

QPushButton* MakeSmallButton(const QString& caption, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFixedWidth(30);
    return button;
}

QListWidget* SetUpList(QListWidget* list, const char* name, const QString& spoken, int columns, int rows) {
    list->setObjectName(QLatin1String(name));
    list->setAccessibleName(spoken);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    SizeListForRows(list, columns, rows);
    return list;
}

QListWidget* MakeList(const char* name, const QString& spoken, int columns, int rows, QWidget* parent) {
    return SetUpList(new RowList(parent), name, spoken, columns, rows);
}

QListWidget* MakeMarkedList(const char* name, const QString& spoken, int columns, int rows, QWidget* parent) {
    return SetUpList(new MarkedList(kMarkerWidth, parent), name, spoken, columns, rows);
}

// "+" and "-" side by side, Buy and Drop below them.
QVBoxLayout* PlusMinusBuyDrop(QPushButton* plus, QPushButton* minus, QPushButton* buy, QPushButton* drop) {
    auto* plusMinus = new QHBoxLayout;
    plusMinus->setSpacing(4);
    plusMinus->addWidget(plus);
    plusMinus->addWidget(minus);
    plusMinus->addStretch();
    auto* buttons = new QVBoxLayout;
    buttons->addLayout(plusMinus);
    buttons->addWidget(buy);
    buttons->addWidget(drop);
    buttons->addStretch();
    return buttons;
}

// A list's rows from the first index to `upper`, never past the table's capacity.
template <typename Row>
std::vector<std::string> RowsUpTo(int upper, int capacity, Row row) {
    std::vector<std::string> rows;
    // `upper` is the last index, not a count: 4 gives the five rows 0 to 4, and -1 gives none. An
    // upper of 40 against a capacity of 30 is cut to 29, so `row` is never asked for an index past
    // the table.
    const int last = std::min(upper, capacity - 1);
    for (int i = 0; i <= last; ++i) rows.push_back(row(i));
    return rows;
}

}  // namespace

// Brings the list to `rows` while touching as little as it can. rows_ holds the text last written:
// an equal number of rows leads to a row by row comparison that keeps the selection, a different
// number to a rebuild that loses it. A caller that acts on the selection has to read it after this
// call.
void ShownRows::Show(QListWidget* list, const std::vector<std::string>& rows) {
    // Refreshing must not count as the user choosing a row.
    const QSignalBlocker blocker(list);
    // The list's own count is compared too, because item() below returns null for a row the list
    // does not have.
    if (rows.size() != rows_.size() || static_cast<int>(rows.size()) != list->count()) {
        list->clear();
        for (const std::string& row : rows) {
            const QString text = FromCp1252(row);
            auto* item = new QListWidgetItem(text);
            SetSpokenRow(item, SpeakRow(format_, text));
            list->addItem(item);
        }
        rows_ = rows;
        return;
    }
    // A row that changes repaints alone while it keeps its width (RowList).
    bool resized = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] == rows_[i]) continue;
        QListWidgetItem* item = list->item(static_cast<int>(i));
        const QString text = FromCp1252(rows[i]);
        // The rows hold one byte per character, so unequal sizes mean unequal widths: a marker
        // going from "( ) " to "(¤) " stays at four bytes and needs no new layout.
        resized = resized || rows[i].size() != rows_[i].size();
        item->setText(text);
        SetSpokenRow(item, SpeakRow(format_, text));
        rows_[i] = rows[i];
    }
    if (resized) list->doItemsLayout();
}

// ---- Traits ----------------------------------------------------------------------------------

TraitsPanel::TraitsPanel(const CharacterState& state, QWidget* parent) : QWidget(parent), state_(state) {
    nameLabel_ = MakeBoldLabel(QStringLiteral("Name"), QStringLiteral("Name"), this);
    nameText_ = new QLineEdit(this);
    nameText_->setObjectName(QStringLiteral("NameText"));
    nameLabel_->setBuddy(nameText_);

    auto* traits = new QGridLayout(this);
    traits->setContentsMargins(0, 0, 0, 0);
    traits->setHorizontalSpacing(6);
    traits->setVerticalSpacing(3);
    traits->addWidget(nameLabel_, 0, 0);
    traits->addWidget(nameText_, 0, 1, 1, 4);
    for (int i = 0; i < kTraitCount; ++i) {
        const QString trait = QLatin1String(kTraitNames[i]);
        caract_[i] = MakeBoldLabel(trait, ArrayName("Caract", i), this);
        caracVal_[i] = new QLineEdit(this);
        caracVal_[i]->setObjectName(ArrayName("CaracVal", i));
        caracVal_[i]->setAccessibleName(trait);
        LookReadOnly(caracVal_[i]);
        caracVal_[i]->setFocusPolicy(Qt::NoFocus);
        caracVal_[i]->setAlignment(Qt::AlignCenter);
        caracVal_[i]->setFixedWidth(40);
        caract_[i]->setBuddy(caracVal_[i]);
        carPlus_[i] = MakeSmallButton(QStringLiteral("+"), ArrayName("CarPlus", i), this);
        carMoin_[i] = MakeSmallButton(QStringLiteral("-"), ArrayName("CarMoin", i), this);
        carPlus_[i]->setAccessibleName(QStringLiteral("Raise ") + trait);
        carMoin_[i]->setAccessibleName(QStringLiteral("Lower ") + trait);
        // Pressed where the step cannot go, the button does nothing; the screen reader says so.
        // (Connected before the sheet's own handler, so it sees the value the press starts from.)
        connect(carPlus_[i], &QPushButton::clicked, this,
                [this, i] { refused_ = state_.CaracValue[i] >= state_.CaracMax[i] ? carPlus_[i] : nullptr; });
        // The same check at the lower end: a trait at 2 with a minimum of 2 marks its "-" as
        // refused, one at 3 clears the mark.
        connect(carMoin_[i], &QPushButton::clicked, this,
                [this, i] { refused_ = state_.CaracValue[i] <= state_.CaracMin[i] ? carMoin_[i] : nullptr; });
        traits->addWidget(caract_[i], i + 1, 0);
        traits->addWidget(caracVal_[i], i + 1, 1);
        traits->addWidget(carPlus_[i], i + 1, 2);
        traits->addWidget(carMoin_[i], i + 1, 3);
    }

    imageNat_ = new QLabel(this);
    imageNat_->setObjectName(QStringLiteral("ImageNat"));
    imageNat_->setFixedSize(kNationPictureBox);
    imageNat_->setAlignment(Qt::AlignCenter);
    // The picture spans the name row, the trait rows and the stretching row below them, which can
    // take up its extra height. Column 4 takes the spare width and keeps the picture at the right
    // edge.
    traits->addWidget(imageNat_, 0, 5, kTraitCount + 2, 1, Qt::AlignRight | Qt::AlignTop);
    traits->setColumnStretch(4, 1);
    traits->setRowStretch(kTraitCount + 1, 1);
}

void TraitsPanel::Refresh() {
    for (int i = 0; i < kTraitCount; ++i) {
        const QString value = QString::number(state_.CaracValue[i]);
        if (caracVal_[i]->text() != value) caracVal_[i]->setText(value);
    }
    SpeakTraits();
}

// Gives each button its ordinary spoken state or, for the one held in refused_, the refusal of the
// press that just happened. With a trait at its maximum, a press on "+" sets refused_, and this
// pass announces the refusal there while the other buttons get their state. The mark is cleared at
// the end, so a later refresh does not repeat it.
void TraitsPanel::SpeakTraits() {
    for (int i = 0; i < kTraitCount; ++i) {
        const int value = state_.CaracValue[i];
        const int lowest = state_.CaracMin[i];
        const int highest = state_.CaracMax[i];
        const QString trait = QLatin1String(kTraitNames[i]);
        for (const bool raise : {true, false}) {
            QPushButton* button = raise ? carPlus_[i] : carMoin_[i];
            if (button == refused_) {
                Announce(button, TraitRefusal(raise, trait, value));
            } else {
                SetSpokenState(button, TraitButtonState(raise, value, lowest, highest));
            }
        }
    }
    refused_ = nullptr;
}

// Has to be called again when the nation changes, as Refresh leaves the picture alone.
void TraitsPanel::ShowNationPicture(const Locations& places) {
    std::string bytes;
    std::string ignored;
    QPixmap picture;
    // NationTab is read only for an index in range; outside it the name stays empty and the spoken
    // text falls back to "Nation picture".
    const QString nation = state_.NationIndex >= 0 && state_.NationIndex < kNationCount
                               ? FromCp1252(state_.NationTab[state_.NationIndex].Name.Trimmed())
                               : QString();
    imageNat_->setAccessibleName(nation.isEmpty() ? QStringLiteral("Nation picture")
                                                  : QStringLiteral("Picture of ") + nation);
    // Without its picture the sheet still works; the box simply stays empty.
    if (!ReadNationPicture(places, state_.NationIndex, bytes, ignored) ||
        !picture.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<uint>(bytes.size()))) {
        imageNat_->clear();
        return;
    }
    // Fits the picture inside the box without distortion: one of 256 by 256 becomes 128 by 128,
    // and the label centres it in the 128 by 160.
    imageNat_->setPixmap(picture.scaled(kNationPictureBox, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// ---- Schools ---------------------------------------------------------------------------------

SchoolFrame::SchoolFrame(const CharacterState& state, QWidget* parent)
    : QGroupBox(QStringLiteral("Swordman School"), parent), state_(state) {
    setObjectName(QStringLiteral("Frame1"));
    ssList_ = MakeMarkedList("SSList", QStringLiteral("Swordsman schools"), kLeftListWidth, 5, this);
    ssKlist_ = MakeList("SSKlist", QStringLiteral("School knacks"), kRightListWidth, 5, this);
    ssPlus_ = MakeSmallButton(QStringLiteral("+"), QStringLiteral("SSplus"), this);
    ssMoins_ = MakeSmallButton(QStringLiteral("-"), QStringLiteral("SSmoins"), this);
    ssPlus_->setAccessibleName(QStringLiteral("Raise school knack"));
    ssMoins_->setAccessibleName(QStringLiteral("Lower school knack"));
    ssBuy_ = MakeButton(QStringLiteral("Bu&y"), "SSBuy", this);
    ssDrop_ = MakeButton(QStringLiteral("Dr&op"), "SSDrop", this);
    // The hidden sorted list of the school frame. It stays empty: the text export sorts its own lines.
    outputlist_ = new QListWidget(this);
    outputlist_->setObjectName(QStringLiteral("Outputlist"));
    outputlist_->setSortingEnabled(true);
    HideFromScreenReader(outputlist_);

    connect(ssList_, &QListWidget::itemSelectionChanged, this, &SchoolFrame::SchoolChosen);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(ssList_, 1);
    layout->addWidget(ssKlist_, 1);
    layout->addLayout(PlusMinusBuyDrop(ssPlus_, ssMoins_, ssBuy_, ssDrop_));
    Refresh();
}

int SchoolFrame::SelectedSchool() const { return SelectedRow(ssList_); }
int SchoolFrame::SelectedKnack() const { return SelectedRow(ssKlist_); }

// Losing the selection is ignored, so the knacks of shownSchool_ stay listed with no school
// selected. For another school the old rows are forgotten first, otherwise the row by row update
// would carry the selected knack over from one school to the next; choosing the same school again
// keeps it.
void SchoolFrame::SchoolChosen() {
    const int s = SelectedSchool();
    if (s < 0) return;
    if (s != shownSchool_) knacks_.Forget();
    shownSchool_ = s;
    Refresh();
}

// Leaves the bought school selected with its last knack. The school is selected before Refresh,
// since the buttons are enabled from the selection, and the knack after it, once the rows exist
// and the rebuild can no longer drop the selection.
void SchoolFrame::ShowBought(int school) {
    SelectRowQuietly(ssList_, school);
    knacks_.Forget();
    shownSchool_ = school;
    Refresh();
    SelectRowQuietly(ssKlist_, kSchoolKnackSlots - 1);
}

// Leaves no school selected but the dropped school's knacks on show, with the same knack row
// selected. The row is noted first because Refresh rebuilds the list when another school was
// shown: if row 2 was selected, row 2 is selected again afterwards.
void SchoolFrame::ShowDropped(int school) {
    const int knack = SelectedKnack();
    {
        const QSignalBlocker blocker(ssList_);
        ssList_->clearSelection();
    }
    if (school != shownSchool_) knacks_.Forget();
    shownSchool_ = school;
    Refresh();
    SelectRowQuietly(ssKlist_, knack);
}

void SchoolFrame::Refresh() {
    schools_.Show(ssList_, RowsUpTo(state_.SchoolUpper, kSchoolCapacity, [&](int s) { return SchoolRow(state_, s); }));
    std::vector<std::string> knacks;
    // shownSchool_, not the selection, decides whose knacks are listed; while it is negative the
    // list is empty.
    if (shownSchool_ >= 0) {
        for (int j = 0; j < kSchoolKnackSlots; ++j) knacks.push_back(SchoolKnackRow(state_, shownSchool_, j));
    }
    knacks_.Show(ssKlist_, knacks);
    const int s = SelectedSchool();
    // After a drop no school is selected, and the dropped one's knacks stay listed: Buy stays
    // enabled as it was for it (it does nothing until a school is chosen).
    ssBuy_->setEnabled(CanBuySchool(state_, s >= 0 ? s : shownSchool_));
    ssDrop_->setEnabled(s >= 0 && CanDropSchool(state_, s));
}

// ---- Sorcery ---------------------------------------------------------------------------------

MagieFrame::MagieFrame(const CharacterState& state, QWidget* parent)
    : QGroupBox(QStringLiteral("Magie"), parent), state_(state) {
    setObjectName(QStringLiteral("MagieFrame"));
    magieGroup_ = new QButtonGroup(this);
    auto* layout = new QVBoxLayout(this);
    for (int k = 0; k < 3; ++k) {
        magieOption_[k] = new QRadioButton(QLatin1String(kMagieCaptions[k]), this);
        magieOption_[k]->setObjectName(ArrayName("MagieOption", k));
        // The captions line up their prices with blanks.
        magieOption_[k]->setFont(FixedFont());
        magieGroup_->addButton(magieOption_[k], k);
        layout->addWidget(magieOption_[k]);
    }
    // Buy has no shortcut letter here: B, Y and U go to the Buy buttons of the skill, school and
    // advantage frames.
    magieAchat_ = MakeButton(QStringLiteral("Buy"), "MagieAchat", this);
    magieRejet_ = MakeButton(QStringLiteral("Dro&p"), "MagieRejet", this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(magieAchat_);
    buttons->addWidget(magieRejet_);
    layout->addLayout(buttons);
    layout->addStretch();
    // Bought sorcery cannot change blood without a drop: a click on another option brings the
    // bought one back.
    // Toggled, not clicked: the arrow keys and a screen reader's Toggle choose an option as a
    // click does.
    connect(magieGroup_, &QButtonGroup::idToggled, this, [this] { Refresh(); });
    Refresh();
}

// checkedId gives -1 while no option is checked, which Refresh tests for before enabling Buy.
int MagieFrame::ChosenBlood() const { return magieGroup_->checkedId(); }

// Unchecking an option toggles it and so runs Refresh, which checks the bought option again while
// the character still has sorcery. The choice therefore clears only when this is called after the
// drop.
void MagieFrame::ClearChoice() {
    // An exclusive group never lets its last checked button go.
    magieGroup_->setExclusive(false);
    for (QRadioButton* option : magieOption_) option->setChecked(false);
    // Back to exclusive, or two kinds of blood could be checked together.
    magieGroup_->setExclusive(true);
}

void MagieFrame::Refresh() {
    // Checking the bought option toggles the others, which ask for this refresh again.
    if (refreshing_) return;
    // Held until the buttons are set, so the nested calls return at once and the outer one
    // finishes with the final choice.
    refreshing_ = true;
    const bool bought = CanDropSorcery(state_);
    // The bought blood wins over the choice: with MagieBlood 1, choosing option 2 ends with option
    // 1 checked again. The range is tested because MagieBlood indexes the three options.
    if (bought && state_.MagieBlood >= 0 && state_.MagieBlood < 3 && !magieOption_[state_.MagieBlood]->isChecked()) {
        magieOption_[state_.MagieBlood]->setChecked(true);
    }
    magieAchat_->setEnabled(ChosenBlood() >= 0 && CanBuySorcery(state_));
    magieRejet_->setEnabled(bought);
    refreshing_ = false;
}

// ---- Skills and knacks -----------------------------------------------------------------------

SkillFrame::SkillFrame(const CharacterState& state, QWidget* parent)
    : QGroupBox(QStringLiteral("Skills && Knack"), parent), state_(state) {
    setObjectName(QStringLiteral("Skillframe"));
    skillLst_ = MakeMarkedList("SkillLst", QStringLiteral("Skills"), kLeftListWidth, 7, this);
    knacklst_ = MakeList("Knacklst", QStringLiteral("Knacks"), kRightListWidth, 7, this);
    skillPlus_ = MakeSmallButton(QStringLiteral("+"), QStringLiteral("SkillPlus"), this);
    skillMoins_ = MakeSmallButton(QStringLiteral("-"), QStringLiteral("SkillMoins"), this);
    skillPlus_->setAccessibleName(QStringLiteral("Raise knack"));
    skillMoins_->setAccessibleName(QStringLiteral("Lower knack"));
    skillBuy_ = MakeButton(QStringLiteral("&Buy"), "SkillBuy", this);
    skillDrop_ = MakeButton(QStringLiteral("&Drop"), "SkillDrop", this);

    // An empty selection is passed over, so clearing it leaves the knacks listed until a Refresh
    // from elsewhere empties them.
    connect(skillLst_, &QListWidget::itemSelectionChanged, this, [this] {
        if (SelectedSkill() >= 0) Refresh();
    });

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(skillLst_, 1);
    layout->addWidget(knacklst_, 1);
    layout->addLayout(PlusMinusBuyDrop(skillPlus_, skillMoins_, skillBuy_, skillDrop_));
    Refresh();
}

int SkillFrame::SelectedSkill() const { return SelectedRow(skillLst_); }
int SkillFrame::SelectedKnack() const { return SelectedRow(knacklst_); }

void SkillFrame::SelectSkill(int skill) {
    if (skill < 0 || skill >= skillLst_->count()) return;
    SelectRowQuietly(skillLst_, skill);
    // As a click on the row: the knack list is filled afresh.
    knacksOf_ = -1;
    Refresh();
}

void SkillFrame::Refresh() {
    skills_.Show(skillLst_, RowsUpTo(state_.SkillUpper, kSkillCapacity, [&](int s) { return SkillRow(state_, s); }));
    // Read after the skill rows are shown, because a rebuild of them leaves no skill selected; the
    // knack list then follows the selection.
    const int s = SelectedSkill();
    // Another skill's knacks start with none selected.
    if (s != knacksOf_) knacks_.Forget();
    knacksOf_ = s;
    std::vector<std::string> knacks;
    // With no skill selected `knacks` stays empty and so does the list, unlike the school frame,
    // which keeps the last school's knacks.
    if (s >= 0) {
        knacks =
            RowsUpTo(state_.SkillTab[s].KnackUpper, kSkillSlotCapacity, [&](int j) { return KnackRow(state_, s, j); });
    }
    knacks_.Show(knacklst_, knacks);
    // The sign is tested first so that the rules are not asked about a negative row.
    skillBuy_->setEnabled(s >= 0 && CanBuySkill(state_, s));
    skillDrop_->setEnabled(s >= 0 && CanDropSkill(state_, s));
}

// ---- Misc. -----------------------------------------------------------------------------------

MiscFrame::MiscFrame(QWidget* parent) : QGroupBox(QStringLiteral("Misc."), parent) {
    // Shows nothing of the character and so has nothing to redraw.
    setObjectName(QStringLiteral("Frame2"));
    langues_ = MakeButton(QStringLiteral("&Language"), "Langues", this);
    arcanes_ = MakeButton(QStringLiteral("&Arcanes"), "Arcanes", this);
    command1_ = MakeButton(QStringLiteral("-----------"), "Command1", this);
    command1_->setEnabled(false);
    // Its caption is a row of dashes: the screen reader says what it is.
    command1_->setAccessibleName(QStringLiteral("Unused button"));
    command1_->setAccessibleDescription(QStringLiteral("does nothing"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(langues_);
    layout->addWidget(arcanes_);
    layout->addWidget(command1_);
    layout->addStretch();
}

// ---- Advantages ------------------------------------------------------------------------------

AdvantageFrame::AdvantageFrame(const CharacterState& state, QWidget* parent)
    : QGroupBox(QStringLiteral("Advantage"), parent), state_(state) {
    setObjectName(QStringLiteral("Advantageframe"));
    advanLst_ =
        MakeList("AdvanLst", QStringLiteral("Advantages"), std::max(kAdvantageRowWidth, kLeftListWidth), 5, this);
    advanSubLst_ = MakeList("AdvanSubLst", QStringLiteral("Advantage options"), kOptionRowWidth, 5, this);
    avantageBuy_ = MakeButton(QStringLiteral("B&uy"), "AvantageBuy", this);
    avantageDrop_ = MakeButton(QStringLiteral("D&rop"), "AvantageDrop", this);

    connect(advanLst_, &QListWidget::itemSelectionChanged, this, [this] { Refresh(); });
    connect(advanSubLst_, &QListWidget::itemSelectionChanged, this, [this] { Refresh(); });

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(avantageBuy_);
    buttons->addWidget(avantageDrop_);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(advanLst_);
    layout->addWidget(advanSubLst_, 1);
    layout->addLayout(buttons);
    Refresh();
}

int AdvantageFrame::SelectedAdvantage() const { return SelectedRow(advanLst_); }
int AdvantageFrame::SelectedOption() const { return SelectedRow(advanSubLst_); }

// Selects an option of the advantage already chosen, or none for a negative one. The old selection
// is cleared with signals blocked, so the frame does not refresh for the passing state without an
// option; the Refresh at the end sets the buttons.
void AdvantageFrame::SelectOption(int option) {
    {
        const QSignalBlocker blocker(advanSubLst_);
        advanSubLst_->clearSelection();
    }
    if (option >= 0) SelectRowQuietly(advanSubLst_, option);
    Refresh();
}

void AdvantageFrame::Refresh() {
    // The list row is the table index: every name at its full 25 characters.
    advantages_.Show(advanLst_, RowsUpTo(state_.AdvantageUpper, kAdvantageCapacity,
                                         [&](int a) { return state_.AdvantageTab[a].Name.Raw(); }));
    const int a = SelectedAdvantage();
    // Options belong to one advantage. Forgetting them on a change makes the new list start with
    // none selected, so Buy and Drop stay disabled until an option is chosen; with the same
    // advantage and the same number of options, the chosen one survives the redraw.
    if (a != optionsOf_) options_.Forget();
    optionsOf_ = a;
    std::vector<std::string> options;
    if (a >= 0) {
        options = RowsUpTo(state_.AdvantageTab[a].OptUpper, kOptionCapacity,
                           [&](int o) { return AdvantageOptionRow(state_, a, o); });
    }
    options_.Show(advanSubLst_, options);
    // Read after the options are shown: a row selected in the former list would be taken for an
    // option of the wrong advantage.
    const int o = SelectedOption();
    avantageBuy_->setEnabled(a >= 0 && o >= 0 && CanBuyAdvantage(state_, a, o));
    avantageDrop_->setEnabled(a >= 0 && o >= 0 && CanDropAdvantage(state_, a, o));
}

}  // namespace corsavia
