#pragma once

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

// The pacing thread of the walls: emits updateEvent every 500 ms while its receiver reports that something
// it paces runs (setPacing(true)); otherwise it sleeps until woken, then emits once. Receivers connected
// directly run on this thread. Ends when stopped.
class IfUpdateImageCounter : public QThread {
    Q_OBJECT

public:
    static constexpr int kPeriodMs = 500;

    using QThread::QThread;

    // From any thread: an updateEvent soon, also while nothing is paced.
    void wake();
    // From the receiver of updateEvent: whether the next one is due after the period or only when woken.
    void setPacing(bool pacing);
    void stop();

signals:
    void updateEvent();

protected:
    void run() override;

private:
    QMutex mutex_;
    QWaitCondition changed_;
    bool woken_ = false;
    bool pacing_ = true;
};
