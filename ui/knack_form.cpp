#include "ui/knack_form.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include "rules/knack_picker.h"
#include "ui/accessibility.h"
#include "ui/app.h"
#include "ui/controls.h"

namespace corsavia {

namespace {
constexpr int kKnackNameWidth = 31;
}

KnackForm::KnackForm(KnackPicker& picker, QWidget* parent) : QDialog(parent), picker_(picker) {
    setObjectName(QStringLiteral("KnackForm"));
    InstallAccessibleInterfaces();
    setWindowTitle(QString());
    // The window keeps no title; a screen reader names it.
    setAccessibleName(QStringLiteral("Choose knacks"));
    setModal(true);

    text1_ = new QLineEdit(this);
    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setReadOnly(true);
    text1_->setFocusPolicy(Qt::NoFocus);
    text1_->setAccessibleName(QStringLiteral("Instruction"));

    knacklst_ = new QListWidget(this);
    knacklst_->setObjectName(QStringLiteral("Knacklst"));
    knacklst_->setAccessibleName(QStringLiteral("Knacks to choose"));
    SizeListForRows(knacklst_, kKnackNameWidth, 6);
    for (const std::string& line : picker_.Lines()) {
        const QString text = FromCp1252(line);
        auto* item = new QListWidgetItem(text);
        SetSpokenRow(item, SpeakRow(RowFormat::Plain, text));
        knacklst_->addItem(item);
    }
    ShowInstruction();
    knacklst_->installEventFilter(this);
    connect(knacklst_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { KnacklstDblClick(knacklst_->row(item)); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(text1_);
    layout->addWidget(knacklst_);

    if (knacklst_->count() > 0) knacklst_->setCurrentRow(0);
    knacklst_->setFocus();
    CentreOnScreen(this);
}

QSize KnackForm::sizeHint() const {
    // A small box, as wide as its rows need and a few rows high.
    return QSize(std::max(230, knacklst_->minimumWidth() + 12), 170);
}

bool KnackForm::eventFilter(QObject* watched, QEvent* event) {
    // Enter picks the current line, so the dialog works without a mouse.
    if (watched == knacklst_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            KnacklstDblClick(knacklst_->currentRow());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void KnackForm::KnacklstDblClick(int row) {
    if (row < 0) return;
    picker_.Pick(row);
    if (picker_.Done()) {
        accept();
        return;
    }
    ShowInstruction();
}

void KnackForm::ShowInstruction() {
    const QString instruction = FromCp1252(picker_.Instruction());
    text1_->setText(instruction);
    // The list is where the focus stays: it carries the instruction, which changes with each pick.
    SetSpokenState(knacklst_, instruction);
}

}  // namespace corsavia
