/*
 * Builds a dialog with one row per language and turns each click on a box into an action played on
 * the session. The constructor creates the widgets and keeps them in arrays under the language's
 * number, then fills them through ShowTable. A click goes to Play, which runs the action and calls
 * ShowTable again, so the boxes and prices are always redrawn from the character's state. The
 * dialog itself keeps no copy of what is known or paid.
 */
#include "ui/langages_form.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "rules/rules.h"
#include "rules/steps.h"
#include "ui/accessibility.h"
#include "ui/controls.h"
#include "ui/qt_host.h"

namespace corsavia {

namespace {

// The dialog's own captions; entry 3 is stored as "Lunarel", which is what the export prints.
constexpr std::array<const char*, kLastLanguage> kCaptions = {"Brennach", "Solmera", "Lunaran", "Hight Dravenn",
                                                              "Dravenn",  "Orvanne", "Ostrel",  "Vetrani",
                                                              "Zhevria",  "Norrvik", "Lissara"};

// The sign picks the verb and the amount is spoken without it: 0 gives "free", 1 "costs 1 point",
// 3 "costs 3 points" and -2 "gives 2 points".
QString LanguageCostInWords(int cost) {
    if (cost == 0) return QStringLiteral("free");
    const int amount = cost < 0 ? -cost : cost;
    const QString points = amount == 1 ? QStringLiteral("1 point") : QStringLiteral("%1 points").arg(amount);
    return (cost < 0 ? QStringLiteral("gives ") : QStringLiteral("costs ")) + points;
}

}  // namespace

LangagesForm::LangagesForm(AppContext& app, QWidget* parent) : QDialog(parent), app_(app) {
    setObjectName(QStringLiteral("LangagesForm"));
    setWindowTitle(QStringLiteral("Langages"));

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    // Room for a minus sign and three digits in the dialog's font, plus 12 pixels, so the price
    // boxes are equally wide.
    const int costWidth = fontMetrics().horizontalAdvance(QStringLiteral("-000")) + 12;
    // The widget arrays use the language's number as it is, while captions and grid rows count
    // from 0: language 1 takes caption 0 and row 0, and slot 0 of each array stays null.
    for (int i = kFirstLanguage; i <= kLastLanguage; ++i) {
        auto* langage = new QCheckBox(QString::fromLatin1(kCaptions[i - 1]), this);
        langage->setObjectName(ArrayName("LangageCheck", i));
        auto* lutEcrit = new QCheckBox(QStringLiteral("R/W"), this);
        lutEcrit->setObjectName(ArrayName("LutEcritCheck", i));
        // Every box of the column reads "R/W": the language says which one it is.
        lutEcrit->setAccessibleName(QStringLiteral("Read and write ") + langage->text());
        auto* cost = new QLineEdit(this);
        cost->setObjectName(ArrayName("CostText", i));
        cost->setAccessibleName(QStringLiteral("Cost of ") + langage->text());
        LookReadOnly(cost);
        cost->setFocusPolicy(Qt::NoFocus);
        cost->setAlignment(Qt::AlignRight);
        cost->setFixedWidth(costWidth);

        grid->addWidget(langage, i - 1, 0);
        grid->addWidget(lutEcrit, i - 1, 1);
        grid->addWidget(cost, i - 1, 2);
        langageCheck_[i] = langage;
        lutEcritCheck_[i] = lutEcrit;
        costText_[i] = cost;

        // clicked, not toggled: only the user's clicks are charged.
        connect(langage, &QCheckBox::clicked, this, [this, i](bool ticked) {
            // The box has already changed when clicked arrives, so ticked is the state the user
            // asks for.
            Play(Action{ticked ? StepKind::LearnLanguage : StepKind::ForgetLanguage, i});
        });
        connect(lutEcrit, &QCheckBox::clicked, this, [this, i](bool ticked) {
            Play(Action{ticked ? StepKind::ReadWriteLanguage : StepKind::NoReadWriteLanguage, i});
        });
    }

    okButton_ = new QPushButton(QStringLiteral("Ok"), this);
    okButton_->setObjectName(QStringLiteral("OkButton"));
    okButton_->setDefault(true);
    // Ok only closes the dialog: the clicks have been played by then, so nothing is left to apply.
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    ShowTable();
    CentreOnScreen(this);
}

void LangagesForm::ShowTable() {
    const CharacterState& state = app_.State();
    for (int i = kFirstLanguage; i <= kLastLanguage; ++i) {
        costText_[i]->setText(QString::number(state.LanguageTab[i].Cost));
        // The price box is no Tab stop: the language's own box says it.
        SetSpokenState(langageCheck_[i], LanguageCostInWords(state.LanguageTab[i].Cost));
        langageCheck_[i]->setChecked(LanguageBoxTicked(state, i));
        lutEcritCheck_[i]->setChecked(ReadWriteBoxTicked(state, i));
    }
}

void LangagesForm::Play(const Action& action) {
    QtHost host(this);
    play_ ? play_(action, host) : app_.Editing.Play(action, host);
    // Once the window is gone its widgets must not be touched, so this test has to come before
    // ShowTable.
    if (host.WindowGone()) return;
    // A refused tick falls back by itself.
    ShowTable();
}

}  // namespace corsavia
