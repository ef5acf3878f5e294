// The yardstick for the start-up time and memory of corsavia: the least a Qt Widgets program
// with something to read can do to put a window on the screen. It shows one label and one
// button (an empty window would put off the font set-up to its teardown, after its first paint,
// and so hide a cost every real window pays) and quits as soon as the window has been painted,
// the same moment at which corsavia quits when CORSAVIA_EXIT_WHEN_SHOWN is set.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "ui/quit_when_painted.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("A bare window"), &window));
    layout->addWidget(new QPushButton(QStringLiteral("&Close"), &window));
    corsavia::QuitWhenPainted quitter;
    window.installEventFilter(&quitter);
    window.show();
    return app.exec();
}
