#pragma once

#include <QObject>
#include <QString>

class SystemStatusHandlerWindow;

// Listens on the system bus, on the thread it lives on, for logind's PrepareForSleep signal sent by the
// owner of "org.freedesktop.login1" alone: any program on the bus may send a signal of that name, and only
// logind may stop the client's streams. true is passed on as systemSuspend(), false as systemResume().
class LogindSleepWatcher : public QObject {
    Q_OBJECT
public:
    explicit LogindSleepWatcher(SystemStatusHandlerWindow* window);
    ~LogindSleepWatcher() override;

    // The name of this watcher's own bus connection.
    QString connectionName() const { return connectionName_; }

public slots:
    // Opens the bus connection and subscribes; runs on the watcher's thread.
    void watch();

private slots:
    void onPrepareForSleep(bool start);

private:
    SystemStatusHandlerWindow* window_;
    QString connectionName_;
};
