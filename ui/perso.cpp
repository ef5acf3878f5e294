#include "ui/perso.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStyle>
#include <QToolTip>
#include <QVBoxLayout>

#include "files/export_sheet.h"
#include "rules/breakdown.h"
#include "ui/points_label.h"
#include "ui/sheet_output.h"
#include "files/save_file.h"
#include "files/unsaved_copy.h"
#include "rules/rules.h"
#include "rules/steps.h"
#include "ui/arcane_form.h"
#include "ui/controls.h"
#include "ui/help_form.h"
#include "ui/langages_form.h"
#include "ui/load_file.h"
#include "ui/qt_host.h"
#include "ui/sheet_frames.h"

namespace corsavia {

namespace {

QPushButton* MakeButton(const QString& caption, const char* name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// Undo and Redo: the theme's icon, or the word where the theme has none. They are small enough
// to sit beside the points in the room that row leaves, so that no control of the sheet moves.
QPushButton* MakeHistoryButton(const char* icon, const QString& word, const char* name, int height, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAccessibleName(word);
    const QIcon themed = QIcon::fromTheme(QLatin1String(icon));
    int width = height;
    if (themed.isNull()) {
        button->setText(word);
        width = button->fontMetrics().horizontalAdvance(word) + 10;
    } else {
        button->setIcon(themed);
    }
    button->setFixedSize(width, height);
    button->setEnabled(false);
    return button;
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

// Sets a box's text only when it differs: setting it anew would throw away the box's own undo.
void ShowText(QLineEdit* box, const std::string& cp1252) {
    const QString text = FromCp1252(cp1252);
    if (box->text() != text) box->setText(text);
}

// The step Ok or Aucune of the arcana dialog made, read from what it left.
std::string ArcaneStepName(const CharacterState& state) {
    if (!IsSet(state.ArcaneChosen)) return StepName(state, StepKind::TakeNoArcane);
    return StepName(state, state.ArcanePoints > 0 ? StepKind::TakeVirtue : StepKind::TakeHubris, state.ArcaneIndex);
}

}  // namespace

Perso::Perso(const AppContext& context, QWidget* parent)
    : QDialog(parent),
      context_(context),
      character_(context.Current),
      state_(context.Current.State),
      settled_(context.Current) {
    setObjectName(QStringLiteral("Perso"));
    setWindowTitle(QString());
    setWindowModality(Qt::ApplicationModal);

    traits_ = new TraitsPanel(state_, this);
    schools_ = new SchoolFrame(state_, this);
    magie_ = new MagieFrame(state_, this);
    skills_ = new SkillFrame(state_, this);
    misc_ = new MiscFrame(this);
    advantages_ = new AdvantageFrame(state_, this);
    BuildIdentity();
    LayOut();
    Connect();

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
    for (QLineEdit* box : {traits_->NameText(), playerText_, nationalityText_, arcaneText_}) box->installEventFilter(this);
    // Ctrl+Z in a text box undoes the typing there: the box takes the keys before the window.
    for (const QKeySequence& keys : {QKeySequence(QKeySequence::Undo)}) {
        connect(new QShortcut(keys, undo_, nullptr, nullptr, Qt::WindowShortcut), &QShortcut::activated, undo_,
                &QPushButton::click);
    }
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}) {
        connect(new QShortcut(keys, redo_, nullptr, nullptr, Qt::WindowShortcut), &QShortcut::activated, redo_,
                &QPushButton::click);
    }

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
    // sheet scrolls so that every control can still be reached.
    // The lists are sized for the rows they should show: the layout's minimum is the sheet's size.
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

QLineEdit* Perso::NameText() const { return traits_->NameText(); }

QListWidget* Perso::Outputlist() const { return schools_->Outputlist(); }

SheetTexts Perso::Texts() const {
    return SheetTexts{ToCp1252(NameText()->text()), ToCp1252(playerText_->text()), ToCp1252(arcaneText_->text()),
                      ToCp1252(nationalityText_->text())};
}

// ---- Building ------------------------------------------------------------------------------

void Perso::BuildIdentity() {
    QLineEdit* nameText = traits_->NameText();
    KeepToFileText(nameText);
    nameText->setMaxLength(static_cast<int>(kMaxSheetTextLength));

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

    // As high as the points label, so that its row keeps its height.
    const int height = caracPointShow_->sizeHint().height();
    undo_ = MakeHistoryButton("edit-undo", QStringLiteral("Undo"), "UndoButton", height, this);
    redo_ = MakeHistoryButton("edit-redo", QStringLiteral("Redo"), "RedoButton", height, this);

    export_ = MakeButton(QStringLiteral("&Export"), "Export", this);
    printSheet_ = MakeButton(QStringLiteral("Pri&nt..."), "PrintSheet", this);
    pdfSheet_ = MakeButton(QStringLiteral("PD&F..."), "PdfSheet", this);
    exportJson_ = MakeButton(QStringLiteral("Export &JSON..."), "ExportJson", this);
    aide_ = MakeButton(QStringLiteral("&Help"), "Aide", this);
    save_ = MakeButton(QStringLiteral("&Save"), "Save", this);
    exit_ = MakeButton(QStringLiteral("&Quit"), "exit", this);
}

void Perso::Connect() {
    for (int i = 0; i < kTraitCount; ++i) {
        connect(traits_->CarPlus(i), &QPushButton::clicked, this, [this, i] {
            QtHost host(this);
            RaiseTrait(state_, i, host);
            if (host.WindowGone()) return;
            Settle(StepName(state_, StepKind::RaiseTrait, i));
        });
        connect(traits_->CarMoin(i), &QPushButton::clicked, this, [this, i] {
            QtHost host(this);
            LowerTrait(state_, i, host);
            if (host.WindowGone()) return;
            Settle(StepName(state_, StepKind::LowerTrait, i));
        });
    }
    connect(traits_->NameText(), &QLineEdit::textChanged, this,
            [this](const QString& text) { TextTyped(&Character::Name, text); });
    connect(playerText_, &QLineEdit::textChanged, this,
            [this](const QString& text) { TextTyped(&Character::Player, text); });
    connect(arcaneText_, &QLineEdit::textChanged, this,
            [this](const QString& text) { TextTyped(&Character::Arcane, text); });
    connect(undo_, &QPushButton::clicked, this, &Perso::UndoClick);
    connect(redo_, &QPushButton::clicked, this, &Perso::RedoClick);

    connect(schools_->SSBuy(), &QPushButton::clicked, this, &Perso::SSBuyClick);
    connect(schools_->SSDrop(), &QPushButton::clicked, this, &Perso::SSDropClick);
    connect(schools_->SSplus(), &QPushButton::clicked, this, &Perso::SSplusClick);
    // The school's "-" has no action: ranks raised through a school go only with the school.
    connect(magie_->MagieAchat(), &QPushButton::clicked, this, &Perso::MagieAchatClick);
    connect(magie_->MagieRejet(), &QPushButton::clicked, this, &Perso::MagieRejetClick);
    connect(skills_->SkillBuy(), &QPushButton::clicked, this, &Perso::SkillBuyClick);
    connect(skills_->SkillDrop(), &QPushButton::clicked, this, &Perso::SkillDropClick);
    connect(skills_->SkillPlus(), &QPushButton::clicked, this, [this] { KnackClick(true); });
    connect(skills_->SkillMoins(), &QPushButton::clicked, this, [this] { KnackClick(false); });
    connect(misc_->Langues(), &QPushButton::clicked, this, &Perso::LanguesClick);
    connect(misc_->Arcanes(), &QPushButton::clicked, this, &Perso::ArcanesClick);
    connect(advantages_->AvantageBuy(), &QPushButton::clicked, this, &Perso::AvantageBuyClick);
    connect(advantages_->AvantageDrop(), &QPushButton::clicked, this, &Perso::AvantageDropClick);

    connect(export_, &QPushButton::clicked, this, &Perso::ExportClick);
    connect(printSheet_, &QPushButton::clicked, this, &Perso::PrintClick);
    connect(pdfSheet_, &QPushButton::clicked, this, &Perso::PdfClick);
    connect(exportJson_, &QPushButton::clicked, this, &Perso::ExportJsonClick);
    connect(aide_, &QPushButton::clicked, this, &Perso::AideClick);
    connect(save_, &QPushButton::clicked, this, &Perso::SaveClick);
    connect(exit_, &QPushButton::clicked, this, &QDialog::close);
}

void Perso::LayOut() {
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
    // Undo and Redo beside the points, in the room the row leaves to their right.
    auto* points = new QHBoxLayout;
    points->setSpacing(4);
    points->addWidget(caracPointShow_);
    points->addSpacing(4);
    points->addWidget(undo_);
    points->addWidget(redo_);
    points->addStretch();
    identity->addLayout(points, 3, 1);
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
    grid->addWidget(traits_, 0, 0);
    grid->addLayout(identity, 0, 1);
    grid->addWidget(schools_, 1, 0);
    grid->addWidget(magie_, 1, 1);
    grid->addWidget(skills_, 2, 0);
    grid->addWidget(misc_, 2, 1);
    grid->addWidget(advantages_, 3, 0, 1, 2);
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
    QList<QWidget*> order{traits_->NameText()};
    for (int i = 0; i < kTraitCount; ++i) order << traits_->CarPlus(i) << traits_->CarMoin(i);
    order << playerText_ << nationalityText_ << arcaneText_ << undo_ << redo_ << export_ << aide_ << save_ << exit_;
    order << printSheet_ << pdfSheet_ << exportJson_;
    order << schools_->SSList() << schools_->SSKlist() << schools_->SSplus() << schools_->SSmoins()
          << schools_->SSBuy() << schools_->SSDrop();
    order << magie_->MagieOption(0) << magie_->MagieOption(1) << magie_->MagieOption(2) << magie_->MagieAchat()
          << magie_->MagieRejet();
    order << skills_->SkillLst() << skills_->Knacklst() << skills_->SkillPlus() << skills_->SkillMoins()
          << skills_->SkillBuy() << skills_->SkillDrop();
    order << misc_->Langues() << misc_->Arcanes() << misc_->Command1();
    order << advantages_->AdvanLst() << advantages_->AdvanSubLst() << advantages_->AvantageBuy()
          << advantages_->AvantageDrop();
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

// ---- Opening and the one redraw ------------------------------------------------------------

void Perso::Open() {
    // New has bought nothing yet, so its budget is the points; a loaded file does not carry it.
    budget_ = state_.Points + Breakdown(state_).Total();
    traits_->ShowNationPicture(context_.Places.DataFolder);
    // The nationality box starts as the nation's whole 20-character name; after that it is the
    // user's, and Export prints it as it stands.
    nationalityText_->setText(FromCp1252(character_.NationName()));
    Refresh();
    traits_->NameText()->setFocus();
}

void Perso::Refresh() {
    traits_->Refresh();
    schools_->Refresh();
    magie_->Refresh();
    skills_->Refresh();
    advantages_->Refresh();
    ShowTexts();
    ShowPoints(DisplayForPoints(state_.Points));
    ShowHistory();
}

void Perso::ShowTexts() {
    ShowText(traits_->NameText(), character_.Name);
    ShowText(playerText_, character_.Player);
    ShowText(arcaneText_, character_.Arcane);
}

void Perso::ShowPoints(const PointsDisplay& display) {
    const QString text = QString::fromStdString(display.Text);
    if (caracPointShow_->text() != text) caracPointShow_->setText(text);
    // Setting a palette costs far more than setting the text: set one only when the colour
    // changes (most clicks leave it as it was).
    const QColor wanted = display.Red ? QColor(255, 0, 0) : this->palette().color(QPalette::Button);
    if (caracPointShow_->palette().color(QPalette::Window) == wanted) return;
    QPalette palette = caracPointShow_->palette();
    palette.setColor(QPalette::Window, wanted);
    caracPointShow_->setPalette(palette);
}

void Perso::ShowHistory() {
    // The tooltip names the step in the sheet's words and the keys that do the same.
    const auto show = [](QPushButton* button, bool can, const QString& word, const std::string& step,
                         const QString& keys) {
        button->setEnabled(can);
        const QString tip = can ? QStringLiteral("%1: %2 (%3)").arg(word, FromCp1252(step), keys)
                                : QStringLiteral("Nothing to %1 (%2)").arg(word.toLower(), keys);
        if (button->toolTip() != tip) button->setToolTip(tip);
    };
    show(undo_, history_.CanUndo(), QStringLiteral("Undo"), history_.UndoName(),
         QKeySequence(QKeySequence::Undo).toString(QKeySequence::NativeText));
    show(redo_, history_.CanRedo(), QStringLiteral("Redo"), history_.RedoName(),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z).toString(QKeySequence::NativeText));
}

void Perso::TextTyped(std::string Character::*text, const QString& typed) {
    const std::string bytes = ToCp1252(typed);
    character_.*text = bytes;
    // Typing is no step: the next step must not carry it, nor an undo take it back.
    settled_.*text = bytes;
}

// ---- Steps, undo and redo ------------------------------------------------------------------

void Perso::Settle(const std::string& step) {
    if (history_.Record(settled_, character_, step)) {
        settled_ = character_;
        WriteUnsavedCopy();
    }
    Refresh();
}

void Perso::WriteUnsavedCopy() {
    if (context_.Unsaved == nullptr) return;
    FileError error;
    if (context_.Unsaved->AfterStep(character_, error) || unsavedFailureShown_) return;
    // Said once per sheet: a click is no place for the same message every time.
    unsavedFailureShown_ = true;
    ShowMessageBox(this, CoreMessage(error.MessageText()));
}

void Perso::UndoClick() {
    if (!history_.Undo(character_)) return;
    settled_ = character_;
    WriteUnsavedCopy();
    Refresh();
}

void Perso::RedoClick() {
    if (!history_.Redo(character_)) return;
    settled_ = character_;
    WriteUnsavedCopy();
    Refresh();
}

// ---- Skills and knack ranks ----------------------------------------------------------------

void Perso::SkillBuyClick() {
    const int s = skills_->SelectedSkill();
    if (s < 0) return;
    QtHost host(this);
    BuySkill(state_, s, host);
    if (host.WindowGone()) return;
    skills_->SelectSkill(s);
    Settle(StepName(state_, StepKind::BuySkill, s));
    FocusAfter(skills_->SkillBuy(), skills_->SkillDrop(), skills_->SkillLst());
}

void Perso::SkillDropClick() {
    const int s = skills_->SelectedSkill();
    if (s < 0) return;
    QtHost host(this);
    DropSkill(state_, s, host);
    if (host.WindowGone()) return;
    skills_->SelectSkill(s);
    Settle(StepName(state_, StepKind::DropSkill, s));
    FocusAfter(skills_->SkillDrop(), skills_->SkillBuy(), skills_->SkillLst());
}

void Perso::KnackClick(bool raise) {
    const int s = skills_->SelectedSkill();
    const int j = skills_->SelectedKnack();
    if (s < 0 || j < 0) return;
    QtHost host(this);
    raise ? RaiseKnack(state_, s, j, host) : LowerKnack(state_, s, j, host);
    if (host.WindowGone()) return;
    Settle(StepName(state_, raise ? StepKind::RaiseKnack : StepKind::LowerKnack, s, j));
}

// ---- Advantages ----------------------------------------------------------------------------

void Perso::AvantageBuyClick() {
    const int a = advantages_->SelectedAdvantage();
    const int o = advantages_->SelectedOption();
    if (a < 0 || o < 0) return;
    QtHost host(this);
    const bool kept = BuyAdvantageChecked(state_, a, o, host);
    if (host.WindowGone()) return;
    advantages_->SelectOption(kept ? o : -1);
    Settle(StepName(state_, StepKind::BuyAdvantage, a, o));
    FocusAfter(advantages_->AvantageBuy(), advantages_->AvantageDrop(), advantages_->AdvanSubLst());
}

void Perso::AvantageDropClick() {
    const int a = advantages_->SelectedAdvantage();
    const int o = advantages_->SelectedOption();
    if (a < 0 || o < 0) return;
    QtHost host(this);
    DropAdvantage(state_, a, o, host);
    if (host.WindowGone()) return;
    advantages_->SelectOption(-1);
    Settle(StepName(state_, StepKind::DropAdvantage, a, o));
    FocusAfter(advantages_->AvantageDrop(), advantages_->AvantageBuy(), advantages_->AdvanSubLst());
}

// ---- Schools -------------------------------------------------------------------------------

void Perso::SSBuyClick() {
    const int s = schools_->SelectedSchool();
    if (s < 0) return;
    QtHost host(this);
    const SchoolOutcome outcome = BuySchool(state_, s, host);
    if (host.WindowGone()) return;
    // Refused (the points range): nothing changed, Buy stays enabled.
    if (!IsSet(state_.SchoolTab[s].Bought)) return;
    // The school bought its skills by selecting each in the skill list; the list is left on the
    // last one it selected, with that skill's knacks and buttons.
    skills_->SelectSkill(outcome.SelectedSkill);
    schools_->ShowBought(s);
    Settle(StepName(state_, StepKind::BuySchool, s));
    FocusAfter(schools_->SSBuy(), schools_->SSDrop(), schools_->SSList());
}

void Perso::SSDropClick() {
    const int s = schools_->SelectedSchool();
    if (s < 0) return;
    QtHost host(this);
    const SchoolOutcome outcome = DropSchool(state_, s, host);
    if (host.WindowGone()) return;
    // Refused (the points range): nothing changed, the school stays bought and Drop enabled.
    if (IsSet(state_.SchoolTab[s].Bought)) return;
    skills_->SelectSkill(outcome.SelectedSkill);
    schools_->ShowDropped(s);
    Settle(StepName(state_, StepKind::DropSchool, s));
    FocusAfter(schools_->SSDrop(), schools_->SSBuy(), schools_->SSList());
}

void Perso::SSplusClick() {
    const int s = schools_->SelectedSchool();
    const int j = schools_->SelectedKnack();
    if (s < 0 || j < 0) return;
    QtHost host(this);
    RaiseSchoolKnack(state_, s, j, host);
    if (host.WindowGone()) return;
    Settle(StepName(state_, StepKind::RaiseSchoolKnack, s, j));
}

// ---- Sorcery -------------------------------------------------------------------------------

void Perso::MagieAchatClick() {
    const int blood = magie_->ChosenBlood();
    if (blood < 0) return;
    QtHost host(this);
    BuySorcery(state_, blood, host);
    if (host.WindowGone()) return;
    Settle(StepName(state_, StepKind::BuySorcery, blood));
    FocusAfter(magie_->MagieAchat(), magie_->MagieRejet(), magie_->MagieOption(blood));
}

void Perso::MagieRejetClick() {
    QtHost host(this);
    DropSorcery(state_, host);
    if (host.WindowGone()) return;
    // Refused (the points range): the sorcery is still held, and the sheet shows it so.
    if (CanDropSorcery(state_)) return;
    magie_->ClearChoice();
    Settle(StepName(state_, StepKind::DropSorcery));
    FocusAfter(magie_->MagieRejet(), magie_->MagieAchat(), magie_->MagieOption(0));
}

// ---- Dialogs and files ---------------------------------------------------------------------

void Perso::ArcanesClick() {
    ModalWindow<ArcaneForm> form(new ArcaneForm(context_, this));
    const int result = form.exec();
    // Only while the sheet is there (it took the dialog with it when it went).
    if (!form || result != QDialog::Accepted || !form->arcaneText()) return;
    // The arcane box follows the choice as part of the same step.
    character_.Arcane = ToCp1252(*form->arcaneText());
    Settle(ArcaneStepName(state_));
}

void Perso::LanguesClick() {
    ModalWindow<LangagesForm> form(new LangagesForm(context_, this));
    // Each tick is a step of its own.
    const QPointer<Perso> self(this);
    form->OnStep([self](const std::string& step) {
        if (self) self->Settle(step);
    });
    form.exec();
}

void Perso::AideClick() { ShowHelp(context_, this, HelpCaller::Perso); }

QString Perso::ChooseFileToWrite(const QString& folderName, const QString& extension, const QString& caption) {
    if (const std::optional<std::string> refusal = BalanceRefusal(state_)) {
        ShowMessageBox(this, FromCp1252(*refusal));
        return QString();
    }
    // The chooser lists the folder, and the unsaved copy there may be the file chosen: its last
    // write lands first.
    if (context_.Unsaved != nullptr) {
        FileError ignored;
        context_.Unsaved->Flush(ignored);
    }
    context_.HandOver.CurrentFile.clear();
    const QString name = NameText()->text().trimmed();
    const QPointer<Perso> self(this);
    const QString path = ChooseFile(this, ChooserSetUp{.Pattern = QLatin1Char('*') + extension,
                                                       .Folder = WorkingFolder(context_, folderName),
                                                       .FileName = name.isEmpty() ? QString() : name + extension,
                                                       .Caption = caption});
    // The sheet went while the chooser was open: it took the chooser with it.
    if (!self) return QString();
    context_.HandOver.CurrentFile = CorePath(path);
    return path;
}

void Perso::SaveClick() {
    if (ChooseFileToWrite(QStringLiteral("SAVE"), QStringLiteral(".sav"), QStringLiteral("Save File")).isEmpty()) {
        return;
    }
    FileError error;
    const std::string& path = context_.HandOver.CurrentFile;
    const bool saved = SaveCharacter(state_, Texts(), path, error);
    if (saved && context_.Unsaved != nullptr) context_.Unsaved->Saved(character_, path);
    // A save that went through may still say that the replaced file could not be kept as NAME~.
    if (!saved || !error.What.empty()) ShowMessageBox(this, CoreMessage(error.MessageText()));
}

void Perso::ExportClick() {
    const QString path = ChooseFileToWrite(QStringLiteral("PERSO"), QStringLiteral(".txt"), QStringLiteral("Export File"));
    if (path.isEmpty()) return;
    FileError error;
    if (!ExportSheet(state_, Texts(), context_.HandOver.CurrentFile, error)) {
        ShowMessageBox(this, CoreMessage(error.MessageText()));
        return;
    }
    context_.HandOver.ViewFile = context_.HandOver.CurrentFile;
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
