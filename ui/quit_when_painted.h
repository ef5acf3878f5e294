#pragma once
// For the start-up measurement: quits the application as soon as the watched window has been
// painted (the zero timer lets the paint reach the screen). corsavia installs it when
// CORSAVIA_EXIT_WHEN_SHOWN is set; the bare window it is compared with always does.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

namespace corsavia {

class QuitWhenPainted final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }
};

}  // namespace corsavia
