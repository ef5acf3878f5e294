#pragma once
// Answers the program's modal dialogs while a test clicks, so that no test ever blocks. A timer
// polls the modal window on top and answers it:
//   - a message box is recorded and answered with OK; a question (OK and Cancel) takes the next
//     answer queued with QueueQuestionAnswer, OK when none is queued;
//   - a knack picker gets the knacks queued with QueuePicks, double-clicked like a user would;
//   - a file chooser (LoadFile) is recorded and gets the next FileChoice queued: a name typed
//     into FileWin, then OkBut or Cancelbut. A chooser that stays open (a message, or Cancel at
//     the overwrite question) takes the next choice queued;
//   - a window whose object name has a script queued with QueueScript is handed to it, a text
//     viewer too;
//   - a text viewer (HelpForm) is otherwise recorded with its rows and closed with its Close
//     button;
//   - anything else, or one of the above with nothing queued for it, is recorded as unexpected
//     and closed.
// Choosers and scripts run outside the polling timer, so what they click may open further
// dialogs, which are answered in turn.

#include <functional>
#include <optional>

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

namespace corsavia::testing {

struct SeenMessage {
    QString Title;
    QString Text;
    bool SheetOpen = false;                        // a character sheet was on screen beneath the box
    bool Question = false;                         // it offered OK and Cancel
    QString Details;                               // the smaller text below the message, if any
    QMessageBox::Icon Icon = QMessageBox::NoIcon;  // the sign of its kind
};

struct SeenPicker {
    QString FirstInstruction;       // Text1 when the picker opened
    QStringList Offered;            // the rows of its Knacklst
    QStringList InstructionsAfter;  // Text1 after each double-click that left it open
    bool ClosedByItself = false;    // it closed on the last pick rather than being shut
};

// The file chooser as it stood when it was answered.
struct SeenChooser {
    QString Caption;
    QString Folder;           // the folder of its folder list
    QString PatternText;      // the grey pattern box
    QString FileWin;          // the name box before the answer typed anything (the proposed name)
    QStringList Files;        // the rows of FileLst
    bool StayedOpen = false;  // it was still open after the answer's click
};

// The answer to one file chooser.
struct FileChoice {
    std::optional<QString> Name;  // typed into FileWin in place of its content; unset keeps it
    bool Ok = true;               // OkBut, or else Cancelbut
};

struct SeenViewer {
    QStringList Rows;   // the rows of HelpLst
    QString LoadError;  // why the viewer could not read its file, or empty
};

class ModalAnswerer final : public QObject {
public:
    ModalAnswerer();

    // The knacks (trimmed names) to double-click in the next picker that opens, in order; the
    // picker is shut afterwards if it is still open.
    void QueuePicks(const QStringList& knacks);
    void QueueFileChoice(const FileChoice& choice);
    // QMessageBox::Ok or QMessageBox::Cancel, for the next question asked.
    void QueueQuestionAnswer(QMessageBox::StandardButton answer);
    // Hands the next modal window named `objectName` to `script`; it is closed afterwards if the
    // script left it open.
    void QueueScript(const QString& objectName, std::function<void(QWidget*)> script);

    const QList<SeenMessage>& Messages() const { return messages_; }
    QStringList MessageTexts() const;
    const QList<SeenPicker>& Pickers() const { return pickers_; }
    const QList<SeenChooser>& Choosers() const { return choosers_; }
    const QList<SeenViewer>& Viewers() const { return viewers_; }
    const QStringList& Unexpected() const { return unexpected_; }
    // Is anything queued still waiting for its dialog?
    bool HasPending() const;
    void Forget();

private:
    struct Script {
        QString ObjectName;
        std::function<void(QWidget*)> Run;
    };

    void Poll();
    void AnswerMessage(QMessageBox* box);
    void AnswerPicker(QWidget* form);
    void AnswerChooser(QWidget* chooser);
    void AnswerViewer(QWidget* viewer);
    // Runs `action` on `window` once the poll has returned and `window` is the modal window on
    // top; until the action has returned the poll leaves it alone.
    void RunOnTop(QWidget* window, std::function<void(QWidget*)> action);
    void TryOnTop(QPointer<QWidget> target, std::function<void(QWidget*)> action);
    void Unexpect(QWidget* window, const QString& what);

    QTimer timer_;
    QList<QStringList> queuedPicks_;
    QList<FileChoice> queuedChoices_;
    QList<QMessageBox::StandardButton> queuedAnswers_;
    QList<Script> queuedScripts_;
    QList<QPointer<QWidget>> busy_;
    QList<SeenMessage> messages_;
    QList<SeenPicker> pickers_;
    QList<SeenChooser> choosers_;
    QList<SeenViewer> viewers_;
    QStringList unexpected_;
};

}  // namespace corsavia::testing
