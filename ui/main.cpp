#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "build_info.h"
#include "model/character.h"
#include "ui/banded_style.h"
#include "ui/app.h"
#include "ui/locations.h"
#include "ui/menu_form.h"
#include "ui/sheet_output.h"
#include "ui/quit_when_painted.h"

namespace {

const char* const kUsage = "usage: corsavia [FILE.sav]\n       corsavia --version\n";

// The folders as this copy of the program finds them, as corsavia-cli finds them too.
corsavia::Locations ProgramLocations() {
    return corsavia::FindProgramLocations(corsavia::kInstalledDataFromPrograms, {});
}

}  // namespace

int main(int argc, char* argv[]) {
    // Past a file-size limit (ulimit -f) Save and Export then fail with "File too large" instead
    // of the signal ending the program and losing the character.
    std::signal(SIGXFSZ, SIG_IGN);
    // The desktop entry ties the windows to their menu entry and icon.
    QCoreApplication::setApplicationName(QStringLiteral("corsavia"));
    QCoreApplication::setApplicationVersion(QLatin1String(corsavia::kVersion));
    // Answered before any window system is needed, so that they work without a display.
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            const corsavia::Locations places = ProgramLocations();
            std::printf("corsavia %s\ndata folder: %s\nworking folder: %s\n", corsavia::kVersion,
                        places.DataFolder.c_str(), places.WorkingFolder.c_str());
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }

    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QLatin1String(corsavia::kApplicationId));
    // The emblem built into the program: an icon looked up in the user's icon folders could be
    // anything at that name (a named pipe would hold the start up). The menu and the dock take
    // the installed one through the desktop entry.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/corsavia.png")));

    // QApplication has taken its own options out of argv; the file name stays as bytes, since
    // the core opens it as the file system spells it.
    std::string saved;
    bool endOfOptions = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (!endOfOptions && std::strcmp(arg, "--") == 0) {
            endOfOptions = true;
        } else if ((!endOfOptions && arg[0] == '-') || !saved.empty() || arg[0] == '\0') {
            std::fputs(kUsage, stderr);
            return 2;
        } else {
            saved = arg;
        }
    }

    corsavia::UseProgramStyle();
    corsavia::Session editing;
    corsavia::HandOver handOver;
    const corsavia::Locations places = corsavia::SpelledForQt(ProgramLocations());
    corsavia::RememberPrintChoicesIn(corsavia::QtPath(places.PrintChoicesFile()));
    corsavia::MenuForm menu(corsavia::AppContext{editing, places, handOver, true});
    corsavia::QuitWhenPainted quitter;
    if (qEnvironmentVariableIsSet("CORSAVIA_EXIT_WHEN_SHOWN")) menu.installEventFilter(&quitter);
    menu.show();
    // Opened once the start-up window is up, as Load would open it from there.
    if (!saved.empty()) QTimer::singleShot(0, &menu, [&menu, saved] { menu.LoadAndOpen(saved); });
    return application.exec();
}
