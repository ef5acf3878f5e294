#include "ui/qt_host.h"

#include "ui/app.h"
#include "ui/knack_form.h"

namespace corsavia {

void QtHost::ShowMessage(const std::string& text) { ShowMessageBox(parent_, FromCp1252(text)); }

void QtHost::PickKnacks(KnackPicker& picker) {
    KnackForm form(picker, parent_);
    form.exec();
}

}  // namespace corsavia
