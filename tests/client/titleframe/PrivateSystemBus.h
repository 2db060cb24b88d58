#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A dbus-daemon of its own in a temporary folder, with the session bus's open policy, standing in for the
// system bus: $DBUS_SYSTEM_BUS_ADDRESS names it while this lives.
class PrivateSystemBus {
public:
    PrivateSystemBus() = default;
    ~PrivateSystemBus();
    PrivateSystemBus(const PrivateSystemBus&) = delete;
    PrivateSystemBus& operator=(const PrivateSystemBus&) = delete;

    static bool daemonInstalled();
    // True once the daemon listens.
    bool start();
    const QString& address() const { return address_; }

private:
    QTemporaryDir folder_;
    QProcess daemon_;
    QString address_;
};
