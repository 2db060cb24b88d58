#pragma once

#include <QThread>

// The pacing thread of the visual-search page: emits updateEvent every 500 ms for the life of the process.
// Receivers connected directly run on this thread. Ends only when asked (requestInterruption, then wait).
class IfUpdateImageCounter : public QThread {
    Q_OBJECT

public:
    static constexpr int kPeriodMs = 500;

    using QThread::QThread;

signals:
    void updateEvent();

protected:
    void run() override;
};
