#include "core/TimingTrace.h"

#include <QElapsedTimer>
#include <QtDebug>

#include <atomic>

namespace {

constexpr qint64 kNotStarted = -1;

// The start of the current stretch on the monotonic clock, in milliseconds. Atomic, so that the readers on
// other threads (the small live-preview widget) never race the GUI thread's restarts.
std::atomic<qint64> stretchStart{kNotStarted};

qint64 now() {
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

int millisecondsBetween(qint64 start, qint64 end) {
    return start == kNotStarted ? 0 : static_cast<int>(end - start);
}

} // namespace

void timerStart(const char* label, const char* sourceFile, int line, const char* function) {
    qDebug("%s [Timer Start] %s %d %s", label, sourceFile, line, function);
    stretchStart.store(now());
}

void timerLap(const char* label, const char* sourceFile, int line, const char* function) {
    const qint64 lapEnd = now();
    const int lap = millisecondsBetween(stretchStart.exchange(lapEnd), lapEnd);
    qDebug("%s %dms %s %d %s", label, lap, sourceFile, line, function);
}

int timerElapsed() {
    return millisecondsBetween(stretchStart.load(), now());
}
