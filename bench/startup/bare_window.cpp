// The yardstick for the start-up time and memory of corsavia: the least a Qt Widgets program can
// do to put a window on the screen. It shows one empty window and quits as soon as that window
// has been painted, the same moment at which corsavia quits when CORSAVIA_EXIT_WHEN_SHOWN is set.

#include <QApplication>
#include <QWidget>

#include "ui/quit_when_painted.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    corsavia::QuitWhenPainted quitter;
    window.installEventFilter(&quitter);
    window.show();
    return app.exec();
}
