#pragma once
// Answers the program's modal dialogs while a test clicks, so that no test ever blocks: a timer
// polls the open windows; every message box is recorded and answered with OK, every knack picker
// gets the knacks the test queued for it (double-clicked like a user would), and any other modal
// dialog, or a picker nobody queued knacks for, is recorded as unexpected and closed.

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>

namespace corsavia::testing {

struct SeenMessage {
    QString Title;
    QString Text;
    bool SheetOpen = false;  // a character sheet was on screen beneath the box
};

struct SeenPicker {
    QString FirstInstruction;       // Text1 when the picker opened
    QStringList Offered;            // the rows of its Knacklst
    QStringList InstructionsAfter;  // Text1 after each double-click that left it open
    bool ClosedByItself = false;    // it closed on the last pick rather than being shut
};

class ModalAnswerer final : public QObject {
public:
    ModalAnswerer();

    // The knacks (trimmed names) to double-click in the next picker that opens, in order; the
    // picker is shut afterwards if it is still open.
    void QueuePicks(const QStringList& knacks);

    const QList<SeenMessage>& Messages() const { return messages_; }
    QStringList MessageTexts() const;
    const QList<SeenPicker>& Pickers() const { return pickers_; }
    const QStringList& Unexpected() const { return unexpected_; }
    void Forget();

private:
    void Poll();
    void AnswerPicker(QWidget* form);

    QTimer timer_;
    QList<QStringList> queuedPicks_;
    QList<SeenMessage> messages_;
    QList<SeenPicker> pickers_;
    QStringList unexpected_;
};

}  // namespace corsavia::testing
