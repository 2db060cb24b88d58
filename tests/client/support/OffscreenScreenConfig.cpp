/*
 * Writes a JSON screen layout for Qt's offscreen platform plugin and runs the current test program
 * a second time on it. The path returned by the first function is what the second takes as its
 * configuration file. A process of its own is needed because Qt picks the platform plugin and its
 * options when the application object is made, so a running program can't swap its screens.
 */
#include "OffscreenScreenConfig.h"

#include <QCoreApplication>
#include <QProcess>

#include <fstream>

namespace testsupport {

std::string writeOffscreenScreens(const std::string& folder, int count, int width, int height,
                                  bool atOrigin) {
    // Count, size and placement are part of the name, so different layouts can share a folder: two
    // screens of 800x600 give screens-2-800x600.json. Writing the same layout again replaces its
    // file.
    const std::string path = folder + "/screens-" + std::to_string(count) + "-" + std::to_string(width) +
                             "x" + std::to_string(height) + (atOrigin ? "-at-origin" : "") + ".json";
    std::ofstream file(path);
    file << "{\"synchronousWindowSystemEvents\": true, \"windowFrameMargins\": false, \"screens\": [";
    for (int screen = 0; screen < count; ++screen) {
        // Side by side, screen n starts at n * width: three screens 800 wide lie at x = 0, 800 and
        // 1600.
        file << (screen == 0 ? "" : ", ") << "{\"name\": \"screen" << screen
             << "\", \"x\": " << (atOrigin ? 0 : screen * width) << ", \"y\": 0, \"width\": " << width
             << ", \"height\": " << height << ", \"logicalDpi\": 96, \"logicalBpi\": 96, \"dpr\": 1}";
    }
    file << "]}\n";
    return path;
}

bool runTestsOnOffscreenScreens(const std::string& configFile, const std::string& filter,
                                const std::string& variable, const std::string& value) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                       QStringLiteral("offscreen:configfile=") + QString::fromStdString(configFile));
    // An empty name adds nothing: the child then differs from this process only in its platform.
    if (!variable.empty()) {
        environment.insert(QString::fromStdString(variable), QString::fromStdString(value));
    }
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + QString::fromStdString(filter)});
    // The child runs a whole fixture, which takes long on a busy machine; ctest's time limit ends a hung one
    // with its children.
    return child.waitForFinished(-1) && child.exitStatus() == QProcess::NormalExit &&
           child.exitCode() == 0;
}

} // namespace testsupport
