#pragma once

#include <QDBusConnection>
#include <QString>

// logind's sleep signal on a bus, sent by a connection of the test's or by dbus-send from one that owns no
// name.
namespace logindsignals {

inline const QString kService = QStringLiteral("org.freedesktop.login1");

void prepareForSleep(QDBusConnection& sender, bool start);
// True when dbus-send ended well.
bool dbusSend(const QString& address, bool start);

} // namespace logindsignals
