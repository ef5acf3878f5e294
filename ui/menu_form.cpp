#include "ui/menu_form.h"

#include <memory>

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "build_info.h"
#include "files/save_file.h"
#include "files/recovery_copies.h"
#include "model/catalogues.h"
#include "model/rules_file.h"
#include "rules/rules.h"
#include "ui/accessibility.h"
#include "ui/compiled_pictures.h"
#include "ui/controls.h"
#include "ui/help_form.h"
#include "ui/load_file.h"
#include "ui/perso.h"
#include "files/unsaved_copy.h"
#include "ui/print_module.h"
#include "ui/random_form.h"
#include "ui/unsaved_form.h"

namespace corsavia {

namespace {

const std::array<const char*, 4> kBudgetCaptions = {"50 pts", "100 pts", "200 pts", "400 pts"};
constexpr QSize kImageBox(300, 100);

// The decorative picture of the start-up window: the seven nation emblems on parchment under
// the game's name, drawn once by tools/make-nation-pictures.sh. Its pixels are compiled in, since
// decoding any picture file here costs the start-up more than the rest of the window.
QPixmap Banner() {
    return QPixmap::fromImage(CompiledPicture(kBannerPixels, kBannerWidth, kBannerHeight, QImage::Format_RGB32));
}

}  // namespace

MenuForm::MenuForm(const AppContext& context, QWidget* parent)
    : QWidget(parent), context_(context), endProgram_([] { QCoreApplication::exit(0); }) {
    InstallAccessibleInterfaces();
    setObjectName(QStringLiteral("MenuForm"));
    setWindowTitle(ApplicationTitle());

    auto* frame1 = new QGroupBox(QStringLiteral("Nationality"), this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    nations_ = new QButtonGroup(frame1);
    auto* nationLayout = new QVBoxLayout(frame1);
    for (int n = 0; n < kNationCount; ++n) {
        optNation_[n] = new QRadioButton(QLatin1String(NationName(n)), frame1);
        optNation_[n]->setObjectName(ArrayName("OptNation", n));
        nations_->addButton(optNation_[n], n);
        nationLayout->addWidget(optNation_[n]);
    }
    nationLayout->addStretch();

    image1_ = new QLabel(this);
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setFixedSize(kImageBox);
    image1_->setScaledContents(true);
    image1_->setPixmap(Banner());
    image1_->setAccessibleName(QStringLiteral("Corsavia banner"));
    image1_->setAccessibleDescription(QStringLiteral("The seven nation emblems on parchment under the game's name"));

    auto* frame2 = new QGroupBox(QStringLiteral("Type"), this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    types_ = new QButtonGroup(frame2);
    auto* typeLayout = new QVBoxLayout(frame2);
    const std::array<const char*, 2> typeCaptions = {"PC", "NPC"};
    for (int t = 0; t < 2; ++t) {
        typeOpt_[t] = new QRadioButton(QLatin1String(typeCaptions[t]), frame2);
        typeOpt_[t]->setObjectName(ArrayName("TypeOpt", t));
        types_->addButton(typeOpt_[t], t);
        typeLayout->addWidget(typeOpt_[t]);
    }
    typeLayout->addStretch();

    auto* frame3 = new QGroupBox(QStringLiteral("PNJ"), this);
    frame3->setObjectName(QStringLiteral("Frame3"));
    // The caption is the game's French word; the screen reader says what the group is for.
    frame3->setAccessibleName(QStringLiteral("NPC budget"));
    budgets_ = new QButtonGroup(frame3);
    auto* budgetLayout = new QGridLayout(frame3);
    budgetLayout->setHorizontalSpacing(16);
    for (int b = 0; b < 4; ++b) {
        pnjOpt_[b] = new QRadioButton(QLatin1String(kBudgetCaptions[b]), frame3);
        pnjOpt_[b]->setObjectName(ArrayName("PNJOpt", b));
        budgets_->addButton(pnjOpt_[b], b);
        // 50 and 100 in the left column, 200 and 400 in the right.
        budgetLayout->addWidget(pnjOpt_[b], b % 2, b / 2);
    }
    budgetLayout->setRowStretch(2, 1);

    commandNouveau_ = new QPushButton(QStringLiteral("&New"), this);
    commandNouveau_->setObjectName(QStringLiteral("CommandNouveau"));
    commandCharger_ = new QPushButton(QStringLiteral("&Load"), this);
    commandCharger_->setObjectName(QStringLiteral("CommandChargerPNJOpt"));
    commandAide_ = new QPushButton(QStringLiteral("&Help"), this);
    commandAide_->setObjectName(QStringLiteral("CommandAide"));
    commandeAbout_ = new QPushButton(QStringLiteral("&About"), this);
    commandeAbout_->setObjectName(QStringLiteral("CommandeAbout"));
    commandQuitter_ = new QPushButton(QStringLiteral("E&xit"), this);
    commandQuitter_->setObjectName(QStringLiteral("CommandQuitter"));
    connect(commandNouveau_, &QPushButton::clicked, this, &MenuForm::CommandNouveauClick);
    connect(commandCharger_, &QPushButton::clicked, this, &MenuForm::CommandChargerClick);
    connect(commandAide_, &QPushButton::clicked, this, &MenuForm::CommandAideClick);
    connect(commandeAbout_, &QPushButton::clicked, this, &MenuForm::CommandeAboutClick);
    connect(commandQuitter_, &QPushButton::clicked, this, &MenuForm::CommandQuitterClick);
    // A random character, beside New, from the same choices.
    commandRandom_ = new QPushButton(QStringLiteral("&Random..."), this);
    commandRandom_->setObjectName(QStringLiteral("CommandRandom"));
    commandRandom_->setAutoDefault(true);
    connect(commandRandom_, &QPushButton::clicked, this, &MenuForm::CommandRandomClick);
    AddShortcut(commandRandom_, QKeySequence(Qt::CTRL | Qt::Key_R));
    // Enter presses the focused button, and New from anywhere else (keyPressEvent).
    for (QPushButton* button : {commandNouveau_, commandCharger_, commandAide_, commandeAbout_, commandQuitter_}) {
        button->setAutoDefault(true);
    }
    commandNouveau_->setDefault(true);
    AddShortcut(commandNouveau_, QKeySequence(Qt::CTRL | Qt::Key_N));
    AddShortcut(commandCharger_, QKeySequence(Qt::CTRL | Qt::Key_O));
    AddShortcut(commandAide_, QKeySequence(Qt::Key_F1));
    AddShortcut(commandQuitter_, QKeySequence(Qt::CTRL | Qt::Key_Q));
    commandNouveau_->setToolTip(commandNouveau_->toolTip().replace(QLatin1Char(')'), QStringLiteral(", Enter)")));

    label1_ = new QLabel(QStringLiteral("Corsavia is a game of the Maison Corsavienne des Jeux"), this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setAlignment(Qt::AlignCenter);

    auto* choices = new QHBoxLayout;
    choices->addWidget(frame2, 1);
    choices->addWidget(frame3, 2);
    auto* right = new QVBoxLayout;
    right->addWidget(image1_, 0, Qt::AlignRight | Qt::AlignTop);
    right->addLayout(choices, 1);

    auto* buttons = new QHBoxLayout;
    // Random sits under New, so that the row keeps its width and every button its place.
    auto* newColumn = new QVBoxLayout;
    newColumn->addWidget(commandNouveau_);
    newColumn->addWidget(commandRandom_);
    buttons->addLayout(newColumn);
    for (QPushButton* button : {commandCharger_, commandAide_, commandeAbout_, commandQuitter_}) {
        buttons->addWidget(button, 0, Qt::AlignTop);
    }
    // Several saved characters at once, for the game master's table: the party's PDF or print.
    auto* printSeveral = new QPushButton(QStringLiteral("Print se&veral..."), this);
    printSeveral->setObjectName(QStringLiteral("CommandPrintSeveral"));
    printSeveral->setAutoDefault(true);
    printSeveral->setToolTip(QStringLiteral("Print several saved characters, or make one PDF of them"));
    connect(printSeveral, &QPushButton::clicked, this, [this] { printing::PrintSeveral(this, context_); });

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(12, 12, 12, 10);
    layout->setHorizontalSpacing(12);
    layout->setVerticalSpacing(10);
    layout->addWidget(frame1, 0, 0);
    layout->addLayout(right, 0, 1);
    layout->addLayout(buttons, 1, 0, 1, 2);
    layout->addWidget(label1_, 2, 0, 1, 2);
    // Below the others, so that none of them moves.
    layout->addWidget(printSeveral, 3, 0, 1, 2, Qt::AlignRight);

    // Below everything else, so that no control moves; shown only when there is something to offer.
    unsavedLine_ = new QLabel(this);
    unsavedLine_->setObjectName(QStringLiteral("UnsavedLine"));
    unsavedLine_->setWordWrap(true);
    unsavedCharacters_ = new QPushButton(this);
    unsavedCharacters_->setObjectName(QStringLiteral("UnsavedCharacters"));
    unsavedCharacters_->setAutoDefault(true);
    unsavedLine_->setBuddy(unsavedCharacters_);
    connect(unsavedCharacters_, &QPushButton::clicked, this, &MenuForm::UnsavedCharactersClick);
    auto* unsaved = new QHBoxLayout;
    unsaved->addWidget(unsavedLine_, 1);
    unsaved->addWidget(unsavedCharacters_);
    layout->addLayout(unsaved, 4, 0, 1, 2);
    unsavedLine_->hide();
    unsavedCharacters_->hide();

    // Opening: a player character on the usual budget, and no nation until the user picks one.
    typeOpt_[0]->setChecked(true);
    pnjOpt_[1]->setChecked(true);
    KeyboardOnChoices(frame3);
    // Among the row of buttons for Tab, Exit staying the last of them.
    setTabOrder(commandeAbout_, printSeveral);
    setTabOrder(printSeveral, commandQuitter_);
    commandNouveau_->setFocus();
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ShowUnsavedCharacters();
    CentreOnScreen(this);
    EnsureWorkingFolders();
}

void MenuForm::ShowUnsavedCharacters() {
    if (!context_.KeepsUnsavedCopies) return;
    std::string error;
    const std::size_t count = ListRecoveryCopies(context_.Places.RecoveryFolder(), error).size();
    const bool any = count > 0;
    if (any) {
        unsavedLine_->setText(count == 1 ? QStringLiteral("One character's changes were never saved.")
                                         : QStringLiteral("%1 characters' changes were never saved.").arg(count));
        unsavedCharacters_->setText(QStringLiteral("&Unsaved characters (%1)...").arg(count));
    }
    unsavedLine_->setVisible(any);
    unsavedCharacters_->setVisible(any);
}

void MenuForm::UnsavedCharactersClick() {
    std::string chosen;
    {
        ModalWindow<UnsavedForm> form(new UnsavedForm(context_, this));
        if (form.exec() == QDialog::Accepted && form) chosen = form->ChosenPath();
    }
    ShowUnsavedCharacters();
    if (!chosen.empty()) RecoverAndOpen(chosen);
}

void MenuForm::RecoverAndOpen(const std::string& path) {
    std::string reason;
    // Locked first, so that what is read is what no other program may touch meanwhile.
    std::unique_ptr<RecoveryCopy> copy = RecoveryCopy::Adopt(path, reason);
    if (copy == nullptr) {
        ShowMessageBox(this, CoreMessage(reason));
        ShowUnsavedCharacters();
        return;
    }
    // The reader starts from the character in place, as Load does.
    Character recovered = context_.Current();
    FileError error;
    if (!ReadSaveBytes(recovered, copy->AdoptedBytes(), path, error)) {
        ShowMessageBox(this, CoreMessage(error.MessageText()));
        return;
    }
    // The copy is no file of the user's: the sheet's file commands start with none, and nothing
    // holds the character but the copy.
    context_.HandOver.CurrentFile.clear();
    context_.Editing.Open(recovered, std::nullopt);
    OpenSheet()->CarryOn(std::move(copy));
    ShowUnsavedCharacters();
}

void MenuForm::keyPressEvent(QKeyEvent* event) {
    // What no control took: Enter on a nation, type or budget option.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        commandNouveau_->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MenuForm::KeyboardOnChoices(QWidget* budgetFrame) {
    // The budget counts for a non-player character only: for a player character it is greyed.
    const auto showBudget = [this, budgetFrame] { budgetFrame->setEnabled(typeOpt_[1]->isChecked()); };
    showBudget();
    connect(types_, &QButtonGroup::idToggled, this, showBudget);
    // A nation reached with the arrow keys or Tab is the nation New uses.
    CheckOnFocus(nations_);
    for (QButtonGroup* group : {nations_, types_, budgets_}) TabToCheckedOption(group);
    // The choices first, then the row of buttons.
    QList<QWidget*> order(optNation_.begin(), optNation_.end());
    order << typeOpt_[0] << typeOpt_[1];
    order << pnjOpt_[0] << pnjOpt_[1] << pnjOpt_[2] << pnjOpt_[3];
    order << commandNouveau_ << commandRandom_ << commandCharger_ << commandAide_ << commandeAbout_ << commandQuitter_;
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void MenuForm::SetEndProgram(std::function<void()> endProgram) { endProgram_ = std::move(endProgram); }

void MenuForm::EnsureWorkingFolders() {
    QStringList failed;
    // An installed program's working folder is the user's own, made on the first run.
    const Locations& places = context_.Places;
    for (const std::string& folder : {places.WorkingFolder, places.SaveFolder(), places.PersonalFolder()}) {
        std::string reason;
        if (!MakeFolders(folder, reason)) failed << QtPath(folder) + QStringLiteral(": ") + CoreMessage(reason);
    }
    // Saving and exporting will fail into these folders; say so once and let the user go on.
    if (!failed.isEmpty()) {
        ShowMessageBox(this, QStringLiteral("Impossible de creer le dossier : ") + failed.join(QStringLiteral("\n")));
    }
}

Perso* MenuForm::OpenSheet() {
    auto* sheet = new Perso(context_, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // A sheet closed unsaved leaves its copy: the line offers it once the sheet has let it go.
    connect(sheet, &QDialog::finished, this, &MenuForm::ShowUnsavedCharacters, Qt::QueuedConnection);
    sheet->show();
    return sheet;
}

void MenuForm::CommandNouveauClick() {
    NewChoices choices;
    if (nations_->checkedId() >= 0) choices.Nation = nations_->checkedId();
    choices.IsPC = typeOpt_[0]->isChecked();
    // With no budget chosen the largest one applies, as when "400 pts" is chosen.
    choices.BudgetOption = budgets_->checkedId() >= 0 ? budgets_->checkedId() : 3;

    const std::string rulesPath = context_.Places.RulesFile();
    const RulesReport report = context_.Editing.New(choices, rulesPath);
    switch (report.Result) {
        case RulesReport::Outcome::Missing:
            ShowMessageBox(this, CoreMessage(report.MessageText()));
            endProgram_();
            return;
        case RulesReport::Outcome::Malformed:
            ShowMessageBox(this, CoreMessage(report.MessageText()));
            return;
        case RulesReport::Outcome::Loaded:
            break;
    }
    for (const RulesNotice& notice : report.Notices) ShowMessageBox(this, CoreMessage(notice.Text));
    // A fresh sheet: its name, player and arcane boxes are empty.
    OpenSheet();
}

void MenuForm::CommandRandomClick() {
    NewChoices choices;
    if (nations_->checkedId() >= 0) choices.Nation = nations_->checkedId();
    choices.IsPC = typeOpt_[0]->isChecked();
    choices.BudgetOption = budgets_->checkedId() >= 0 ? budgets_->checkedId() : 3;
    RandomForm dialog(choices, context_.Places, this);
    if (dialog.exec() != QDialog::Accepted || !dialog.Made()) return;
    // As New opens a character, with a fresh history; but no file holds it, so the sheet keeps
    // it in its unsaved copy until it is saved.
    context_.Editing.Open(dialog.Made()->Made, std::nullopt);
    Perso* sheet = OpenSheet();
    if (UnsavedCopy* copy = sheet->Unsaved()) {
        copy->Start(Character{});
        FileError error;
        if (!copy->AfterStep(context_.Current(), error)) ShowMessageBox(sheet, CoreMessage(error.MessageText()));
    }
}

void MenuForm::CommandChargerClick() {
    HandOver& session = context_.HandOver;
    session.CurrentFile.clear();
    // No name proposed, and the caption left at "Open File": loading never asks about replacing.
    const QString path = ChooseFile(this, ChooserSetUp{.Pattern = QStringLiteral("*.sav"),
                                                       .Folder = SaveFolder(context_),
                                                       .FileName = QString(),
                                                       .Caption = QString()});
    // Cancelled: the character in memory stays as it is and no sheet opens on it.
    if (path.isEmpty()) return;
    LoadAndOpen(CorePath(path));
}

void MenuForm::LoadAndOpen(const std::string& path) {
    // A copy opened by name (from a file manager, or the command line) is a recovered character:
    // its sheet carries that copy on rather than making a second one.
    if (context_.KeepsUnsavedCopies && InRecoveryFolder(path, context_.Places.RecoveryFolder())) {
        RecoverAndOpen(path);
        return;
    }
    HandOver& session = context_.HandOver;
    session.CurrentFile = path;
    // The reader rebuilds the nations and arcana only with a sound file, so a failed load leaves
    // the character as it was; the texts the file held go into the sheet's boxes.
    FileError error;
    if (!context_.Editing.Load(session.CurrentFile, error)) {
        ShowMessageBox(this, CoreMessage(error.MessageText()));
        return;
    }
    OpenSheet();
}

void MenuForm::CommandAideClick() { ShowHelp(context_, this, HelpCaller::MenuForm); }

void MenuForm::CommandeAboutClick() {
    const QStringList lines = {
        QStringLiteral("         Caractere Genrerator V1.0 BETA For Corsavia"),
        QString(),
        QStringLiteral("Corsavia, the game, is published by the Maison Corsavienne des Jeux"),
        QStringLiteral("Generator written by the Corsavia generator team"),
        QStringLiteral("It is a Player and MG help and does not want to replace the rules Book"),
        QStringLiteral("Thanks to every player who tried the beta and told us what broke"),
    };
    const QString folders =
        QStringLiteral("Version %1\nData folder: %2\nWorking folder: %3")
            .arg(QLatin1String(kVersion), QDir::toNativeSeparators(QtPath(context_.Places.DataFolder)),
                 QDir::toNativeSeparators(QtPath(context_.Places.WorkingFolder)));
    ShowNote(this, lines.join(QLatin1Char('\n')), folders);
}

void MenuForm::CommandQuitterClick() { endProgram_(); }

}  // namespace corsavia
