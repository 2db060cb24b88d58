#include "OffscreenScreens.h"

#include <fstream>

namespace programtest {

namespace {

std::string writeScreens(const std::string& folder, int count) {
    const std::string path = folder + "/screens-" + std::to_string(count) + ".json";
    std::ofstream file(path);
    file << "{\"synchronousWindowSystemEvents\": true, \"windowFrameMargins\": false, \"screens\": [";
    for (int screen = 0; screen < count; ++screen) {
        file << (screen == 0 ? "" : ", ") << "{\"name\": \"screen" << screen << "\", \"x\": " << screen * 1280
             << ", \"y\": 0, \"width\": 1280, \"height\": 720, \"logicalDpi\": 96, \"logicalBpi\": 96, "
                "\"dpr\": 1}";
    }
    file << "]}\n";
    return path;
}

} // namespace

QProcessEnvironment offscreenScreens(const std::string& folder, int count) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                       QStringLiteral("offscreen:configfile=") +
                           QString::fromStdString(writeScreens(folder, count)));
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                       QStringLiteral("unix:path=/nonexistent/bus"));
    return environment;
}

} // namespace programtest
