#pragma once
// The knack picker: a small modal dialog listing the basic knacks of the skill being bought. Each
// double-click (or Enter) hands the line to the picker rules; the dialog closes itself once they
// have the number of knacks wanted, or when the user closes it.

#include <QDialog>

class QLineEdit;
class QListWidget;

namespace corsavia {

class KnackPicker;

class KnackForm final : public QDialog {
    Q_OBJECT
public:
    KnackForm(KnackPicker& picker, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void KnacklstDblClick(int row);
    void ShowInstruction();

    KnackPicker& picker_;
    QLineEdit* text1_ = nullptr;
    QListWidget* knacklst_ = nullptr;
};

}  // namespace corsavia
