#include "ui/unsaved_form.h"

#include <algorithm>

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/accessibility.h"
#include "ui/controls.h"

namespace corsavia {

namespace {

enum Column { kName, kNation, kPoints, kChanged };

QString ShownName(const RecoveryEntry& entry) {
    return entry.Name.empty() ? QStringLiteral("(no name)") : FromCp1252(entry.Name);
}

// The time of the last change as it is spoken: "changed 21 December 2026, 17:40" (the list
// shows "2026-12-21 17:40", which a screen reader reads as digits and dashes).
QString ChangedInWords(std::time_t changed) {
    const QDateTime time = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(changed));
    return QStringLiteral("changed ") + time.toString(QStringLiteral("d MMMM yyyy, HH:mm"));
}

}  // namespace

QString UnsavedRowInWords(const RecoveryEntry& entry) {
    const QString nation = FromCp1252(entry.Nation).trimmed();
    return QStringList{ShownName(entry), nation.isEmpty() ? QStringLiteral("no nation") : nation,
                       PointsInWords(entry.Points), ChangedInWords(entry.Changed)}
        .join(QStringLiteral(", "));
}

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
    list_->header()->setStretchLastSection(true);
    // The points stand in the middle of their column, under their heading, clear of the time.
    list_->headerItem()->setTextAlignment(kPoints, Qt::AlignHCenter | Qt::AlignVCenter);
    note_->setBuddy(list_);
    // The note above is the list's label; its name says what the list holds, whatever the note.
    list_->setAccessibleName(QStringLiteral("Unsaved characters"));
    list_->setAccessibleDescription(
        QStringLiteral("Name, nation, points left and time of the last change of each; Enter opens, Delete discards"));

    open_ = new QPushButton(QStringLiteral("&Open"), this);
    open_->setObjectName(QStringLiteral("UnsavedOpen"));
    discard_ = new QPushButton(QStringLiteral("&Discard..."), this);
    discard_->setObjectName(QStringLiteral("UnsavedDiscard"));
    close_ = new QPushButton(QStringLiteral("&Close"), this);
    close_->setObjectName(QStringLiteral("UnsavedClose"));
    open_->setDefault(true);
    open_->setAccessibleName(QStringLiteral("Open"));
    discard_->setAccessibleName(QStringLiteral("Discard"));
    close_->setAccessibleName(QStringLiteral("Close"));
    close_->setAccessibleDescription(QStringLiteral("Closes the list; the characters stay (Escape)"));
    connect(open_, &QPushButton::clicked, this, &UnsavedForm::OpenClick);
    connect(discard_, &QPushButton::clicked, this, &UnsavedForm::DiscardClick);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_, &QTreeWidget::itemActivated, this, &UnsavedForm::OpenClick);
    connect(list_, &QTreeWidget::currentItemChanged, this, &UnsavedForm::SpeakChoice);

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
        auto* item =
            new QTreeWidgetItem(list_, {ShownName(entry), FromCp1252(entry.Nation), QString::number(entry.Points),
                                        QString::fromStdString(RecoveryTimeText(entry.Changed))});
        item->setTextAlignment(kPoints, Qt::AlignHCenter | Qt::AlignVCenter);
        item->setToolTip(kName, QString::fromLocal8Bit(entry.Path.c_str()));
        // Each cell is spoken with what it is, and describes its whole row: a bare "12" or a
        // date read as digits says nothing to a listener.
        const QString nation = FromCp1252(entry.Nation).trimmed();
        item->setData(kNation, Qt::AccessibleTextRole, nation.isEmpty() ? QStringLiteral("no nation") : nation);
        item->setData(kPoints, Qt::AccessibleTextRole, PointsInWords(entry.Points));
        item->setData(kChanged, Qt::AccessibleTextRole, ChangedInWords(entry.Changed));
        const QString row = UnsavedRowInWords(entry);
        for (int column = kName; column <= kChanged; ++column) {
            item->setData(column, Qt::AccessibleDescriptionRole, row);
        }
    }
    // Each column as wide as its widest cell or heading, and a gap, so that no name runs into
    // the next column and the points do not read as part of the time.
    // A name of a hundred characters would push the points and the time out of sight: past
    // thirty characters it is cut, its end shown as "...".
    const int gap = 2 * list_->fontMetrics().averageCharWidth();
    const int widestName = 30 * list_->fontMetrics().averageCharWidth();
    for (int column = kName; column < kChanged; ++column) {
        list_->resizeColumnToContents(column);
        const int width = list_->columnWidth(column);
        list_->setColumnWidth(column, (column == kName ? std::min(width, widestName) : width) + gap);
    }
    if (!entries_.empty()) list_->setCurrentItem(list_->topLevelItem(0));
    note_->setText(!error.empty()     ? CoreMessage(error)
                   : entries_.empty() ? QStringLiteral("No unsaved character is left.")
                                      : QStringLiteral("Characters whose changes were never &saved:"));
    open_->setEnabled(!entries_.empty());
    discard_->setEnabled(!entries_.empty());
    SpeakChoice();
}

void UnsavedForm::SpeakChoice() {
    const RecoveryEntry* entry = Selected();
    const QString row = entry != nullptr ? UnsavedRowInWords(*entry) : QString();
    SetSpokenState(open_, entry != nullptr ? QStringLiteral("Opens the sheet on %1 (Enter)").arg(row)
                                           : QStringLiteral("No character to open"));
    SetSpokenState(discard_, entry != nullptr
                                 ? QStringLiteral("Removes the unsaved changes of %1, after asking (Delete)").arg(row)
                                 : QStringLiteral("No character to discard"));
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
    if (!AskOkCancel(this, QStringLiteral("Discard the unsaved character %1? Its changes are lost for good.")
                               .arg(ShownName(*entry)))) {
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
