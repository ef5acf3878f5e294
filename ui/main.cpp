#include <QApplication>

#include "model/character_state.h"
#include "ui/banded_style.h"
#include "ui/app.h"
#include "ui/menu_form.h"
#include "ui/quit_when_painted.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    corsavia::UseProgramStyle();
    corsavia::CharacterState state;
    corsavia::MenuForm menu(corsavia::AppContext{state, QCoreApplication::applicationDirPath()});
    corsavia::QuitWhenPainted quitter;
    if (qEnvironmentVariableIsSet("CORSAVIA_EXIT_WHEN_SHOWN")) menu.installEventFilter(&quitter);
    menu.show();
    return application.exec();
}
