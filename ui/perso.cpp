#include "ui/perso.h"

#include <cstdlib>

#include <QAction>
#include <QCloseEvent>
#include <QDir>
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
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include "files/export_sheet.h"
#include "files/recovery_copies.h"
#include "files/save_file.h"
#include "files/unsaved_copy.h"
#include "rules/rules.h"
#include "rules/steps.h"
#include "ui/accessibility.h"
#include "ui/arcane_form.h"
#include "ui/controls.h"
#include "ui/help_form.h"
#include "ui/langages_form.h"
#include "ui/load_file.h"
#include "ui/points_label.h"
#include "ui/print_module.h"
#include "ui/qt_host.h"
#include "ui/sheet_frames.h"

namespace corsavia {

namespace {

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

// "Buy Rapier Play: 2 points", "Lower Brawn to 1: gives back 8 points"; no tooltip when the
// click cannot be played now or would change nothing (a trait at its floor).
QString PriceTip(const QString& what, std::optional<int> price) {
    if (!price || *price == 0) return QString();
    const int amount = std::abs(*price);
    const QString points = amount == 1 ? QStringLiteral("1 point") : QStringLiteral("%1 points").arg(amount);
    if (*price > 0) return QStringLiteral("%1: %2").arg(what, points);
    return QStringLiteral("%1: gives back %2").arg(what, points);
}

void SetTip(QPushButton* button, const QString& tip) {
    if (button->toolTip() != tip) button->setToolTip(tip);
}

QString Named(const std::string& cp1252) { return FromCp1252(std::string(TrimBlanks(cp1252))); }

}  // namespace

Perso::Perso(const AppContext& context, QWidget* parent)
    : QDialog(parent), context_(context), session_(context.Editing) {
    setObjectName(QStringLiteral("Perso"));
    setWindowTitle(QString());
    setWindowModality(Qt::ApplicationModal);

    const CharacterState& state = session_.State();
    traits_ = new TraitsPanel(state, this);
    schools_ = new SchoolFrame(state, this);
    magie_ = new MagieFrame(state, this);
    skills_ = new SkillFrame(state, this);
    misc_ = new MiscFrame(this);
    advantages_ = new AdvantageFrame(state, this);
    BuildIdentity();
    LayOut();
    Connect();
    // The window has no title; the screen reader names it after the character.
    NameWindowAfter(this, QStringLiteral("Character sheet"), traits_->NameText());

    // Enter in a text box must not press a button of the sheet.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    for (QLineEdit* box : {traits_->NameText(), playerText_, nationalityText_, arcaneText_})
        box->installEventFilter(this);
    if (context_.KeepsUnsavedCopies) {
        unsaved_ =
            std::make_unique<UnsavedCopy>(context_.Places.RecoveryFolder(), UnsavedCopy::Writing::InTheBackground);
        unsaved_->Start(session_.Current());
        // Told from the writer thread: the report waits for the window's own thread. The writer
        // is stopped before the sheet goes (~Perso), so the sheet is still there.
        unsaved_->OnFailure([this](const FileError& error) {
            const QString why = CoreMessage(error.MessageText());
            QMetaObject::invokeMethod(
                this, [this, why] { ReportUnsavedFailure(why); }, Qt::QueuedConnection);
        });
        // Written once the typing has stopped, well within a second.
        textPause_ = new QTimer(this);
        textPause_->setSingleShot(true);
        textPause_->setInterval(600);
        connect(textPause_, &QTimer::timeout, this, &Perso::KeepUnsavedCopy);
    }
    Open();
    // Not adjustSize(), which would stop at two thirds of the screen: the whole sheet when it fits.
    CentreOnScreen(this, sizeHint());
}

Perso::~Perso() {
    // Its last write lands, and the copy is left for the next start when it holds changes.
    unsaved_.reset();
}

void Perso::CarryOn(std::unique_ptr<RecoveryCopy> copy) {
    if (unsaved_ != nullptr) unsaved_->Adopt(session_.Current(), std::move(copy));
}

void Perso::closeEvent(QCloseEvent* event) {
    if (unsaved_ == nullptr) return QDialog::closeEvent(event);
    // What was typed last goes into the copy before the sheet goes.
    if (textPause_->isActive()) {
        textPause_->stop();
        KeepUnsavedCopy();
    }
    // The one case Quit asks anything: the copy could not be written, so closing would lose the
    // character.
    if (unsaved_->LastWriteFailed() && !unsaved_->IsSaved(session_.Current())) {
        unsavedFailureShown_ = true;
        const bool save = AskOkCancel(this, QStringLiteral("This character's unsaved copy could not be written: the "
                                                           "character is not protected, and its changes are lost if "
                                                           "the sheet closes now.\nSave it before closing?"));
        if (save) {
            SaveClick();
            // Not saved after all (the chooser cancelled, the save failed): the sheet stays.
            if (!unsaved_->IsSaved(session_.Current())) {
                event->ignore();
                return;
            }
        }
    }
    QDialog::closeEvent(event);
    // Closed: the copy is left, unlocked, for the start-up window to offer back.
    if (event->isAccepted()) unsaved_.reset();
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
    points->SetTooltipSource([this] { return printing::PointsTooltip(session_.Account()); });
    caracPointShow_ = points;
    caracPointShow_->setObjectName(QStringLiteral("CaracPointShow"));
    // Reached with Tab, so that a screen reader can be asked the points at any moment.
    caracPointShow_->setFocusPolicy(Qt::TabFocus);
    caractPointLabel_->setBuddy(caracPointShow_);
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
        connect(traits_->CarPlus(i), &QPushButton::clicked, this, [this, i] { Play(Action{StepKind::RaiseTrait, i}); });
        connect(traits_->CarMoin(i), &QPushButton::clicked, this, [this, i] { Play(Action{StepKind::LowerTrait, i}); });
    }
    connect(traits_->NameText(), &QLineEdit::textChanged, this,
            [this](const QString& text) { TextTyped(TextField::Name, text); });
    connect(playerText_, &QLineEdit::textChanged, this,
            [this](const QString& text) { TextTyped(TextField::Player, text); });
    connect(nationalityText_, &QLineEdit::textChanged, this,
            [this](const QString& text) { TextTyped(TextField::Nationality, text); });
    connect(arcaneText_, &QLineEdit::textChanged, this,
            [this](const QString& text) { TextTyped(TextField::Arcane, text); });

    connect(skills_->SkillBuy(), &QPushButton::clicked, this, [this] { Play(SkillAction(StepKind::BuySkill)); });
    connect(skills_->SkillDrop(), &QPushButton::clicked, this, [this] { Play(SkillAction(StepKind::DropSkill)); });
    connect(skills_->SkillPlus(), &QPushButton::clicked, this, [this] { Play(KnackAction(StepKind::RaiseKnack)); });
    connect(skills_->SkillMoins(), &QPushButton::clicked, this, [this] { Play(KnackAction(StepKind::LowerKnack)); });
    connect(advantages_->AvantageBuy(), &QPushButton::clicked, this,
            [this] { Play(AdvantageAction(StepKind::BuyAdvantage)); });
    connect(advantages_->AvantageDrop(), &QPushButton::clicked, this,
            [this] { Play(AdvantageAction(StepKind::DropAdvantage)); });
    connect(schools_->SSBuy(), &QPushButton::clicked, this, [this] { Play(SchoolAction(StepKind::BuySchool)); });
    connect(schools_->SSDrop(), &QPushButton::clicked, this, [this] { Play(SchoolAction(StepKind::DropSchool)); });
    connect(schools_->SSplus(), &QPushButton::clicked, this,
            [this] { Play(SchoolAction(StepKind::RaiseSchoolKnack)); });
    // The school's "-" has no action: ranks raised through a school go only with the school.
    connect(magie_->MagieAchat(), &QPushButton::clicked, this, [this] { Play(SorceryAction(StepKind::BuySorcery)); });
    connect(magie_->MagieRejet(), &QPushButton::clicked, this, [this] { Play(SorceryAction(StepKind::DropSorcery)); });
    // A row chosen changes what the buttons would do: their prices follow (after the frame's own
    // redraw, connected first).
    for (QListWidget* list : {skills_->SkillLst(), skills_->Knacklst(), schools_->SSList(), schools_->SSKlist(),
                              advantages_->AdvanLst(), advantages_->AdvanSubLst()}) {
        connect(list, &QListWidget::itemSelectionChanged, this, &Perso::ShowPrices);
    }
    for (int blood = 0; blood < 3; ++blood) {
        connect(magie_->MagieOption(blood), &QRadioButton::toggled, this, &Perso::ShowPrices);
    }
    connect(misc_->Langues(), &QPushButton::clicked, this, &Perso::LanguesClick);
    connect(misc_->Arcanes(), &QPushButton::clicked, this, &Perso::ArcanesClick);

    // Ctrl+Z in a text box undoes the typing there: the box takes the keys before the window.
    undoAction_ = MakeCommand(this, undo_, {QKeySequence(QKeySequence::Undo)});
    redoAction_ =
        MakeCommand(this, redo_, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // The Save button asks where, as Ctrl+Shift+S does; Ctrl+S saves where the character was
    // loaded from or last saved to, and asks only when there is no such file.
    saveAction_ = MakeCommand(this, save_, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)});
    saveInPlaceAction_ = new QAction(QStringLiteral("Save"), this);
    saveInPlaceAction_->setShortcut(QKeySequence::Save);
    saveInPlaceAction_->setShortcutContext(Qt::WindowShortcut);
    addAction(saveInPlaceAction_);
    saveAction_->setToolTip(
        QStringLiteral("Save (%1: to the file it came from or was saved to; %2: choose the file)")
            .arg(QKeySequence(QKeySequence::Save).toString(QKeySequence::NativeText),
                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S).toString(QKeySequence::NativeText)));
    exportAction_ = MakeCommand(this, export_, {QKeySequence(Qt::CTRL | Qt::Key_E)});
    printAction_ = MakeCommand(this, printSheet_, {QKeySequence(QKeySequence::Print)});
    pdfAction_ = MakeCommand(this, pdfSheet_, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)});
    jsonAction_ = MakeCommand(this, exportJson_, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_J)});
    helpAction_ = MakeCommand(this, aide_, {QKeySequence(QKeySequence::HelpContents)});
    quitAction_ = MakeCommand(this, exit_, {QKeySequence(Qt::CTRL | Qt::Key_W)});
    connect(undoAction_, &QAction::triggered, this, &Perso::UndoClick);
    connect(redoAction_, &QAction::triggered, this, &Perso::RedoClick);
    connect(saveAction_, &QAction::triggered, this, &Perso::SaveClick);
    connect(saveInPlaceAction_, &QAction::triggered, this, &Perso::SaveInPlace);
    connect(exportAction_, &QAction::triggered, this, &Perso::ExportClick);
    connect(printAction_, &QAction::triggered, this, &Perso::PrintClick);
    connect(pdfAction_, &QAction::triggered, this, &Perso::PdfClick);
    connect(jsonAction_, &QAction::triggered, this, &Perso::ExportJsonClick);
    connect(helpAction_, &QAction::triggered, this, &Perso::AideClick);
    connect(quitAction_, &QAction::triggered, this, &QDialog::close);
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
    order << playerText_ << nationalityText_ << arcaneText_ << caracPointShow_ << undo_ << redo_ << export_ << aide_
          << save_ << exit_;
    order << printSheet_ << pdfSheet_ << exportJson_;
    order << schools_->SSList() << schools_->SSKlist() << schools_->SSplus() << schools_->SSmoins() << schools_->SSBuy()
          << schools_->SSDrop();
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
    traits_->ShowNationPicture(context_.Places);
    Refresh();
    traits_->NameText()->setFocus();
}

void Perso::Refresh() {
    // What the last click left selected goes into its frame first: the frames then draw
    // themselves around it.
    std::optional<Selection> selected = std::move(selected_);
    selected_.reset();
    if (selected) ShowSelection(*selected, selectedChanged_);
    traits_->Refresh();
    schools_->Refresh();
    magie_->Refresh();
    skills_->Refresh();
    advantages_->Refresh();
    ShowTexts();
    ShowPoints(DisplayForPoints(session_.State().Points));
    // Once per click, however often the points moved during it.
    if (auto* points = qobject_cast<PointsLabel*>(caracPointShow_)) points->SpeakPoints(session_.State().Points);
    ShowHistory();
    ShowPrices();
    // A keyboard user's next key acts in the same frame: after Buy on its Drop, after Drop on its
    // Buy, or on the frame's list when the command left neither to press.
    if (selected && selected->Focus != FocusOn::Stay) Focus(*selected);
}

void Perso::Focus(const Selection& where) {
    QPushButton* buy = nullptr;
    QPushButton* drop = nullptr;
    QWidget* list = nullptr;
    switch (where.Frame) {
        case SheetFrame::Traits:
            list = traits_->CarPlus(where.Row >= 0 && where.Row < kTraitCount ? where.Row : 0);
            break;
        case SheetFrame::Skills:
            buy = skills_->SkillBuy(), drop = skills_->SkillDrop(), list = skills_->SkillLst();
            break;
        case SheetFrame::Advantages:
            buy = advantages_->AvantageBuy(), drop = advantages_->AvantageDrop(), list = advantages_->AdvanSubLst();
            break;
        case SheetFrame::Schools:
            buy = schools_->SSBuy(), drop = schools_->SSDrop(), list = schools_->SSList();
            break;
        case SheetFrame::Sorcery:
            buy = magie_->MagieAchat(), drop = magie_->MagieRejet();
            list = magie_->MagieOption(where.Row >= 0 && where.Row < 3 ? where.Row : 0);
            break;
        case SheetFrame::Arcana:
            list = misc_->Arcanes();
            break;
        case SheetFrame::Languages:
            list = misc_->Langues();
            break;
    }
    switch (where.Focus) {
        case FocusOn::Buy:
            buy->setFocus();
            break;
        case FocusOn::Drop:
            drop->setFocus();
            break;
        case FocusOn::Stay:
        case FocusOn::List:
            list->setFocus();
            break;
    }
}

void Perso::ShowSelection(const Selection& selected, bool changed) {
    const CharacterState& state = session_.State();
    switch (selected.Frame) {
        case SheetFrame::Skills:
            // Buy and Drop fill the knack list afresh; "+" and "-" keep the knack selected.
            if (selected.Sub < 0) skills_->SelectSkill(selected.Row);
            break;
        case SheetFrame::Advantages:
            advantages_->SelectOption(selected.Sub);
            break;
        case SheetFrame::Schools:
            // A school refused leaves the frame as it was.
            if (!changed || selected.Sub >= 0 || selected.Row < 0) break;
            // The school bought or dropped its skills by selecting each in the skill list; the
            // list is left on the last one it selected, with that skill's knacks and buttons.
            skills_->SelectSkill(selected.Skill);
            if (IsSet(state.SchoolTab[selected.Row].Bought)) {
                schools_->ShowBought(selected.Row);
            } else {
                schools_->ShowDropped(selected.Row);
            }
            break;
        case SheetFrame::Sorcery:
            if (selected.Row < 0) magie_->ClearChoice();
            break;
        default:
            break;
    }
}

void Perso::ShowPrices() {
    const CharacterState& s = session_.State();
    // Each button's click priced on the character as it stands; the names are read only once the
    // session has found the click playable, and so its rows in range.
    const auto tip = [this](QPushButton* button, const Action& action, const auto& what) {
        const std::optional<int> price = session_.Price(action);
        SetTip(button, price ? PriceTip(what(), price) : QString());
    };
    for (int t = 0; t < kTraitCount; ++t) {
        const QString trait = QLatin1String(kTraitNames[t]);
        const int value = s.CaracValue[t];
        tip(traits_->CarPlus(t), Action{StepKind::RaiseTrait, t},
            [&] { return QStringLiteral("Raise %1 to %2").arg(trait).arg(value + 1); });
        tip(traits_->CarMoin(t), Action{StepKind::LowerTrait, t},
            [&] { return QStringLiteral("Lower %1 to %2").arg(trait).arg(value - 1); });
    }

    const int skill = skills_->SelectedSkill();
    const int slot = skills_->SelectedKnack();
    const auto skillName = [&] { return Named(s.SkillTab[skill].Name.Raw()); };
    const auto knackRank = [&](int step) {
        const KnackRec& knack = s.KnackTab[s.SkillTab[skill].KnackIdx[slot]];
        return QStringLiteral("%1 to %2").arg(Named(knack.Name.Raw())).arg(knack.Rank + step);
    };
    tip(skills_->SkillBuy(), Action{StepKind::BuySkill, skill}, [&] { return QStringLiteral("Buy ") + skillName(); });
    tip(skills_->SkillDrop(), Action{StepKind::DropSkill, skill},
        [&] { return QStringLiteral("Drop ") + skillName(); });
    tip(skills_->SkillPlus(), Action{StepKind::RaiseKnack, skill, slot},
        [&] { return QStringLiteral("Raise ") + knackRank(1); });
    tip(skills_->SkillMoins(), Action{StepKind::LowerKnack, skill, slot},
        [&] { return QStringLiteral("Lower ") + knackRank(-1); });

    const int school = schools_->SelectedSchool();
    const int schoolSlot = schools_->SelectedKnack();
    const auto schoolName = [&] { return Named(s.SchoolTab[school].Name.Raw()); };
    tip(schools_->SSBuy(), Action{StepKind::BuySchool, school}, [&] { return QStringLiteral("Buy ") + schoolName(); });
    tip(schools_->SSDrop(), Action{StepKind::DropSchool, school},
        [&] { return QStringLiteral("Drop ") + schoolName(); });
    tip(schools_->SSplus(), Action{StepKind::RaiseSchoolKnack, school, schoolSlot}, [&] {
        const KnackRec& knack = s.KnackTab[s.SchoolTab[school].KnackIdx[schoolSlot]];
        return QStringLiteral("Raise %1 to %2").arg(Named(knack.Name.Raw())).arg(knack.Rank + 1);
    });

    const int advantage = advantages_->SelectedAdvantage();
    const int option = advantages_->SelectedOption();
    const auto optionName = [&] {
        return QStringLiteral("%1 (%2)").arg(Named(s.AdvantageTab[advantage].Name.Raw()),
                                             Named(s.AdvantageTab[advantage].Opt[option].Text.Raw()));
    };
    tip(advantages_->AvantageBuy(), Action{StepKind::BuyAdvantage, advantage, option},
        [&] { return QStringLiteral("Buy ") + optionName(); });
    tip(advantages_->AvantageDrop(), Action{StepKind::DropAdvantage, advantage, option},
        [&] { return QStringLiteral("Drop ") + optionName(); });

    const int blood = magie_->ChosenBlood();
    tip(magie_->MagieAchat(), Action{StepKind::BuySorcery, blood},
        [&] { return QStringLiteral("Buy %1 sorcery").arg(QLatin1String(BloodName(blood))); });
    tip(magie_->MagieRejet(), Action{StepKind::DropSorcery},
        [&] { return QStringLiteral("Drop %1 sorcery").arg(QLatin1String(BloodName(s.MagieBlood))); });
}

void Perso::ShowTexts() {
    const Character& character = session_.Current();
    ShowText(traits_->NameText(), character.Name);
    ShowText(playerText_, character.Player);
    ShowText(nationalityText_, session_.Nationality());
    ShowText(arcaneText_, character.Arcane);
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
    const auto show = [](QAction* action, bool can, const QString& word, const std::string& step) {
        const QString keys = action->shortcut().toString(QKeySequence::NativeText);
        if (action->isEnabled() != can) action->setEnabled(can);
        const QString tip = can ? QStringLiteral("%1: %2 (%3)").arg(word, FromCp1252(step), keys)
                                : QStringLiteral("Nothing to %1 (%2)").arg(word.toLower(), keys);
        if (action->toolTip() != tip) action->setToolTip(tip);
    };
    show(undoAction_, session_.CanUndo(), QStringLiteral("Undo"), session_.UndoName());
    show(redoAction_, session_.CanRedo(), QStringLiteral("Redo"), session_.RedoName());
}

void Perso::TextTyped(TextField field, const QString& typed) {
    // The boxes' validator keeps out what the files cannot carry, so the session takes it all.
    session_.SetText(field, ToCp1252(typed));
    if (textPause_ != nullptr) textPause_->start();
}

// ---- Clicks --------------------------------------------------------------------------------

void Perso::Play(const std::optional<Action>& action) {
    if (!action) return;
    QtHost host(this);
    const PlayResult result = session_.Play(*action, host);
    // The sheet went while a message or a picker was open.
    if (host.WindowGone()) return;
    Played(result);
}

void Perso::Played(const PlayResult& result) {
    if (result.Status == PlayStatus::Changed) KeepUnsavedCopy();
    selected_ = result.Selected;
    selectedChanged_ = result.Status == PlayStatus::Changed;
    Refresh();
}

void Perso::KeepUnsavedCopy() {
    if (unsaved_ == nullptr) return;
    if (textPause_->isActive()) textPause_->stop();
    FileError error;
    if (!unsaved_->AfterStep(session_.Current(), error)) ReportUnsavedFailure(CoreMessage(error.MessageText()));
}

void Perso::ReportUnsavedFailure(const QString& why) {
    // Said once per sheet: a click is no place for the same message every time. A sheet that has
    // closed asked about it as it closed.
    if (unsavedFailureShown_ || !isVisible()) return;
    unsavedFailureShown_ = true;
    ShowMessageBox(this,
                   QStringLiteral("This character is not protected: its unsaved copy cannot be written, so a crash "
                                  "or a closed sheet would lose its changes. Save it to keep it."),
                   why);
}

PlayClick Perso::DialogPlay() {
    const QPointer<Perso> self(this);
    return [self](const Action& action, Host& host) {
        PlayResult result = self ? self->session_.Play(action, host) : PlayResult{};
        if (self) self->Played(result);
        return result;
    };
}

void Perso::UndoClick() {
    StepThroughHistory(session_.UndoSelection(), [this] { return session_.Undo(); });
}

void Perso::RedoClick() {
    StepThroughHistory(session_.RedoSelection(), [this] { return session_.Redo(); });
}

void Perso::StepThroughHistory(const std::optional<Selection>& where, const std::function<bool()>& step) {
    QWidget* had = focusWidget();
    if (!step()) return;
    KeepUnsavedCopy();
    Refresh();
    // A step taken back or put back may disable the control under the focus (the Undo button
    // after the last step, a Drop after a purchase undone), and the focus would jump to the next
    // control, in another frame: it stays in the frame the step belonged to.
    if (had != nullptr && !had->isEnabled() && where) Focus(Selection{where->Frame, where->Row});
}

std::optional<Action> Perso::SkillAction(StepKind kind) const {
    const int s = skills_->SelectedSkill();
    if (s < 0) return std::nullopt;
    return Action{kind, s};
}

std::optional<Action> Perso::KnackAction(StepKind kind) const {
    const int s = skills_->SelectedSkill();
    const int j = skills_->SelectedKnack();
    if (s < 0 || j < 0) return std::nullopt;
    return Action{kind, s, j};
}

std::optional<Action> Perso::AdvantageAction(StepKind kind) const {
    const int a = advantages_->SelectedAdvantage();
    const int o = advantages_->SelectedOption();
    if (a < 0 || o < 0) return std::nullopt;
    return Action{kind, a, o};
}

std::optional<Action> Perso::SchoolAction(StepKind kind) const {
    const int s = schools_->SelectedSchool();
    if (s < 0) return std::nullopt;
    if (kind != StepKind::RaiseSchoolKnack) return Action{kind, s};
    const int j = schools_->SelectedKnack();
    if (j < 0) return std::nullopt;
    return Action{kind, s, j};
}

std::optional<Action> Perso::SorceryAction(StepKind kind) const {
    if (kind == StepKind::DropSorcery) return Action{kind};
    const int blood = magie_->ChosenBlood();
    if (blood < 0) return std::nullopt;
    return Action{kind, blood};
}

// ---- Dialogs and files ---------------------------------------------------------------------

void Perso::ArcanesClick() {
    ModalWindow<ArcaneForm> form(new ArcaneForm(context_, this));
    // Ok and Aucune are clicks of the sheet's, played as the dialog closes.
    form->PlayThrough(DialogPlay());
    form.exec();
}

void Perso::LanguesClick() {
    ModalWindow<LangagesForm> form(new LangagesForm(context_, this));
    // Each tick is a step of its own.
    form->PlayThrough(DialogPlay());
    form.exec();
}

void Perso::AideClick() { ShowHelp(context_, this, HelpCaller::Perso); }

QString Perso::ChooseFileToWrite(const QString& folder, const QString& extension, const QString& caption) {
    if (const std::optional<std::string> refusal = BalanceRefusal(session_.State())) {
        ShowMessageBox(this, FromCp1252(*refusal));
        return QString();
    }
    context_.HandOver.CurrentFile.clear();
    const QString name = NameText()->text().trimmed();
    const QPointer<Perso> self(this);
    const QString path = ChooseFile(this, ChooserSetUp{.Pattern = QLatin1Char('*') + extension,
                                                       .Folder = folder,
                                                       .FileName = ProposedFileName(name, extension),
                                                       .Caption = caption});
    // The sheet went while the chooser was open: it took the chooser with it.
    if (!self) return QString();
    // The copies' folder is the program's own: a file put there would be taken for a copy.
    if (!path.isEmpty() && InRecoveryFolder(CorePath(path), context_.Places.RecoveryFolder())) {
        ShowMessageBox(this, QStringLiteral("%1 is in the folder of unsaved copies, which is the program's own: "
                                            "choose another folder.")
                                 .arg(QDir::toNativeSeparators(path)));
        return QString();
    }
    context_.HandOver.CurrentFile = CorePath(path);
    return path;
}

void Perso::SaveClick() {
    if (ChooseFileToWrite(SaveFolder(context_), QStringLiteral(".sav"), QStringLiteral("Save File")).isEmpty()) {
        return;
    }
    SaveTo(context_.HandOver.CurrentFile);
}

void Perso::SaveInPlace() {
    // Nothing to save in place yet: as the Save button.
    if (session_.File().empty()) {
        SaveClick();
        return;
    }
    if (const std::optional<std::string> refusal = BalanceRefusal(session_.State())) {
        ShowMessageBox(this, FromCp1252(*refusal));
        return;
    }
    context_.HandOver.CurrentFile = session_.File();
    SaveTo(session_.File());
}

void Perso::SaveTo(std::string path) {
    FileError error;
    const bool saved = SaveCharacter(session_.Current(), path, error);
    if (saved) {
        session_.MarkSaved(path);
        if (unsaved_ != nullptr) unsaved_->Saved(session_.Current());
    }
    // A save that went through may still say that the replaced file could not be kept as NAME~.
    if (!saved || !error.What.empty()) ShowMessageBox(this, CoreMessage(error.MessageText()));
}

void Perso::ExportClick() {
    const QString path =
        ChooseFileToWrite(PersonalFolder(context_), QStringLiteral(".txt"), QStringLiteral("Export File"));
    if (path.isEmpty() || printing::RefusedOutput(this, context_, path)) return;
    FileError error;
    if (!ExportSheet(session_.Current(), session_.Nationality(), context_.HandOver.CurrentFile, error)) {
        ShowMessageBox(this, CoreMessage(error.MessageText()));
        return;
    }
    ModalWindow<HelpForm> viewer(new HelpForm(path, this));
    HelpForm* shown = viewer.get();
    shown->OfferSheet([this, shown] { PrintFrom(shown); }, [this, shown] { PdfFrom(shown); });
    viewer.exec();
}

SheetContent Perso::Describe() const { return session_.Content(); }

void Perso::PrintFrom(QWidget* window) { printing::PreviewSheet(window, context_, Describe()); }

void Perso::PdfFrom(QWidget* window) { printing::SaveSheetPdf(window, context_, Describe()); }

void Perso::PrintClick() { PrintFrom(this); }

void Perso::PdfClick() { PdfFrom(this); }

void Perso::ExportJsonClick() { printing::SaveSheetJson(this, context_, Describe()); }

}  // namespace corsavia
