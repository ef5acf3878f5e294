#include "ui/support/modal_answerer.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace corsavia::testing {

namespace {

bool SheetOnScreen() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("Perso") && window->isVisible()) return true;
    }
    return false;
}

}  // namespace

ModalAnswerer::ModalAnswerer() {
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, &ModalAnswerer::Poll);
    timer_.start();
}

void ModalAnswerer::QueuePicks(const QStringList& knacks) { queuedPicks_.append(knacks); }

QStringList ModalAnswerer::MessageTexts() const {
    QStringList texts;
    for (const SeenMessage& message : messages_) texts << message.Text;
    return texts;
}

void ModalAnswerer::Forget() {
    messages_.clear();
    pickers_.clear();
    unexpected_.clear();
    queuedPicks_.clear();
}

void ModalAnswerer::Poll() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) continue;
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            messages_.append({box->windowTitle(), box->text(), SheetOnScreen()});
            QAbstractButton* ok = box->button(QMessageBox::Ok);
            if (ok != nullptr) {
                QTest::mouseClick(ok, Qt::LeftButton);
            } else {
                box->reject();
            }
            return;
        }
        if (window->objectName() == QLatin1String("KnackForm")) {
            AnswerPicker(window);
            return;
        }
        // The sheet is the one modal window the tests drive themselves.
        if (qobject_cast<QDialog*>(window) && window->objectName() != QLatin1String("Perso")) {
            unexpected_ << window->objectName();
            window->close();
            return;
        }
    }
}

void ModalAnswerer::AnswerPicker(QWidget* form) {
    auto* text1 = form->findChild<QLineEdit*>(QStringLiteral("Text1"));
    auto* list = form->findChild<QListWidget*>(QStringLiteral("Knacklst"));
    SeenPicker seen;
    seen.FirstInstruction = text1 ? text1->text() : QString();
    for (int row = 0; list && row < list->count(); ++row) seen.Offered << list->item(row)->text();
    if (queuedPicks_.isEmpty() || list == nullptr) {
        unexpected_ << QStringLiteral("KnackForm");
        pickers_.append(seen);
        form->close();
        return;
    }
    for (const QString& knack : queuedPicks_.takeFirst()) {
        QListWidgetItem* item = nullptr;
        for (int row = 0; row < list->count() && item == nullptr; ++row) {
            if (list->item(row)->text().trimmed() == knack) item = list->item(row);
        }
        if (item == nullptr) {
            unexpected_ << QStringLiteral("KnackForm has no %1").arg(knack);
            break;
        }
        list->scrollToItem(item);
        const QPoint centre = list->visualItemRect(item).center();
        // A double-click as the window system delivers it: a click, then the second press.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
        if (!form->isVisible()) {
            seen.ClosedByItself = true;
            break;
        }
        seen.InstructionsAfter << text1->text();
    }
    pickers_.append(seen);
    if (form->isVisible()) form->close();
}

}  // namespace corsavia::testing
