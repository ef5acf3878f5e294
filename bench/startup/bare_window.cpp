// The yardstick for the start-up time and memory of corsavia: the least a Qt Widgets program can
// do to put a window on the screen. It shows one empty window and quits as soon as that window
// has been painted, the same moment at which corsavia quits when CORSAVIA_EXIT_WHEN_SHOWN is set.

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

// Quits once the watched window has painted; the zero timer lets the paint reach the screen.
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

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    QuitWhenPainted quitter;
    window.installEventFilter(&quitter);
    window.show();
    return app.exec();
}
