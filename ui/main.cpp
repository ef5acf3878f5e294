#include <QApplication>
#include <QEvent>
#include <QTimer>

#include "model/character_state.h"
#include "ui/app.h"
#include "ui/menu_form.h"

namespace {

// For the start-up measurement (bench/startup): with CORSAVIA_EXIT_WHEN_SHOWN set, the program
// quits as soon as the start-up window has been painted, as the bare window it is compared with
// does.
class QuitWhenPainted : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    corsavia::CharacterState state;
    corsavia::MenuForm menu(corsavia::AppContext{state, QCoreApplication::applicationDirPath()});
    QuitWhenPainted quitter;
    if (qEnvironmentVariableIsSet("CORSAVIA_EXIT_WHEN_SHOWN")) menu.installEventFilter(&quitter);
    menu.show();
    return application.exec();
}
