/*
 * Sets up what a main window test runs on, and takes it down again. A test stores its recorders
 * first and then builds the window. TearDown goes the other way: the window goes before the shared
 * widgets and the connection manager, and only then is a new manager allowed for the next test.
 */
#include "MainWindowFixture.h"

#include "EndConnectionManager.h"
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

std::unique_ptr<testsupport::RecorderEmulatorProcess> MainWindowFixture::serveAdminRecorder(
    std::vector<std::string> options, StoredRecorder& recorder) {
    options.insert(options.begin(), {"--user", "admin:admin"});
    auto emulator = std::make_unique<testsupport::RecorderEmulatorProcess>(std::move(options));
    recorder.port = emulator->port();
    recorder.user = "admin";
    recorder.password = "admin";
    // Port and account are filled in before this point because the store takes them from
    // `recorder`; an emulator that did not start is returned without being stored.
    if (emulator->started()) {
        store({&recorder});
    }
    return emulator;
}

MainWindow* MainWindowFixture::makeWindow(int monitor) {
    window = std::make_unique<MainWindow>(nullptr, monitor);
    return window.get();
}

void MainWindowFixture::destroyWindow() {
    window.reset();
}

std::string MainWindowFixture::writeScreens(int count, int width, int height) const {
    return testsupport::writeOffscreenScreens(dataFolder.path(), count, width, height);
}

} // namespace mainwindowtest
