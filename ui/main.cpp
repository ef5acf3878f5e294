#include <QApplication>

#include "model/character_state.h"
#include "ui/app.h"
#include "ui/menu_form.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    corsavia::CharacterState state;
    corsavia::MenuForm menu(corsavia::AppContext{state, QCoreApplication::applicationDirPath()});
    menu.show();
    return application.exec();
}
