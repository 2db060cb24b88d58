#pragma once

#include <QList>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include "interface/shell/TimeCheckerEntry.h"

// The client's one-second ticker: a thread that calls each registered entry when its period has run down, in
// the order of registration. The owner starts it; entries stay until the ticker goes. Callbacks run on the
// ticker's thread. Destroying it wakes the sleeping loop and joins the thread.
class IfSystemTimeChecker : public QThread {
    Q_OBJECT
public:
    IfSystemTimeChecker();
    ~IfSystemTimeChecker() override;

    // 1 and a copy of the entry appended; 0 and nothing added without a callback. Any thread.
    int addEntry(TimeCheckerEntry entry);

protected:
    void run() override;

private:
    void tick();
    void countDown(TimeCheckerEntry& entry);

    // Guards the entries and the stop flag.
    QMutex mutex_;
    QWaitCondition wakeUp_;
    QList<TimeCheckerEntry> entries_;
    bool stopping_ = false;
};
