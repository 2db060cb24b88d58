/*
 * Alternates between asking `done`, handling events and sleeping 20 ms; `done` is asked before the
 * clock, so a condition that already holds succeeds whatever the patience.
 */
#include "ProcessEventsUntil.h"

#include <QApplication>
#include <QElapsedTimer>

#include <unistd.h>

bool processEventsUntil(const std::function<bool()>& done, int patienceMilliseconds) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > patienceMilliseconds) {
            return false;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        usleep(20000);
    }
    return true;
}
