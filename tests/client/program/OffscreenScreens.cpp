/*
 * Starts from the calling process's own environment, so variables not replaced here reach the
 * client unchanged.
 */
#include "OffscreenScreens.h"

#include "OffscreenScreenConfig.h"

namespace programtest {

QProcessEnvironment offscreenScreens(const std::string& folder, int count, bool atOrigin) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(
        QStringLiteral("QT_QPA_PLATFORM"),
        QStringLiteral("offscreen:configfile=") +
            QString::fromStdString(testsupport::writeOffscreenScreens(folder, count, 1280, 720, atOrigin)));
    // A socket path that does not exist makes connecting fail instead of reaching the machine's
    // own bus.
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                       QStringLiteral("unix:path=/nonexistent/bus"));
    return environment;
}

} // namespace programtest
