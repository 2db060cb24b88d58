/*
 * Subscribes to logind's sleep signal over a private system bus connection and re-emits it as
 * signals of the window object. watch() has to run before anything arrives; a failure there is
 * logged and leaves the client without power events.
 */
#include "main/LogindSleepWatcher.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDebug>

#include "main/SystemStatusHandlerWindow.h"

namespace {

constexpr char kLogindService[] = "org.freedesktop.login1";
constexpr char kLogindPath[] = "/org/freedesktop/login1";
constexpr char kLogindInterface[] = "org.freedesktop.login1.Manager";
constexpr char kPrepareForSleep[] = "PrepareForSleep";

} // namespace

// The object's address in hexadecimal makes the name unique among living watchers, so no two share
// a connection.
LogindSleepWatcher::LogindSleepWatcher(SystemStatusHandlerWindow* window)
    : window_(window),
      connectionName_(QStringLiteral("SystemStatusHandler-%1").arg(reinterpret_cast<quintptr>(this), 0, 16)) {}

LogindSleepWatcher::~LogindSleepWatcher() {
    // Gives up Qt's named reference to the connection; a name that was never opened is ignored.
    QDBusConnection::disconnectFromBus(connectionName_);
}

void LogindSleepWatcher::watch() {
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SystemBus, connectionName_);
    if (!bus.isConnected()) {
        qDebug() << "no system bus, no power events:" << bus.lastError().message();
        return;
    }
    // With the service named, Qt delivers only what the name's current owner sends.
    if (!bus.connect(QLatin1String(kLogindService), QLatin1String(kLogindPath), QLatin1String(kLogindInterface),
                     QLatin1String(kPrepareForSleep), this, SLOT(onPrepareForSleep(bool)))) {
        qWarning() << "power events not watched:" << bus.lastError().message();
    }
}

void LogindSleepWatcher::onPrepareForSleep(bool start) {
    // logind sends true before the system sleeps and false after it wakes.
    if (start) {
        emit window_->systemSuspend();
    } else {
        emit window_->systemResume();
    }
}
