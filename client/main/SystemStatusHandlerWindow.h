#pragma once

#include <QObject>
#include <QThread>

class LogindSleepWatcher;

// Turns the system's suspend and resume announcements into Qt signals for the main window. A thread of its
// own listens to logind on the system bus; the signals are emitted on that thread, so the main window's
// slots run queued on the GUI thread. Without a system bus no signal ever comes. One per process, created
// before anything else and destroyed last.
class SystemStatusHandlerWindow : public QObject {
    Q_OBJECT
public:
    // The two integers are kept for the start-up function's call and not used.
    SystemStatusHandlerWindow(int, int);
    ~SystemStatusHandlerWindow() override;

    // The process's instance, null before it is made and after it is gone.
    static SystemStatusHandlerWindow* instance();

signals:
    void systemSuspend();
    void systemResume();

private:
    QThread thread_;
    LogindSleepWatcher* watcher_;
};
