/*
 * Sends logind's PrepareForSleep signal either over a connection the caller holds, which may own
 * logind's name, or through a dbus-send process with a connection of its own. Path, interface,
 * member and the one boolean are the same both ways, so only the sender differs.
 */
#include "LogindSignals.h"

#include <QDBusMessage>
#include <QProcess>

namespace logindsignals {

namespace {

const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kInterface = QStringLiteral("org.freedesktop.login1.Manager");

} // namespace

void prepareForSleep(QDBusConnection& sender, bool start) {
    QDBusMessage message = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("PrepareForSleep"));
    message << start;
    sender.send(message);
}

bool dbusSend(const QString& address, bool start) {
    QProcess send;
    send.start(QStringLiteral("dbus-send"),
               {QStringLiteral("--bus=") + address, QStringLiteral("--type=signal"), kPath,
                kInterface + QStringLiteral(".PrepareForSleep"),
                start ? QStringLiteral("boolean:true") : QStringLiteral("boolean:false")});
    // False as well when dbus-send could not be started or has not ended within ten seconds.
    return send.waitForFinished(10000) && send.exitStatus() == QProcess::NormalExit && send.exitCode() == 0;
}

} // namespace logindsignals
