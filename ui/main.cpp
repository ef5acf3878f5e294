#include <QApplication>

#include <csignal>

#include "files/unsaved_copy.h"
#include "model/character.h"
#include "ui/banded_style.h"
#include "ui/app.h"
#include "ui/menu_form.h"
#include "ui/quit_when_painted.h"

int main(int argc, char* argv[]) {
    // Past a file-size limit (ulimit -f) Save and Export then fail with "File too large" instead
    // of the signal ending the program and losing the character.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication application(argc, argv);
    corsavia::UseProgramStyle();
    corsavia::Character character;
    corsavia::HandOver handOver;
    const QString folder = QCoreApplication::applicationDirPath();
    corsavia::UnsavedCopy unsaved(corsavia::UnsavedCopyPath(folder), corsavia::UnsavedCopy::Writing::InTheBackground);
    corsavia::MenuForm menu(corsavia::AppContext{character, folder, handOver, &unsaved});
    corsavia::QuitWhenPainted quitter;
    if (qEnvironmentVariableIsSet("CORSAVIA_EXIT_WHEN_SHOWN")) menu.installEventFilter(&quitter);
    menu.show();
    return application.exec();
}
