/*
 * Lets the user pick one arcane from two lists, or none, and plays the choice as a single action.
 * The constructor fills the lists from the character's state and selects the arcane already held.
 * Each button then goes through Play, and arcaneText_ is set before accept(), so the caller can
 * read it once exec() returns.
 */
#include "ui/arcane_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "rules/rules.h"
#include "rules/steps.h"
#include "ui/accessibility.h"
#include "ui/controls.h"
#include "ui/qt_host.h"

namespace corsavia {

namespace {

// Rows are added in table order and must stay so: the row number is the arcane's index, both in
// the action OkClick plays and in the state's ArcaneIndex. The visible text keeps its padding;
// only the spoken name is trimmed.
QListWidget* ArcanaList(const std::array<FixedText<20>, kArcanaCount>& table, const QString& name,
                        const QString& spoken, const QString& points, QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setAccessibleName(spoken);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    SizeListForRows(list, 20, 16);
    for (const FixedText<20>& arcane : table) {
        const QString text = FromCp1252(arcane.Raw());
        auto* item = new QListWidgetItem(text);
        SetSpokenRow(item, SpokenRow{text.trimmed(), points});
        list->addItem(item);
    }
    return list;
}

}  // namespace

// The context is kept by reference and must outlive the dialog.
ArcaneForm::ArcaneForm(AppContext& app, QWidget* parent) : QDialog(parent), app_(app) {
    setObjectName(QStringLiteral("ArcaneForm"));
    setWindowTitle(QStringLiteral("Arcane"));

    vertusLst_ = ArcanaList(app_.State().VertusTab, QStringLiteral("VertusLst"), QStringLiteral("Virtues"),
                            QStringLiteral("costs 10 points"), this);
    traversLst_ = ArcanaList(app_.State().TraversTab, QStringLiteral("TraversLst"), QStringLiteral("Hubrises"),
                             QStringLiteral("gives 10 points"), this);
    ok_ = new QPushButton(QStringLiteral("Ok"), this);
    ok_->setObjectName(QStringLiteral("Ok"));
    aucune_ = new QPushButton(QStringLiteral("Aucune"), this);
    aucune_->setObjectName(QStringLiteral("Aucune"));
    ok_->setDefault(true);

    auto* left = new QVBoxLayout;
    QLabel* vertus = MakeBoldLabel(QStringLiteral("Vertues :"), QStringLiteral("Label1(0)"), this);
    // Each caption labels its list for a screen reader.
    vertus->setBuddy(vertusLst_);
    left->addWidget(vertus);
    left->addWidget(vertusLst_);
    auto* right = new QVBoxLayout;
    QLabel* travers = MakeBoldLabel(QStringLiteral("Travers :"), QStringLiteral("Label1(1)"), this);
    travers->setBuddy(traversLst_);
    right->addWidget(travers);
    right->addWidget(traversLst_);
    auto* lists = new QHBoxLayout;
    lists->addLayout(left);
    lists->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok_);
    buttons->addStretch();
    buttons->addWidget(aucune_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(buttons);

    // One arcane at most: a row selected in one list clears the other.
    connect(vertusLst_, &QListWidget::itemSelectionChanged, this, [this] {
        // The row test stops the two handlers from undoing each other. With hubris 5 selected, a
        // click on virtue 3 clears the hubrises; their handler then runs, finds no row and leaves
        // virtue 3 alone.
        if (SelectedRow(vertusLst_) >= 0) traversLst_->clearSelection();
    });
    connect(traversLst_, &QListWidget::itemSelectionChanged, this, [this] {
        if (SelectedRow(traversLst_) >= 0) vertusLst_->clearSelection();
    });
    connect(ok_, &QPushButton::clicked, this, &ArcaneForm::OkClick);
    connect(aucune_, &QPushButton::clicked, this, &ArcaneForm::AucuneClick);

    // The arcane already taken is shown selected; the sign of its points tells the list.
    const CharacterState& state = app_.State();
    const int row = state.ArcaneIndex;
    // The index is checked against the table before item(row) is used. Zero points have no sign to
    // choose a list by, so nothing is selected then; index 4 with positive points selects the
    // fifth virtue.
    if (IsSet(state.ArcaneChosen) && row >= 0 && row < kArcanaCount && state.ArcanePoints != 0) {
        QListWidget* list = state.ArcanePoints > 0 ? vertusLst_ : traversLst_;
        list->setCurrentRow(row);
        list->scrollToItem(list->item(row));
    }
    CentreOnScreen(this);
}

PlayResult ArcaneForm::Play(const Action& action) {
    // The host is built on this dialog and lasts for this one call, so whatever receives it must
    // not keep it. Without a PlayThrough beforehand, play_ is empty and the session is used
    // directly.
    QtHost host(this);
    return play_ ? play_(action, host) : app_.Editing.Play(action, host);
}

void ArcaneForm::OkClick() {
    const auto take = [this](QListWidget* list, ArcaneList which) {
        const int row = SelectedRow(list);
        if (row < 0) return false;
        Play(Action{ArcaneStep(which), row});
        // Read back after the step, so the text is what the character now holds and not what the
        // row said.
        arcaneText_ = FromCp1252(app_.Current().Arcane);
        return true;
    };
    // The second list is tried only when the first has no selected row, so one click plays one
    // step at most. With neither selected, nothing is played and arcaneText_ stays unset.
    if (take(vertusLst_, ArcaneList::Vertus) || take(traversLst_, ArcaneList::Travers)) {
        accept();
    } else {
        reject();
    }
}

void ArcaneForm::AucuneClick() {
    // Refused (the points range): the arcane taken stays, and so does the sheet's box.
    if (Play(Action{StepKind::TakeNoArcane}).Status == PlayStatus::Refused) {
        reject();
        return;
    }
    // A null string still gives the optional a value, which tells "no arcane" apart from "no
    // choice made".
    arcaneText_ = QString();
    accept();
}

}  // namespace corsavia
