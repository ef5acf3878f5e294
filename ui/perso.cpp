#include "ui/perso.h"

#include <algorithm>

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolTip>
#include <QVBoxLayout>

#include "files/export_sheet.h"
#include "rules/breakdown.h"
#include "ui/points_label.h"
#include "ui/sheet_output.h"
#include "files/save_file.h"
#include "rules/rules.h"
#include "ui/arcane_form.h"
#include "ui/controls.h"
#include "ui/help_form.h"
#include "ui/langages_form.h"
#include "ui/load_file.h"
#include "ui/qt_host.h"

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
constexpr int kRightListWidth = std::max(kSchoolKnackRowWidth, kKnackRowWidth);

constexpr QSize kNationPictureBox(128, 160);

const std::array<const char*, 3> kMagieCaptions = {"Full Blooded 40 pts", "Mixed Blood  40 pts",
                                                   "Half Blood    20 pts"};

QPushButton* MakeButton(const QString& caption, const char* name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

QPushButton* MakeSmallButton(const QString& caption, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFixedWidth(30);
    return button;
}

// The skill and school rows begin with their bought marker, "( ) " or "(¤) ".
constexpr int kMarkerWidth = 4;

QListWidget* SetUpList(QListWidget* list, const char* name, const QString& spoken, int columns, int rows) {
    list->setObjectName(QLatin1String(name));
    list->setAccessibleName(spoken);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    SizeListForRows(list, columns, rows);
    return list;
}

QListWidget* MakeList(const char* name, const QString& spoken, int columns, int rows, QWidget* parent) {
    return SetUpList(new QListWidget(parent), name, spoken, columns, rows);
}

QListWidget* MakeMarkedList(const char* name, const QString& spoken, int columns, int rows, QWidget* parent) {
    return SetUpList(new MarkedList(kMarkerWidth, parent), name, spoken, columns, rows);
}

// A keyboard user's next key acts in the same frame: after Buy on its Drop, after Drop on its
// Buy, or on the frame's list when the command left neither to press.
void FocusAfter(QPushButton* pressed, QPushButton* next, QWidget* list) {
    if (next->isEnabled()) {
        next->setFocus();
    } else if (pressed->isEnabled()) {
        pressed->setFocus();
    } else {
        list->setFocus();
    }
}

// The sheet's frames keep their captions as written; a doubled ampersand shows as one.
QGroupBox* MakeFrame(const QString& caption, const char* name, QWidget* parent) {
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(QLatin1String(name));
    return frame;
}

QLineEdit* MakeTextBox(const char* name, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// A box whose text goes into the save file and the export: it takes only what they can keep,
// and says so in its tooltip and, as it leaves something out, next to the box.
void KeepToFileText(QLineEdit* box) {
    auto* validator = new SheetTextValidator(box);
    validator->OnRefused([box](const QString& refused) {
        // A text set by the program (a load) is not the user's doing: only typing and pasting say it.
        if (!box->hasFocus()) return;
        QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())),
                           QStringLiteral("Left out: %1\n").arg(refused) + SheetTextRule(), box);
    });
    box->setValidator(validator);
    box->setToolTip(SheetTextRule());
}

}  // namespace

Perso::Perso(const AppContext& context, QWidget* parent)
    : QDialog(parent), context_(context), state_(context.State) {
    setObjectName(QStringLiteral("Perso"));
    setWindowTitle(QString());
    setWindowModality(Qt::ApplicationModal);

    BuildIdentity();
    BuildSchoolFrame();
    BuildMagieFrame();
    BuildSkillFrame();
    BuildMiscFrame();
    BuildAdvantageFrame();
    LayOut();

    // Enter in a text box must not press a button of the sheet.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    AddShortcut(save_, QKeySequence(Qt::CTRL | Qt::Key_S));
    AddShortcut(export_, QKeySequence(Qt::CTRL | Qt::Key_E));
    AddShortcut(aide_, QKeySequence(Qt::Key_F1));
    AddShortcut(exit_, QKeySequence(Qt::CTRL | Qt::Key_W));
    AddShortcut(printSheet_, QKeySequence(Qt::CTRL | Qt::Key_P));
    AddShortcut(pdfSheet_, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    AddShortcut(exportJson_, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_J));
    for (QLineEdit* box : {nameText_, playerText_, nationalityText_, arcaneText_}) box->installEventFilter(this);

    // A closed sheet is deleted later, maybe after the next one has opened and taken the
    // listener; so the listener never reaches a sheet that is gone, and no sheet removes it.
    QPointer<Perso> self(this);
    state_.PointsShown.Set([self](const PointsDisplay& display) {
        if (self) self->ShowPoints(display);
    });
    Open();
    // Not adjustSize(), which would stop at two thirds of the screen: the whole sheet when it fits.
    CentreOnScreen(this, sizeHint());
}

bool Perso::eventFilter(QObject* watched, QEvent* event) {
    // Some desktops give a text box Ctrl+E for the end of its line (End does it too): on the
    // sheet the key exports, also while the name is being typed.
    if (event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_E)) {
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Perso::keyPressEvent(QKeyEvent* event) {
    // Until it is saved the character lives only on this sheet: Escape, which a dialog takes for
    // Cancel, would lose it. Quit and the title-bar button close the sheet.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

QSize Perso::sizeHint() const {
    // The whole sheet when the screen has room for it; otherwise the screen's free area, and the
    // sheet scrolls so that every control can still be reached. The lists are sized for the rows
    // they should show, so the layout's minimum is the whole sheet.
    const QSize whole = sheetArea_->widget()->minimumSizeHint() + QSize(2, 2) * sheetArea_->frameWidth();
    const QScreen* screen = this->screen();
    if (screen == nullptr) return whole;
    QSize room = screen->availableGeometry().size();
    // The window manager's frame goes round the window: known once it has been shown, guessed from
    // the style before.
    const QSize decoration = frameGeometry().size() - size();
    if (decoration.isEmpty()) {
        const int edge = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
        room -= QSize(2 * edge, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) + 2 * edge);
    } else {
        room -= decoration;
    }
    if (whole.width() <= room.width() && whole.height() <= room.height()) return whole;
    // A scroll bar takes room from the other side.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return QSize(whole.width() + (whole.height() > room.height() ? bar : 0),
                 whole.height() + (whole.width() > room.width() ? bar : 0))
        .boundedTo(room);
}

SheetTexts Perso::Texts() const {
    return SheetTexts{ToCp1252(nameText_->text()), ToCp1252(playerText_->text()), ToCp1252(arcaneText_->text()),
                      ToCp1252(nationalityText_->text())};
}

// ---- Building ------------------------------------------------------------------------------

void Perso::BuildIdentity() {
    nameLabel_ = MakeBoldLabel(QStringLiteral("Name"), QStringLiteral("Name"), this);
    nameText_ = MakeTextBox("NameText", this);
    KeepToFileText(nameText_);
    nameText_->setMaxLength(static_cast<int>(kMaxSheetTextLength));
    nameLabel_->setBuddy(nameText_);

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
        connect(carPlus_[i], &QPushButton::clicked, this, [this, i] { CarPlusClick(i); });
        connect(carMoin_[i], &QPushButton::clicked, this, [this, i] { CarMoinClick(i); });
    }

    imageNat_ = new QLabel(this);
    imageNat_->setObjectName(QStringLiteral("ImageNat"));
    imageNat_->setFixedSize(kNationPictureBox);
    imageNat_->setAlignment(Qt::AlignCenter);

    label2_ = new QLabel(QStringLiteral("Player"), this);
    label2_->setObjectName(QStringLiteral("Label2"));
    playerText_ = MakeTextBox("PlayerText", this);
    KeepToFileText(playerText_);
    playerText_->setMaxLength(static_cast<int>(kMaxSheetTextLength));
    label2_->setBuddy(playerText_);

    label1_ = new QLabel(QStringLiteral("Nationality"), this);
    label1_->setObjectName(QStringLiteral("Label1"));
    nationalityText_ = MakeTextBox("NationalityText", this);
    KeepToFileText(nationalityText_);
    label1_->setBuddy(nationalityText_);

    label3_ = new QLabel(QStringLiteral("Arcane"), this);
    label3_->setObjectName(QStringLiteral("Label3"));
    arcaneText_ = MakeTextBox("ArcaneText", this);
    KeepToFileText(arcaneText_);
    arcaneText_->setMaxLength(static_cast<int>(kMaxSheetTextLength));
    label3_->setBuddy(arcaneText_);

    caractPointLabel_ = new QLabel(QStringLiteral("Caractere Points"), this);
    caractPointLabel_->setObjectName(QStringLiteral("CaractPointLabel"));
    auto* points = new PointsLabel(this);
    points->SetTooltipSource([this] { return PointsTooltip(AccountFor(state_, budget_)); });
    caracPointShow_ = points;
    caracPointShow_->setObjectName(QStringLiteral("CaracPointShow"));
    caracPointShow_->setFrameStyle(QFrame::Box | QFrame::Plain);
    caracPointShow_->setLineWidth(1);
    caracPointShow_->setAlignment(Qt::AlignCenter);
    caracPointShow_->setAutoFillBackground(true);
    caracPointShow_->setMinimumSize(90, 28);
    QFont pointsFont = caracPointShow_->font();
    pointsFont.setBold(true);
    pointsFont.setPointSizeF(pointsFont.pointSizeF() * 1.25);
    caracPointShow_->setFont(pointsFont);
    QPalette palette = caracPointShow_->palette();
    palette.setColor(QPalette::Window, QColor(Qt::lightGray));
    caracPointShow_->setPalette(palette);

    export_ = MakeButton(QStringLiteral("&Export"), "Export", this);
    aide_ = MakeButton(QStringLiteral("&Help"), "Aide", this);
    save_ = MakeButton(QStringLiteral("&Save"), "Save", this);
    exit_ = MakeButton(QStringLiteral("&Quit"), "exit", this);
    connect(export_, &QPushButton::clicked, this, &Perso::ExportClick);
    printSheet_ = MakeButton(QStringLiteral("Pri&nt..."), "PrintSheet", this);
    pdfSheet_ = MakeButton(QStringLiteral("PD&F..."), "PdfSheet", this);
    exportJson_ = MakeButton(QStringLiteral("Export &JSON..."), "ExportJson", this);
    connect(printSheet_, &QPushButton::clicked, this, &Perso::PrintClick);
    connect(pdfSheet_, &QPushButton::clicked, this, &Perso::PdfClick);
    connect(exportJson_, &QPushButton::clicked, this, &Perso::ExportJsonClick);
    connect(aide_, &QPushButton::clicked, this, &Perso::AideClick);
    connect(save_, &QPushButton::clicked, this, &Perso::SaveClick);
    connect(exit_, &QPushButton::clicked, this, &QDialog::close);
}

void Perso::BuildSchoolFrame() {
    auto* frame = MakeFrame(QStringLiteral("Swordman School"), "Frame1", this);
    frame1_ = frame;
    ssList_ = MakeMarkedList("SSList", QStringLiteral("Swordsman schools"), kLeftListWidth, 5, frame);
    ssKlist_ = MakeList("SSKlist", QStringLiteral("School knacks"), kRightListWidth, 5, frame);
    ssPlus_ = MakeSmallButton(QStringLiteral("+"), QStringLiteral("SSplus"), frame);
    ssMoins_ = MakeSmallButton(QStringLiteral("-"), QStringLiteral("SSmoins"), frame);
    ssPlus_->setAccessibleName(QStringLiteral("Raise school knack"));
    ssMoins_->setAccessibleName(QStringLiteral("Lower school knack"));
    ssBuy_ = MakeButton(QStringLiteral("Bu&y"), "SSBuy", frame);
    ssDrop_ = MakeButton(QStringLiteral("Dr&op"), "SSDrop", frame);
    ssBuy_->setEnabled(false);
    ssDrop_->setEnabled(false);
    outputlist_ = new QListWidget(frame);
    outputlist_->setObjectName(QStringLiteral("Outputlist"));
    outputlist_->setSortingEnabled(true);
    outputlist_->hide();

    connect(ssList_, &QListWidget::itemSelectionChanged, this, &Perso::SSListClick);
    connect(ssBuy_, &QPushButton::clicked, this, &Perso::SSBuyClick);
    connect(ssDrop_, &QPushButton::clicked, this, &Perso::SSDropClick);
    connect(ssPlus_, &QPushButton::clicked, this, &Perso::SSplusClick);
    // The school's "-" has no action: ranks raised through a school go only with the school.

    auto* plusMinus = new QHBoxLayout;
    plusMinus->setSpacing(4);
    plusMinus->addWidget(ssPlus_);
    plusMinus->addWidget(ssMoins_);
    plusMinus->addStretch();
    auto* buttons = new QVBoxLayout;
    buttons->addLayout(plusMinus);
    buttons->addWidget(ssBuy_);
    buttons->addWidget(ssDrop_);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(frame);
    layout->addWidget(ssList_, 1);
    layout->addWidget(ssKlist_, 1);
    layout->addLayout(buttons);
}

void Perso::BuildMagieFrame() {
    auto* frame = MakeFrame(QStringLiteral("Magie"), "MagieFrame", this);
    magieFrame_ = frame;
    magieGroup_ = new QButtonGroup(frame);
    auto* layout = new QVBoxLayout(frame);
    for (int k = 0; k < 3; ++k) {
        magieOption_[k] = new QRadioButton(QLatin1String(kMagieCaptions[k]), frame);
        magieOption_[k]->setObjectName(ArrayName("MagieOption", k));
        // The captions line up their prices with blanks.
        magieOption_[k]->setFont(FixedFont());
        magieGroup_->addButton(magieOption_[k], k);
        layout->addWidget(magieOption_[k]);
    }
    magieAchat_ = MakeButton(QStringLiteral("Buy"), "MagieAchat", frame);
    magieRejet_ = MakeButton(QStringLiteral("Dro&p"), "MagieRejet", frame);
    magieAchat_->setEnabled(false);
    magieRejet_->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(magieAchat_);
    buttons->addWidget(magieRejet_);
    layout->addLayout(buttons);
    layout->addStretch();

    connect(magieGroup_, &QButtonGroup::idClicked, this, &Perso::MagieOptionClick);
    connect(magieAchat_, &QPushButton::clicked, this, &Perso::MagieAchatClick);
    connect(magieRejet_, &QPushButton::clicked, this, &Perso::MagieRejetClick);
}

void Perso::BuildSkillFrame() {
    auto* frame = MakeFrame(QStringLiteral("Skills && Knack"), "Skillframe", this);
    skillframe_ = frame;
    skillLst_ = MakeMarkedList("SkillLst", QStringLiteral("Skills"), kLeftListWidth, 7, frame);
    knacklst_ = MakeList("Knacklst", QStringLiteral("Knacks"), kRightListWidth, 7, frame);
    skillPlus_ = MakeSmallButton(QStringLiteral("+"), QStringLiteral("SkillPlus"), frame);
    skillMoins_ = MakeSmallButton(QStringLiteral("-"), QStringLiteral("SkillMoins"), frame);
    skillPlus_->setAccessibleName(QStringLiteral("Raise knack"));
    skillMoins_->setAccessibleName(QStringLiteral("Lower knack"));
    skillBuy_ = MakeButton(QStringLiteral("&Buy"), "SkillBuy", frame);
    skillDrop_ = MakeButton(QStringLiteral("&Drop"), "SkillDrop", frame);

    connect(skillLst_, &QListWidget::itemSelectionChanged, this, &Perso::SkillLstClick);
    connect(skillBuy_, &QPushButton::clicked, this, &Perso::SkillBuyClick);
    connect(skillDrop_, &QPushButton::clicked, this, &Perso::SkillDropClick);
    connect(skillPlus_, &QPushButton::clicked, this, &Perso::SkillPlusClick);
    connect(skillMoins_, &QPushButton::clicked, this, &Perso::SkillMoinsClick);

    auto* plusMinus = new QHBoxLayout;
    plusMinus->setSpacing(4);
    plusMinus->addWidget(skillPlus_);
    plusMinus->addWidget(skillMoins_);
    plusMinus->addStretch();
    auto* buttons = new QVBoxLayout;
    buttons->addLayout(plusMinus);
    buttons->addWidget(skillBuy_);
    buttons->addWidget(skillDrop_);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(frame);
    layout->addWidget(skillLst_, 1);
    layout->addWidget(knacklst_, 1);
    layout->addLayout(buttons);
}

void Perso::BuildMiscFrame() {
    auto* frame = MakeFrame(QStringLiteral("Misc."), "Frame2", this);
    frame2_ = frame;
    langues_ = MakeButton(QStringLiteral("&Language"), "Langues", frame);
    arcanes_ = MakeButton(QStringLiteral("&Arcanes"), "Arcanes", frame);
    command1_ = MakeButton(QStringLiteral("-----------"), "Command1", frame);
    command1_->setEnabled(false);
    connect(langues_, &QPushButton::clicked, this, &Perso::LanguesClick);
    connect(arcanes_, &QPushButton::clicked, this, &Perso::ArcanesClick);

    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(langues_);
    layout->addWidget(arcanes_);
    layout->addWidget(command1_);
    layout->addStretch();
}

void Perso::BuildAdvantageFrame() {
    auto* frame = MakeFrame(QStringLiteral("Advantage"), "Advantageframe", this);
    advantageframe_ = frame;
    advanLst_ = MakeList("AdvanLst", QStringLiteral("Advantages"), std::max(kAdvantageRowWidth, kLeftListWidth), 5,
                         frame);
    advanSubLst_ = MakeList("AdvanSubLst", QStringLiteral("Advantage options"), kOptionRowWidth, 5, frame);
    avantageBuy_ = MakeButton(QStringLiteral("B&uy"), "AvantageBuy", frame);
    avantageDrop_ = MakeButton(QStringLiteral("D&rop"), "AvantageDrop", frame);

    connect(advanLst_, &QListWidget::itemSelectionChanged, this, &Perso::AdvanLstClick);
    connect(advanSubLst_, &QListWidget::itemSelectionChanged, this, &Perso::AdvanSubLstClick);
    connect(avantageBuy_, &QPushButton::clicked, this, &Perso::AvantageBuyClick);
    connect(avantageDrop_, &QPushButton::clicked, this, &Perso::AvantageDropClick);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(avantageBuy_);
    buttons->addWidget(avantageDrop_);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(frame);
    layout->addWidget(advanLst_);
    layout->addWidget(advanSubLst_, 1);
    layout->addLayout(buttons);
}

void Perso::LayOut() {
    auto* traits = new QGridLayout;
    traits->setHorizontalSpacing(6);
    traits->setVerticalSpacing(3);
    traits->addWidget(nameLabel_, 0, 0);
    traits->addWidget(nameText_, 0, 1, 1, 4);
    for (int i = 0; i < kTraitCount; ++i) {
        traits->addWidget(caract_[i], i + 1, 0);
        traits->addWidget(caracVal_[i], i + 1, 1);
        traits->addWidget(carPlus_[i], i + 1, 2);
        traits->addWidget(carMoin_[i], i + 1, 3);
    }
    traits->addWidget(imageNat_, 0, 5, kTraitCount + 2, 1, Qt::AlignRight | Qt::AlignTop);
    traits->setColumnStretch(4, 1);
    traits->setRowStretch(kTraitCount + 1, 1);

    auto* identity = new QGridLayout;
    identity->setHorizontalSpacing(8);
    identity->setVerticalSpacing(3);
    identity->addWidget(label2_, 0, 0);
    identity->addWidget(playerText_, 0, 1);
    identity->addWidget(label1_, 1, 0);
    identity->addWidget(nationalityText_, 1, 1);
    identity->addWidget(label3_, 2, 0);
    identity->addWidget(arcaneText_, 2, 1);
    identity->addWidget(caractPointLabel_, 3, 0);
    identity->addWidget(caracPointShow_, 3, 1, Qt::AlignLeft);
    auto* commands = new QHBoxLayout;
    commands->addWidget(export_);
    commands->addWidget(aide_);
    commands->addWidget(save_);
    commands->addWidget(exit_);
    identity->addLayout(commands, 4, 0, 1, 2);
    auto* outputs = new QHBoxLayout;
    outputs->addWidget(printSheet_);
    outputs->addWidget(pdfSheet_);
    outputs->addWidget(exportJson_);
    identity->addLayout(outputs, 5, 0, 1, 2);
    identity->setRowStretch(6, 1);
    identity->setColumnStretch(1, 1);

    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("SheetContents"));
    auto* grid = new QGridLayout(sheet);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    grid->addLayout(traits, 0, 0);
    grid->addLayout(identity, 0, 1);
    grid->addWidget(frame1_, 1, 0);
    grid->addWidget(magieFrame_, 1, 1);
    grid->addWidget(skillframe_, 2, 0);
    grid->addWidget(frame2_, 2, 1);
    grid->addWidget(advantageframe_, 3, 0, 1, 2);
    grid->setRowStretch(2, 1);

    // A screen smaller than the sheet scrolls it rather than cutting it off.
    sheetArea_ = new QScrollArea(this);
    sheetArea_->setObjectName(QStringLiteral("SheetArea"));
    sheetArea_->setFrameShape(QFrame::NoFrame);
    sheetArea_->setWidgetResizable(true);
    // Tab goes from control to control; the area itself is no stop.
    sheetArea_->setFocusPolicy(Qt::NoFocus);
    sheetArea_->setWidget(sheet);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(sheetArea_);

    // Reading order, region by region.
    QList<QWidget*> order{nameText_};
    for (int i = 0; i < kTraitCount; ++i) order << carPlus_[i] << carMoin_[i];
    order << playerText_ << nationalityText_ << arcaneText_ << export_ << aide_ << save_ << exit_;
    order << printSheet_ << pdfSheet_ << exportJson_;
    order << ssList_ << ssKlist_ << ssPlus_ << ssMoins_ << ssBuy_ << ssDrop_;
    order << magieOption_[0] << magieOption_[1] << magieOption_[2] << magieAchat_ << magieRejet_;
    order << skillLst_ << knacklst_ << skillPlus_ << skillMoins_ << skillBuy_ << skillDrop_;
    order << langues_ << arcanes_ << command1_;
    order << advanLst_ << advanSubLst_ << avantageBuy_ << avantageDrop_;
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

// ---- Opening -------------------------------------------------------------------------------

void Perso::Open() {
    // New has bought nothing yet, so its budget is the points; a loaded file does not carry it.
    budget_ = state_.Points + Breakdown(state_).Total();
    ShowNationPicture();
    for (int i = 0; i < kTraitCount; ++i) ShowTrait(i);
    SpendPoints(state_, 0);
    FillSkillList();
    if (state_.NationIndex >= 0 && state_.NationIndex < kNationCapacity) {
        nationalityText_->setText(FromCp1252(state_.NationTab[state_.NationIndex].Name.Raw()));
    }
    skillBuy_->setEnabled(false);
    skillDrop_->setEnabled(false);
    avantageBuy_->setEnabled(false);
    avantageDrop_->setEnabled(false);
    const int advantageUpper = std::min<int>(state_.AdvantageUpper, kAdvantageCapacity - 1);
    for (int a = 0; a <= advantageUpper; ++a) advanLst_->addItem(FromCp1252(state_.AdvantageTab[a].Name.Raw()));
    FillSchoolList();
    if (state_.MagieBlood >= 0) {
        magieRejet_->setEnabled(true);
        MagieOptionClick(state_.MagieBlood);
    }
    nameText_->setFocus();
}

void Perso::ShowPoints(const PointsDisplay& display) {
    caracPointShow_->setText(QString::fromStdString(display.Text));
    // One operation may move the points a thousand times (Solmeran Education on a full sheet),
    // and setting a palette costs far more than setting the text: set one only when the colour
    // changes.
    const QColor wanted = display.Red ? QColor(255, 0, 0) : this->palette().color(QPalette::Button);
    if (caracPointShow_->palette().color(QPalette::Window) == wanted) return;
    QPalette palette = caracPointShow_->palette();
    palette.setColor(QPalette::Window, wanted);
    caracPointShow_->setPalette(palette);
}

void Perso::ShowNationPicture() {
    const QString path = context_.ProgramFolder + QStringLiteral("/system/nation") + QString::number(state_.NationIndex) +
                         QStringLiteral(".jpg");
    QPixmap picture;
    // Without its picture the sheet still works; the box simply stays empty.
    if (!picture.load(path)) {
        imageNat_->clear();
        return;
    }
    imageNat_->setPixmap(picture.scaled(kNationPictureBox, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void Perso::ShowTrait(int trait) { caracVal_[trait]->setText(QString::number(state_.CaracValue[trait])); }

// ---- Traits --------------------------------------------------------------------------------

void Perso::CarPlusClick(int trait) {
    QtHost host(this);
    RaiseTrait(state_, trait, host);
    if (host.WindowGone()) return;
    ShowTrait(trait);
}

void Perso::CarMoinClick(int trait) {
    QtHost host(this);
    LowerTrait(state_, trait, host);
    if (host.WindowGone()) return;
    ShowTrait(trait);
}

// ---- Skills and knack ranks ----------------------------------------------------------------

void Perso::FillSkillList() {
    const QSignalBlocker blocker(skillLst_);
    skillLst_->clear();
    const int upper = std::min<int>(state_.SkillUpper, kSkillCapacity - 1);
    for (int s = 0; s <= upper; ++s) skillLst_->addItem(FromCp1252(SkillRow(state_, s)));
}

void Perso::SkillLstClick() {
    const int s = SelectedRow(skillLst_);
    if (s < 0) return;
    const bool bought = IsSet(state_.SkillTab[s].Bought);
    skillBuy_->setEnabled(!bought);
    skillDrop_->setEnabled(bought);
    FillKnackList();
}

void Perso::FillKnackList() {
    knacklst_->clear();
    const int s = SelectedRow(skillLst_);
    if (s < 0) return;
    const int upper = std::min<int>(state_.SkillTab[s].KnackUpper, kSkillSlotCapacity - 1);
    for (int j = 0; j <= upper; ++j) knacklst_->addItem(FromCp1252(KnackRow(state_, s, j)));
}

void Perso::RedrawKnackRows() {
    // A rank bought through one list also shows in the other: both show the knack's total rank.
    const int s = SelectedRow(skillLst_);
    if (s >= 0) {
        for (int j = 0; j < knacklst_->count(); ++j) knacklst_->item(j)->setText(FromCp1252(KnackRow(state_, s, j)));
    }
    if (shownSchool_ >= 0 && ssKlist_->count() == kSchoolKnackSlots) {
        for (int j = 0; j < kSchoolKnackSlots; ++j) {
            ssKlist_->item(j)->setText(FromCp1252(SchoolKnackRow(state_, shownSchool_, j)));
        }
    }
}

void Perso::SkillBuyClick() {
    const int s = SelectedRow(skillLst_);
    if (s < 0) return;
    QtHost host(this);
    BuySkill(state_, s, host);
    if (host.WindowGone()) return;
    skillLst_->item(s)->setText(FromCp1252(SkillRow(state_, s)));
    SkillLstClick();
    RedrawKnackRows();
    FocusAfter(skillBuy_, skillDrop_, skillLst_);
}

void Perso::SkillDropClick() {
    const int s = SelectedRow(skillLst_);
    if (s < 0) return;
    QtHost host(this);
    DropSkill(state_, s, host);
    if (host.WindowGone()) return;
    skillLst_->item(s)->setText(FromCp1252(SkillRow(state_, s)));
    SkillLstClick();
    RedrawKnackRows();
    FocusAfter(skillDrop_, skillBuy_, skillLst_);
}

void Perso::SkillPlusClick() {
    const int s = SelectedRow(skillLst_);
    const int j = SelectedRow(knacklst_);
    if (s < 0 || j < 0) return;
    QtHost host(this);
    RaiseKnack(state_, s, j, host);
    if (host.WindowGone()) return;
    RedrawKnackRows();
}

void Perso::SkillMoinsClick() {
    const int s = SelectedRow(skillLst_);
    const int j = SelectedRow(knacklst_);
    if (s < 0 || j < 0) return;
    QtHost host(this);
    LowerKnack(state_, s, j, host);
    if (host.WindowGone()) return;
    RedrawKnackRows();
}

// ---- Advantages ----------------------------------------------------------------------------

void Perso::AdvanLstClick() {
    avantageBuy_->setEnabled(false);
    avantageDrop_->setEnabled(false);
    const QSignalBlocker blocker(advanSubLst_);
    advanSubLst_->clear();
    const int a = SelectedRow(advanLst_);
    if (a < 0) return;
    const int upper = std::min<int>(state_.AdvantageTab[a].OptUpper, kOptionCapacity - 1);
    for (int o = 0; o <= upper; ++o) advanSubLst_->addItem(FromCp1252(AdvantageOptionRow(state_, a, o)));
}

void Perso::AdvanSubLstClick() {
    const int a = SelectedRow(advanLst_);
    const int o = SelectedRow(advanSubLst_);
    if (a < 0 || o < 0) return;
    const bool bought = IsSet(state_.AdvantageTab[a].Opt[o].Bought);
    avantageBuy_->setEnabled(!bought);
    avantageDrop_->setEnabled(bought);
}

void Perso::AvantageBuyClick() {
    const int a = SelectedRow(advanLst_);
    const int o = SelectedRow(advanSubLst_);
    if (a < 0 || o < 0) return;
    QtHost host(this);
    const bool kept = BuyAdvantageChecked(state_, a, o, host);
    if (host.WindowGone()) return;
    AdvanLstClick();
    if (kept) {
        SelectRowQuietly(advanSubLst_, o);
        AdvanSubLstClick();
    }
    for (int i = 0; i < kTraitCount; ++i) ShowTrait(i);
    FocusAfter(avantageBuy_, avantageDrop_, advanSubLst_);
}

void Perso::AvantageDropClick() {
    const int a = SelectedRow(advanLst_);
    const int o = SelectedRow(advanSubLst_);
    if (a < 0 || o < 0) return;
    QtHost host(this);
    DropAdvantage(state_, a, o, host);
    if (host.WindowGone()) return;
    AdvanLstClick();
    // Dropping a Legendary Trait may bring a trait back under its old ceiling.
    for (int i = 0; i < kTraitCount; ++i) ShowTrait(i);
    FocusAfter(avantageDrop_, avantageBuy_, advanSubLst_);
}

// ---- Schools -------------------------------------------------------------------------------

void Perso::FillSchoolList() {
    const QSignalBlocker blocker(ssList_);
    ssList_->clear();
    const int upper = std::min<int>(state_.SchoolUpper, kSchoolCapacity - 1);
    for (int s = 0; s <= upper; ++s) ssList_->addItem(FromCp1252(SchoolRow(state_, s)));
}

void Perso::FillSchoolKnackList(int school) {
    ssKlist_->clear();
    shownSchool_ = school;
    if (school < 0) return;
    for (int j = 0; j < kSchoolKnackSlots; ++j) ssKlist_->addItem(FromCp1252(SchoolKnackRow(state_, school, j)));
}

void Perso::SSListClick() {
    const int s = SelectedRow(ssList_);
    if (s < 0) return;
    const bool bought = IsSet(state_.SchoolTab[s].Bought);
    ssBuy_->setEnabled(!bought);
    ssDrop_->setEnabled(bought);
    FillSchoolKnackList(s);
}

void Perso::ShowSchoolOutcome(int selectedSkill) {
    // The school bought or dropped its skills by selecting each in the skill list; the list is
    // left on the last one it selected, with that skill's knacks and buttons.
    for (int s = 0; s < skillLst_->count(); ++s) skillLst_->item(s)->setText(FromCp1252(SkillRow(state_, s)));
    if (selectedSkill >= 0 && selectedSkill < skillLst_->count()) {
        SelectRowQuietly(skillLst_, selectedSkill);
        SkillLstClick();
    }
}

void Perso::SSBuyClick() {
    const int s = SelectedRow(ssList_);
    if (s < 0) return;
    QtHost host(this);
    const SchoolOutcome outcome = BuySchool(state_, s, host);
    if (host.WindowGone()) return;
    // Refused (the points range): nothing changed, Buy stays enabled.
    if (!IsSet(state_.SchoolTab[s].Bought)) return;
    ShowSchoolOutcome(outcome.SelectedSkill);
    FillSchoolList();
    SelectRowQuietly(ssList_, s);
    SSListClick();
    // The purchase raised the four knacks one after the other, leaving the last one selected.
    SelectRowQuietly(ssKlist_, kSchoolKnackSlots - 1);
    ssBuy_->setEnabled(false);
    ssDrop_->setEnabled(true);
    RedrawKnackRows();
    FocusAfter(ssBuy_, ssDrop_, ssList_);
}

void Perso::SSDropClick() {
    const int s = SelectedRow(ssList_);
    if (s < 0) return;
    const int knackRow = SelectedRow(ssKlist_);
    QtHost host(this);
    const SchoolOutcome outcome = DropSchool(state_, s, host);
    if (host.WindowGone()) return;
    // Refused (the points range): nothing changed, the school stays bought and Drop enabled.
    if (IsSet(state_.SchoolTab[s].Bought)) return;
    ShowSchoolOutcome(outcome.SelectedSkill);
    FillSchoolKnackList(s);
    SelectRowQuietly(ssKlist_, knackRow);
    FillSchoolList();
    // Buy stays enabled with no school selected; it does nothing until one is chosen.
    ssBuy_->setEnabled(true);
    ssDrop_->setEnabled(false);
    RedrawKnackRows();
    FocusAfter(ssDrop_, ssBuy_, ssList_);
}

void Perso::SSplusClick() {
    const int s = SelectedRow(ssList_);
    const int j = SelectedRow(ssKlist_);
    if (s < 0 || j < 0) return;
    QtHost host(this);
    RaiseSchoolKnack(state_, s, j, host);
    if (host.WindowGone()) return;
    RedrawKnackRows();
}

// ---- Sorcery -------------------------------------------------------------------------------

void Perso::MagieOptionClick(int blood) {
    if (magieRejet_->isEnabled()) {
        // Bought sorcery cannot change blood without a drop: the bought option stays shown.
        if (state_.MagieBlood >= 0 && state_.MagieBlood < 3) magieOption_[state_.MagieBlood]->setChecked(true);
        return;
    }
    if (blood >= 0 && blood < 3) magieAchat_->setEnabled(true);
}

void Perso::MagieAchatClick() {
    const int blood = magieGroup_->checkedId();
    if (blood < 0) return;
    QtHost host(this);
    if (!BuySorcery(state_, blood, host) || host.WindowGone()) return;
    magieAchat_->setEnabled(false);
    magieRejet_->setEnabled(true);
    FocusAfter(magieAchat_, magieRejet_, magieOption_[blood]);
}

void Perso::MagieRejetClick() {
    QtHost host(this);
    DropSorcery(state_, host);
    if (host.WindowGone()) return;
    // Refused (the points range): the sorcery is still held, and the sheet shows it so.
    if (state_.MagieBlood >= 0 && state_.MagieBlood < 3) return;
    // An exclusive group never lets its last checked button go.
    magieGroup_->setExclusive(false);
    for (QRadioButton* option : magieOption_) option->setChecked(false);
    magieGroup_->setExclusive(true);
    magieAchat_->setEnabled(false);
    magieRejet_->setEnabled(false);
    FocusAfter(magieRejet_, magieAchat_, magieOption_[0]);
}

// ---- Dialogs and files ---------------------------------------------------------------------

void Perso::ArcanesClick() {
    ModalWindow<ArcaneForm> form(new ArcaneForm(context_, this));
    const int result = form.exec();
    // The points label follows the choice by itself; only the arcane box is the sheet's to set,
    // and only while the sheet is there (it took the dialog with it when it went).
    if (form && result == QDialog::Accepted && form->arcaneText()) arcaneText_->setText(*form->arcaneText());
}

void Perso::LanguesClick() {
    ModalWindow<LangagesForm> form(new LangagesForm(context_, this));
    form.exec();
}

void Perso::AideClick() { ShowHelp(context_, this, HelpCaller::Perso); }

QString Perso::ChooseFileToWrite(const QString& folderName, const QString& extension, const QString& caption) {
    if (const std::optional<std::string> refusal = BalanceRefusal(state_)) {
        ShowMessageBox(this, FromCp1252(*refusal));
        return QString();
    }
    state_.CurrentFile.clear();
    const QString name = nameText_->text().trimmed();
    const QPointer<Perso> self(this);
    const QString path = ChooseFile(this, ChooserSetUp{.Pattern = QLatin1Char('*') + extension,
                                                       .Folder = WorkingFolder(context_, folderName),
                                                       .FileName = name.isEmpty() ? QString() : name + extension,
                                                       .Caption = caption});
    // The sheet went while the chooser was open: it took the chooser with it.
    if (!self) return QString();
    state_.CurrentFile = CorePath(path);
    return path;
}

void Perso::SaveClick() {
    if (ChooseFileToWrite(QStringLiteral("SAVE"), QStringLiteral(".sav"), QStringLiteral("Save File")).isEmpty()) {
        return;
    }
    FileError error;
    const bool saved = SaveCharacter(state_, Texts(), state_.CurrentFile, error);
    // A save that went through may still say that the replaced file could not be kept as NAME~.
    if (!saved || !error.What.empty()) ShowMessageBox(this, CoreMessage(error.MessageText()));
}

void Perso::ExportClick() {
    const QString path = ChooseFileToWrite(QStringLiteral("PERSO"), QStringLiteral(".txt"), QStringLiteral("Export File"));
    if (path.isEmpty()) return;
    FileError error;
    if (!ExportSheet(state_, Texts(), state_.CurrentFile, error)) {
        ShowMessageBox(this, CoreMessage(error.MessageText()));
        return;
    }
    state_.ViewFile = state_.CurrentFile;
    ModalWindow<HelpForm> viewer(new HelpForm(path, this));
    HelpForm* shown = viewer.get();
    shown->OfferSheet([this, shown] { PrintFrom(shown); }, [this, shown] { PdfFrom(shown); });
    viewer.exec();
}

SheetContent Perso::Describe() const { return DescribeSheet(state_, Texts(), budget_); }

void Perso::PrintFrom(QWidget* window) {
    const SheetContent sheet = Describe();
    PreviewSheet(window, sheet, SheetEmblem(context_, sheet));
}

void Perso::PdfFrom(QWidget* window) { SaveSheetPdf(window, context_, Describe()); }

void Perso::PrintClick() { PrintFrom(this); }

void Perso::PdfClick() { PdfFrom(this); }

void Perso::ExportJsonClick() { SaveSheetJson(this, context_, Describe()); }

}  // namespace corsavia
