/*
 * Lets the user choose the inputs of a generated character and runs the generator on them. The
 * constructor fills the boxes from the start-up choices and the profile book, then draws a first
 * seed, which DrawSeed can replace until Generate is pressed. Generate turns the boxes back into a
 * request by row position, so the order in which the rows are added matters. A bad seed or a
 * failed generation leaves the dialog open with its choices; success fills made_ and accepts.
 */
#include "ui/random_form.h"

#include <charconv>
#include <set>

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "generate/random.h"
#include "model/catalogues.h"
#include "ui/app.h"
#include "ui/controls.h"

namespace corsavia {

namespace {

// The rows of the type box: a player character, then the four budgets of a non-player one.
constexpr int kTypeRows = 5;
// Row 0 is the player character and rows 1 to 4 stand for budget options 0 to 3; the constructor
// and Generate both count on this order.
const char* const kTypeTexts[kTypeRows] = {"PC (100 pts)", "NPC, 50 pts", "NPC, 100 pts", "NPC, 200 pts",
                                           "NPC, 400 pts"};

// Accepts the whole text or nothing: "12a" stops before its end, and 18446744073709551616 is one
// too large for 64 bits, so both give no seed. An empty box gives none either.
std::optional<std::uint64_t> SeedOf(const QString& text) {
    const std::string digits = text.trimmed().toStdString();
    std::uint64_t seed = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), seed);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return seed;
}

}  // namespace

RandomForm::RandomForm(const NewChoices& choices, const Locations& places, QWidget* parent)
    : QDialog(parent), rulesFile_(places.RulesFile()) {
    setObjectName(QStringLiteral("RandomForm"));
    setWindowTitle(QStringLiteral("Random character"));
    setWindowModality(Qt::ApplicationModal);

    nation_ = new QComboBox(this);
    nation_->setObjectName(QStringLiteral("RandomNation"));
    nation_->addItem(QStringLiteral("Any nation"));
    for (int n = 0; n < kNationCount; ++n) nation_->addItem(QString::fromLatin1(NationName(n)));
    // Row 0 means any nation, so nation 3 is row 4; a nation that is unset or out of range falls
    // back to row 0.
    nation_->setCurrentIndex(
        choices.Nation && *choices.Nation >= 0 && *choices.Nation < kNationCount ? *choices.Nation + 1 : 0);

    type_ = new QComboBox(this);
    type_->setObjectName(QStringLiteral("RandomType"));
    for (const char* text : kTypeTexts) type_->addItem(QString::fromLatin1(text));
    // Budget option 2 selects row 3; the clamp keeps an option outside 0 to 3 on an existing row.
    type_->setCurrentIndex(choices.IsPC ? 0 : 1 + std::clamp(choices.BudgetOption, 0, 3));

    profile_ = new QComboBox(this);
    profile_->setObjectName(QStringLiteral("RandomProfile"));
    profile_->addItem(QStringLiteral("Any profile"));
    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("RandomProblem"));
    problem_->setWordWrap(true);
    problem_->hide();
    ProfileError error;
    if (LoadProfileFile(places.ProfilesFile(), book_, error)) {
        for (const Profile& p : book_.Profiles) {
            profile_->addItem(FromCp1252(p.Name));
            profile_->setItemData(profile_->count() - 1, FromCp1252(p.About), Qt::ToolTipRole);
        }
    } else {
        problem_->setText(CoreMessage(error.MessageText()));
        problem_->show();
    }

    seed_ = new QLineEdit(this);
    seed_->setObjectName(QStringLiteral("RandomSeed"));
    // The pattern limits the length, not the value: twenty nines pass here and are refused by
    // SeedOf.
    seed_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{1,20}")), seed_));
    seed_->setToolTip(QStringLiteral("The same seed and choices make the same character again"));
    // Room for the longest seed, twenty digits.
    seed_->setMinimumWidth(seed_->fontMetrics().horizontalAdvance(QString(22, QLatin1Char('0'))));
    another_ = new QPushButton(QStringLiteral("A&nother"), this);
    another_->setObjectName(QStringLiteral("RandomAnother"));
    // Keeps Enter for Generate even while this button has the focus.
    another_->setAutoDefault(false);
    another_->setToolTip(QStringLiteral("Draw a new seed"));
    connect(another_, &QPushButton::clicked, this, &RandomForm::DrawSeed);

    generate_ = new QPushButton(QStringLiteral("&Generate"), this);
    generate_->setObjectName(QStringLiteral("RandomGenerate"));
    generate_->setDefault(true);
    generate_->setToolTip(QStringLiteral("Make the character and open its sheet (Enter)"));
    // Judged by the book, not by the load result, so a file that loads without a single profile
    // disables Generate too.
    generate_->setEnabled(!book_.Profiles.empty());
    connect(generate_, &QPushButton::clicked, this, &RandomForm::Generate);
    close_ = new QPushButton(QStringLiteral("&Close"), this);
    close_->setObjectName(QStringLiteral("RandomClose"));
    close_->setAutoDefault(false);
    close_->setToolTip(QStringLiteral("Close without making a character (Escape)"));
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);

    auto* seedRow = new QHBoxLayout;
    seedRow->addWidget(seed_, 1);
    seedRow->addWidget(another_);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Nation"), nation_);
    form->addRow(QStringLiteral("Type"), type_);
    form->addRow(QStringLiteral("Profile"), profile_);
    form->addRow(QStringLiteral("Seed"), seedRow);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(generate_);
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(problem_);
    layout->addLayout(buttons);

    DrawSeed();
    generate_->setFocus();
    CentreOnScreen(this);
}

void RandomForm::DrawSeed() {
    std::uint64_t seed = 0;
    // Without the system's entropy the seed box is left for the user to fill in.
    if (DrawSystemSeed(seed)) {
        seed_->setText(QString::number(seed));
    } else {
        seed_->clear();
    }
}

void RandomForm::Generate() {
    const std::optional<std::uint64_t> seed = SeedOf(seed_->text());
    if (!seed) {
        ShowMessageBox(this, QStringLiteral("The seed must be a whole number from 0 to 18446744073709551615"));
        seed_->setFocus();
        return;
    }
    NpcRequest request;
    // Undoes the constructor's shift by one: nation row 4 is nation 3, and row 0 leaves the field
    // unset, meaning any. The profile box works the same way on the book's order.
    if (nation_->currentIndex() > 0) request.Nation = nation_->currentIndex() - 1;
    request.IsPC = type_->currentIndex() == 0;
    request.BudgetOption = request.IsPC ? 1 : type_->currentIndex() - 1;
    if (profile_->currentIndex() > 0) request.ProfileName = book_.Profiles[profile_->currentIndex() - 1].Name;
    request.Seed = *seed;

    std::set<std::string> used;
    NpcResult result;
    NpcFailure failure;
    if (!GenerateCharacter(request, book_, rulesFile_, used, result, failure)) {
        ShowMessageBox(this, CoreMessage(failure.What));
        return;
    }
    // Set before accept, because the opener reads Made once the dialog has closed; closing it in
    // another way leaves made_ empty.
    made_ = std::move(result);
    accept();
}

}  // namespace corsavia
