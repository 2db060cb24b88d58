#include "interface/shell/IfSystemTimeChecker.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

namespace {

constexpr int kTickMilliseconds = 1000;

} // namespace

IfSystemTimeChecker::IfSystemTimeChecker() = default;

IfSystemTimeChecker::~IfSystemTimeChecker() {
    {
        const QMutexLocker locker(&mutex_);
        stopping_ = true;
        wakeUp_.wakeAll();
    }
    wait();
}

int IfSystemTimeChecker::addEntry(TimeCheckerEntry entry) {
    if (entry.callback == nullptr) {
        return 0;
    }
    const QMutexLocker locker(&mutex_);
    entries_.append(entry);
    return 1;
}

void IfSystemTimeChecker::run() {
    QMutexLocker locker(&mutex_);
    while (!stopping_) {
        tick();
        const QDeadlineTimer nextTick(kTickMilliseconds);
        while (!stopping_ && !nextTick.hasExpired()) {
            wakeUp_.wait(&mutex_, nextTick);
        }
    }
}

// Called with the mutex held; an entry may not add another from its callback.
void IfSystemTimeChecker::tick() {
    for (qsizetype index = 0; index < entries_.size(); ++index) {
        countDown(entries_[index]);
    }
}

void IfSystemTimeChecker::countDown(TimeCheckerEntry& entry) {
    entry.remaining -= kTickMilliseconds;
    if (entry.remaining > 0) {
        return;
    }
    // A negative period counts as a long one, as an unsigned comparison sees it.
    entry.remaining = static_cast<unsigned>(entry.period) <= static_cast<unsigned>(kTickMilliseconds) ? 0 : entry.period;
    entry.callback(entry.userData);
}
