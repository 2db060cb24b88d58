/*
 * Polls the process table until the program is gone, then starts it up to kMaximumStarts times
 * until three checks in a row find it, sleeping on the calling thread throughout.
 */
#include "Relauncher.h"

#include "ProcessTable.h"

#include <QProcess>
#include <QStringList>
#include <QThread>

#include <utility>

namespace {

void sleepMilliseconds(int milliseconds) {
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

} // namespace

Relauncher::Relauncher(QString commandLine) : commandLine_(std::move(commandLine)) {}

bool Relauncher::isRunning() {
    // Processes that cannot be listed count as running.
    return ProcessTable::isProgramRunning(commandLine_) != 0;
}

void Relauncher::run() {
    if (commandLine_.isEmpty()) {
        return;
    }
    while (isRunning()) {
        sleepMilliseconds(3000);
    }
    sleepMilliseconds(3000);
    for (int starts = 1;; ++starts) {
        startProgram();
        sleepMilliseconds(3000);
        // Found in 2 of 3 checks, the program may just have been slow to appear, so one more check
        // decides before another start.
        if (countRunningChecks() == 3) {
            return;
        }
        // Start again only a program that is not running, so that no second copy comes up.
        if (isRunning() || starts >= kMaximumStarts) {
            return;
        }
    }
}

void Relauncher::startProgram() {
    QStringList arguments = QProcess::splitCommand(commandLine_);
    const QString program = arguments.isEmpty() ? QString() : arguments.takeFirst();
    // Blocks until a start succeeds; failed attempts repeat every five seconds and do not count
    // towards kMaximumStarts.
    while (!QProcess::startDetached(program, arguments)) {
        sleepMilliseconds(5000);
    }
}

int Relauncher::countRunningChecks() {
    int found = 0;
    for (int check = 0; check < 3; ++check) {
        if (isRunning()) {
            ++found;
        }
        sleepMilliseconds(3000);
    }
    return found;
}
