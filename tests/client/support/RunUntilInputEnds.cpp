/*
 * Runs the event loop while a notifier reads and drops whatever arrives on standard input; end of
 * input or a read error quits the loop.
 */
#include "RunUntilInputEnds.h"

#include <QApplication>
#include <QSocketNotifier>

#include <unistd.h>

int runUntilInputEnds() {
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, qApp, [&input] {
        char buffer[64];
        if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            // An input at its end stays readable, so an enabled notifier could fire again before
            // the loop stops.
            input.setEnabled(false);
            QApplication::quit();
        }
    });
    return QApplication::exec();
}
