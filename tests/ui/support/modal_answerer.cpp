/*
 * Polls every 5 ms for the modal window on top, chooses an answer by the window's type or object
 * name, and keeps a record for the test to read. Messages, pickers and viewers are answered within
 * the poll itself. Choosers and scripts go through RunOnTop and TryOnTop, which run the action
 * from a separate timer event so that dialogs it opens can be polled in turn. Windows in busy_ are
 * skipped by the poll until their action is over. Answers must be queued before the dialog they
 * are meant for is polled.
 */
#include "ui/support/modal_answerer.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "ui/help_form.h"
#include "ui/load_file.h"
#include "ui/support/session.h"

namespace corsavia::testing {

namespace {

// A sheet that exists but is hidden does not count, so a message shown before the sheet appears is
// recorded with SheetOpen false.
bool SheetOnScreen() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("Perso") && window->isVisible()) return true;
    }
    return false;
}

// Goes through the model, so it serves any item view and not just a QListWidget. A null list gives
// no rows, which lets callers pass the result of findChild unchecked.
QStringList RowsOf(const QAbstractItemView* list) {
    QStringList rows;
    const QAbstractItemModel* model = list != nullptr ? list->model() : nullptr;
    for (int row = 0; model != nullptr && row < model->rowCount(); ++row) {
        rows << model->data(model->index(row, 0)).toString();
    }
    return rows;
}

}  // namespace

// The timer also fires inside the nested event loop of a modal dialog, which is how a dialog gets
// answered while the click that opened it is still waiting.
ModalAnswerer::ModalAnswerer() {
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, &ModalAnswerer::Poll);
    timer_.start();
}

void ModalAnswerer::QueuePicks(const QStringList& knacks) { queuedPicks_.append(knacks); }

void ModalAnswerer::QueueFileChoice(const FileChoice& choice) { queuedChoices_.append(choice); }

void ModalAnswerer::QueueQuestionAnswer(QMessageBox::StandardButton answer) { queuedAnswers_.append(answer); }

void ModalAnswerer::QueueScript(const QString& objectName, std::function<void(QWidget*)> script) {
    queuedScripts_.append({objectName, std::move(script)});
}

QStringList ModalAnswerer::MessageTexts() const {
    QStringList texts;
    for (const SeenMessage& message : messages_) texts << message.Text;
    return texts;
}

// Tells a test that a dialog it prepared for never came, or took less than was queued.
bool ModalAnswerer::HasPending() const {
    return !queuedPicks_.isEmpty() || !queuedChoices_.isEmpty() || !queuedAnswers_.isEmpty() ||
           !queuedScripts_.isEmpty();
}

// Drops queued answers as well as records, so that nothing left over can answer a later dialog.
void ModalAnswerer::Forget() {
    messages_.clear();
    pickers_.clear();
    choosers_.clear();
    viewers_.clear();
    unexpected_.clear();
    queuedPicks_.clear();
    queuedChoices_.clear();
    queuedAnswers_.clear();
    queuedScripts_.clear();
}

void ModalAnswerer::Poll() {
    // Only the window on top can take input; those beneath it wait for it to close.
    QWidget* window = QApplication::activeModalWidget();
    if (window == nullptr || !window->isVisible()) return;
    // This window already has an action waiting or running, and answering it here too would use up
    // a second queued answer.
    for (const QPointer<QWidget>& busy : busy_) {
        if (busy == window) return;
    }
    // The sheet is the one modal window the tests drive themselves.
    if (window->objectName() == QLatin1String("Perso")) return;
    // The order of these checks decides who wins. Messages, pickers and choosers come before the
    // scripts, so a script queued for KnackForm would not be run; text viewers come after, so a
    // script takes precedence there.
    if (auto* box = qobject_cast<QMessageBox*>(window)) {
        AnswerMessage(box);
        return;
    }
    if (window->objectName() == QLatin1String("KnackForm")) {
        AnswerPicker(window);
        return;
    }
    if (qobject_cast<LoadFile*>(window) != nullptr) {
        AnswerChooser(window);
        return;
    }
    // A test that drives the viewer's own buttons queues a script for it.
    for (qsizetype i = 0; i < queuedScripts_.size(); ++i) {
        if (queuedScripts_[i].ObjectName != window->objectName()) continue;
        // The oldest script for this name is taken out and the others keep their order. Returning
        // at once means the loop does not go on over the shortened list.
        RunOnTop(window, queuedScripts_.takeAt(i).Run);
        return;
    }
    if (qobject_cast<HelpForm*>(window) != nullptr) {
        AnswerViewer(window);
        return;
    }
    Unexpect(window, window->objectName());
}

// Recorded before the click, since the click closes the box. A box with OK alone is a notice and
// leaves queued answers untouched; only one with both OK and Cancel takes the next.
void ModalAnswerer::AnswerMessage(QMessageBox* box) {
    QAbstractButton* ok = box->button(QMessageBox::Ok);
    QAbstractButton* cancel = box->button(QMessageBox::Cancel);
    const bool question = ok != nullptr && cancel != nullptr;
    messages_.append({box->windowTitle(), box->text(), SheetOnScreen(), question, box->informativeText(), box->icon()});
    QAbstractButton* answer = ok;
    if (question && !queuedAnswers_.isEmpty()) answer = box->button(queuedAnswers_.takeFirst());
    // Null when the box has no OK button, or lacks the button that was queued. It is then rejected
    // so that it cannot block the test.
    if (answer != nullptr) {
        QTest::mouseClick(answer, Qt::LeftButton);
    } else {
        box->reject();
    }
}

// Takes one queued list of knacks for the whole picker. If three are queued and the third closes
// the form, InstructionsAfter holds two texts and ClosedByItself is true.
void ModalAnswerer::AnswerPicker(QWidget* form) {
    auto* text1 = form->findChild<QLineEdit*>(QStringLiteral("Text1"));
    auto* list = form->findChild<QListWidget*>(QStringLiteral("Knacklst"));
    SeenPicker seen;
    seen.FirstInstruction = text1 ? text1->text() : QString();
    seen.Offered = RowsOf(list);
    if (queuedPicks_.isEmpty() || list == nullptr) {
        pickers_.append(seen);
        Unexpect(form, QStringLiteral("KnackForm"));
        return;
    }
    for (const QString& knack : queuedPicks_.takeFirst()) {
        QListWidgetItem* item = nullptr;
        for (int row = 0; row < list->count() && item == nullptr; ++row) {
            // Rows are trimmed before comparing, so tests can queue names without padding. The
            // first matching row is used.
            if (list->item(row)->text().trimmed() == knack) item = list->item(row);
        }
        // The knacks after a missing one are not tried. The picker is still recorded and closed
        // below.
        if (item == nullptr) {
            unexpected_ << QStringLiteral("KnackForm has no %1").arg(knack);
            break;
        }
        // The click goes to a position in the viewport, so the row has to be scrolled into it
        // first.
        list->scrollToItem(item);
        const QPoint centre = list->visualItemRect(item).center();
        // A double-click as the window system delivers it: a click, then the second press.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
        // Once the form has closed there is nothing left to click, and any further knacks in the
        // list are dropped.
        if (!form->isVisible()) {
            seen.ClosedByItself = true;
            break;
        }
        seen.InstructionsAfter << text1->text();
    }
    pickers_.append(seen);
    if (form->isVisible()) form->close();
}

// The record is made before anything is typed, so FileWin holds the proposed name. Only StayedOpen
// is filled in later, by the deferred action.
void ModalAnswerer::AnswerChooser(QWidget* chooser) {
    auto* fileWin = chooser->findChild<QLineEdit*>(QStringLiteral("FileWin"));
    auto* pattern = chooser->findChild<QLineEdit*>(QStringLiteral("PatternText"));
    SeenChooser seen;
    seen.Caption = chooser->windowTitle();
    seen.Folder = qobject_cast<LoadFile*>(chooser)->folder();
    seen.PatternText = pattern ? pattern->text() : QString();
    seen.FileWin = fileWin ? fileWin->text() : QString();
    seen.Files = RowsOf(chooser->findChild<QListWidget*>(QStringLiteral("FileLst")));
    choosers_.append(seen);
    if (queuedChoices_.isEmpty() || fileWin == nullptr) {
        Unexpect(chooser, QStringLiteral("LoadFile"));
        return;
    }
    const FileChoice choice = queuedChoices_.takeFirst();
    // An index rather than a reference, because another chooser recorded before the click returns
    // could move the list's elements.
    const qsizetype index = choosers_.size() - 1;
    // The choice is captured by value, as the action runs after this method has returned.
    RunOnTop(chooser, [this, choice, index](QWidget* window) {
        auto* name = window->findChild<QLineEdit*>(QStringLiteral("FileWin"));
        // An unset name keeps the proposed one, while an empty string clears the box.
        if (choice.Name) {
            name->clear();
            TypeText(name, *choice.Name);
        }
        auto* button =
            window->findChild<QPushButton*>(choice.Ok ? QStringLiteral("OkBut") : QStringLiteral("Cancelbut"));
        QTest::mouseClick(button, Qt::LeftButton);
        // The click returns after any message it raised has been answered, so this sees whether
        // the chooser survived its own click.
        choosers_[index].StayedOpen = window->isVisible();
    });
}

// The rows and the load error are read before the click on Fermer closes the viewer.
void ModalAnswerer::AnswerViewer(QWidget* viewer) {
    viewers_.append({RowsOf(viewer->findChild<QAbstractItemView*>(QStringLiteral("HelpLst"))),
                     qobject_cast<HelpForm*>(viewer)->loadError()});
    auto* fermer = viewer->findChild<QPushButton*>(QStringLiteral("Fermer"));
    if (fermer != nullptr) {
        QTest::mouseClick(fermer, Qt::LeftButton);
    } else {
        viewer->close();
    }
}

// The window is marked busy before the action is scheduled, so no poll in between can answer it a
// second time. The QPointer turns null if the window is destroyed while waiting.
void ModalAnswerer::RunOnTop(QWidget* window, std::function<void(QWidget*)> action) {
    busy_.append(window);
    QTimer::singleShot(0, this, [this, target = QPointer<QWidget>(window), action] { TryOnTop(target, action); });
}

void ModalAnswerer::TryOnTop(QPointer<QWidget> target, std::function<void(QWidget*)> action) {
    busy_.removeAll(nullptr);
    // The window went away before its turn: the action is dropped and the mark removed.
    if (!target || !target->isVisible()) {
        busy_.removeAll(target);
        return;
    }
    // A dialog may put a message over itself as it opens; the action waits until that is gone.
    if (QApplication::activeModalWidget() != target) {
        // The window stays in busy_ between tries, so the poll deals with the message above it and
        // leaves this one alone.
        QTimer::singleShot(5, this, [this, target, action] { TryOnTop(target, action); });
        return;
    }
    // May open and wait for further dialogs; the poll keeps running meanwhile and answers them.
    action(target);
    busy_.removeAll(target);
    // The action may have destroyed the window, which leaves a null entry behind.
    busy_.removeAll(nullptr);
    // A script that left its window open: nothing else will answer it. A chooser left open is
    // answered by the next choice queued.
    if (target && target->isVisible() && qobject_cast<LoadFile*>(target.data()) == nullptr) {
        Unexpect(target, target->objectName() + QStringLiteral(" left open"));
    }
}

// Closing the window ends its modal loop, so the test goes on and can report the entry instead of
// hanging.
void ModalAnswerer::Unexpect(QWidget* window, const QString& what) {
    unexpected_ << what;
    window->close();
}

}  // namespace corsavia::testing
