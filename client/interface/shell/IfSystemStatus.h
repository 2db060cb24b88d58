#pragma once

#include <QThread>
#include <QtGlobal>

// The main window's status source. It reports nothing: every query is 0, locking does nothing, and its thread
// is never started.
class IfSystemStatus : public QThread {
public:
    void lock() {}
    void unlock() {}

    quint64 getRecordStatus() const { return 0; }
    quint64 getMotionStatus() const { return 0; }
    quint64 getOtherStatus() const { return 0; }
    bool getAlarmTrigger() const { return false; }
    int getEnlargeCamera() const { return 0; }
};
