#pragma once
// For the start-up measurement: quits the application as soon as the watched window has been
// painted (the zero timer lets the paint reach the screen). corsavia installs it when
// CORSAVIA_EXIT_WHEN_SHOWN is set; the bare window it is compared with always does. With
// CORSAVIA_REPORT_FIRST_PAINT set it also prints the monotonic clock at that moment
// ("first-paint-ns N"), so that the measurement can tell the first frame from the teardown.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace corsavia {

class QuitWhenPainted final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, qApp, [] {
                if (qEnvironmentVariableIsSet("CORSAVIA_REPORT_FIRST_PAINT")) {
                    timespec now{};
                    clock_gettime(CLOCK_MONOTONIC, &now);
                    std::printf("first-paint-ns %lld\n",
                                static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
                    std::fflush(stdout);
                }
                QCoreApplication::quit();
            });
        }
        return false;
    }
};

}  // namespace corsavia
