/*
 * Alternates between emitting and sleeping on a condition that a wake, a stop or the end of the
 * period ends.
 */
#include "interface/search/IfUpdateImageCounter.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

void IfUpdateImageCounter::wake() {
    QMutexLocker lock(&mutex_);
    woken_ = true;
    changed_.wakeAll();
}

void IfUpdateImageCounter::setPacing(bool pacing) {
    QMutexLocker lock(&mutex_);
    pacing_ = pacing;
}

void IfUpdateImageCounter::stop() {
    requestInterruption();
    wake();
    wait();
}

void IfUpdateImageCounter::run() {
    while (!isInterruptionRequested()) {
        emit updateEvent();
        // Locked only after the emit, so a directly connected receiver can call setPacing or wake
        // without deadlock.
        QMutexLocker lock(&mutex_);
        const QDeadlineTimer due(pacing_ ? QDeadlineTimer(kPeriodMs) : QDeadlineTimer(QDeadlineTimer::Forever));
        while (!woken_ && !isInterruptionRequested() && !due.hasExpired()) {
            changed_.wait(&mutex_, due);
        }
        woken_ = false;
    }
}
