/*
 * Turns a rule's message or knack choice into a dialog over parent_, and returns without one once
 * parent_ is null.
 */
#include "ui/qt_host.h"

#include "ui/app.h"
#include "ui/controls.h"
#include "ui/knack_form.h"

namespace corsavia {

void QtHost::ShowMessage(const std::string& text) {
    if (parent_) ShowMessageBox(parent_, FromCp1252(text));
}

void QtHost::PickKnacks(KnackPicker& picker) {
    if (!parent_) return;
    ModalWindow<KnackForm> form(new KnackForm(picker, parent_));
    form.exec();
}

}  // namespace corsavia
