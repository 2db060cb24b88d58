#include "MainWindowFixture.h"

#include <QCoreApplication>
#include <QProcess>

#include "EndConnectionManager.h"
#include "OffscreenScreenConfig.h"
#include "core/DVRConnectManager.h"
#include "core/RecorderStore.h"
#include "interface/shell/UiGlobalHolder.h"

namespace mainwindowtest {

void MainWindowFixture::TearDown() {
    destroyWindow();
    UiGlobalHolder::getInstance()->releaseWidgets();
    endConnectionManager();
    DVRConnectManager::allowNewInstanceAfterTermination();
}

void MainWindowFixture::store(std::vector<StoredRecorder*> recorders) {
    managertest::storeRecorders(std::move(recorders));
}

MainWindow* MainWindowFixture::makeWindow(int monitor) {
    window = std::make_unique<MainWindow>(nullptr, monitor);
    return window.get();
}

void MainWindowFixture::destroyWindow() {
    window.reset();
}

bool MainWindowFixture::runOnScreens(const std::string& configFile, const std::string& filter,
                                     const std::string& variable, const std::string& value) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                       QStringLiteral("offscreen:configfile=") + QString::fromStdString(configFile));
    if (!variable.empty()) {
        environment.insert(QString::fromStdString(variable), QString::fromStdString(value));
    }
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + QString::fromStdString(filter)});
    return child.waitForFinished(100000) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

std::string MainWindowFixture::writeScreens(int count, int width, int height) const {
    return testsupport::writeOffscreenScreens(dataFolder.path(), count, width, height);
}

} // namespace mainwindowtest
