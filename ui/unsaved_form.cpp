#include "ui/unsaved_form.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/controls.h"

namespace corsavia {

UnsavedForm::UnsavedForm(const AppContext& context, QWidget* parent) : QDialog(parent), context_(context) {
    setObjectName(QStringLiteral("UnsavedForm"));
    setWindowTitle(QStringLiteral("Unsaved characters"));
    setWindowModality(Qt::ApplicationModal);

    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("UnsavedNote"));
    note_->setWordWrap(true);
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("UnsavedList"));
    list_->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Nation"), QStringLiteral("Points left"),
                            QStringLiteral("Last change")});
    list_->setRootIsDecorated(false);
    list_->setAllColumnsShowFocus(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    note_->setBuddy(list_);

    open_ = new QPushButton(QStringLiteral("&Open"), this);
    open_->setObjectName(QStringLiteral("UnsavedOpen"));
    discard_ = new QPushButton(QStringLiteral("&Discard..."), this);
    discard_->setObjectName(QStringLiteral("UnsavedDiscard"));
    close_ = new QPushButton(QStringLiteral("&Close"), this);
    close_->setObjectName(QStringLiteral("UnsavedClose"));
    open_->setDefault(true);
    connect(open_, &QPushButton::clicked, this, &UnsavedForm::OpenClick);
    connect(discard_, &QPushButton::clicked, this, &UnsavedForm::DiscardClick);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_, &QTreeWidget::itemActivated, this, &UnsavedForm::OpenClick);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(open_);
    buttons->addWidget(discard_);
    buttons->addStretch();
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note_);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    Fill();
    list_->setFocus();
    resize(560, 300);
    CentreOnScreen(this, size());
}

void UnsavedForm::Fill() {
    std::string error;
    entries_ = ListRecoveryCopies(context_.Places.RecoveryFolder(), error);
    list_->clear();
    for (const RecoveryEntry& entry : entries_) {
        const QString name = entry.Name.empty() ? QStringLiteral("(no name)") : FromCp1252(entry.Name);
        auto* item = new QTreeWidgetItem(list_, {name, FromCp1252(entry.Nation), QString::number(entry.Points),
                                                 QString::fromStdString(RecoveryTimeText(entry.Changed))});
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        item->setToolTip(0, QString::fromLocal8Bit(entry.Path.c_str()));
    }
    if (!entries_.empty()) list_->setCurrentItem(list_->topLevelItem(0));
    note_->setText(!error.empty()     ? CoreMessage(error)
                   : entries_.empty() ? QStringLiteral("No unsaved character is left.")
                                      : QStringLiteral("Characters whose changes were never &saved:"));
    open_->setEnabled(!entries_.empty());
    discard_->setEnabled(!entries_.empty());
}

const RecoveryEntry* UnsavedForm::Selected() const {
    const int row = list_->indexOfTopLevelItem(list_->currentItem());
    return row >= 0 && row < static_cast<int>(entries_.size()) ? &entries_[static_cast<std::size_t>(row)] : nullptr;
}

void UnsavedForm::OpenClick() {
    const RecoveryEntry* entry = Selected();
    if (entry == nullptr) return;
    chosen_ = entry->Path;
    accept();
}

void UnsavedForm::DiscardClick() {
    const RecoveryEntry* entry = Selected();
    if (entry == nullptr) return;
    const QString name = entry->Name.empty() ? QStringLiteral("(no name)") : FromCp1252(entry->Name);
    if (!AskOkCancel(this, QStringLiteral("Discard the unsaved character %1? Its changes are lost for good.").arg(name))) {
        return;
    }
    std::string error;
    if (!DiscardRecoveryCopy(entry->Path, error)) ShowMessageBox(this, CoreMessage(error));
    Fill();
    list_->setFocus();
}

void UnsavedForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete && discard_->isEnabled()) {
        discard_->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace corsavia
