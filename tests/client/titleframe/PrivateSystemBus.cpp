/*
 * Runs a dbus-daemon on a socket in a temporary folder and publishes its address in the
 * environment, so start() has to come before a client opens the system bus. The destructor
 * withdraws the address, then kills the daemon and waits for it while the folder still exists.
 */
#include "PrivateSystemBus.h"

#include <QStandardPaths>

namespace {

constexpr char kDaemon[] = "dbus-daemon";
constexpr char kAddressVariable[] = "DBUS_SYSTEM_BUS_ADDRESS";

} // namespace

PrivateSystemBus::~PrivateSystemBus() {
    qunsetenv(kAddressVariable);
    daemon_.kill();
    daemon_.waitForFinished();
}

bool PrivateSystemBus::daemonInstalled() {
    return !QStandardPaths::findExecutable(QLatin1String(kDaemon)).isEmpty();
}

bool PrivateSystemBus::start() {
    if (!folder_.isValid()) {
        return false;
    }
    daemon_.start(QLatin1String(kDaemon),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                   QStringLiteral("--address=unix:path=") + folder_.filePath(QStringLiteral("system_bus_socket"))});
    // The address on standard output is the sign that the daemon is listening; ten seconds without
    // it count as failure.
    if (!daemon_.waitForStarted() || !daemon_.waitForReadyRead(10000)) {
        return false;
    }
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    qputenv(kAddressVariable, address_.toUtf8());
    return !address_.isEmpty();
}
