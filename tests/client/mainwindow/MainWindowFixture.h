#pragma once

#include <gtest/gtest.h>

#include <QUuid>

#include <memory>
#include <string>
#include <vector>

#include "ManagerFixture.h"
#include "OffscreenScreenConfig.h"
#include "RecorderEmulatorProcess.h"
#include "ScopedDataFolder.h"
#include "SettingLibraryStandIn.h"
#include "main/UiMainWindow.h"

namespace mainwindowtest {

using managertest::StoredRecorder;

// A data folder with a recorder store, the settings library's stand-in, and the real main window built over
// them with the real connection manager. The window, the manager and the shell's shared widgets go at the
// end of each test.
class MainWindowFixture : public ::testing::Test {
protected:
    void TearDown() override;

    // Writes the recorders into the store in this order and gives each its QUuid.
    void store(std::vector<StoredRecorder*> recorders);
    // Starts the recorder emulator with the account admin:admin and these options and, once it runs, stores
    // it as `recorder`; the caller checks started().
    std::unique_ptr<testsupport::RecorderEmulatorProcess> serveAdminRecorder(std::vector<std::string> options,
                                                                             StoredRecorder& recorder);
    // Builds the window for the monitor; the window is the test's until TearDown.
    MainWindow* makeWindow(int monitor = 0);
    void destroyWindow();

    // Writes an offscreen configuration with `count` screens of that size side by side; returns its path.
    std::string writeScreens(int count, int width, int height) const;

    template <typename T>
    T* child(const char* name) const {
        return window->findChild<T*>(QString::fromLatin1(name));
    }

    testsupport::ScopedDataFolder dataFolder;
    testsupport::SettingLibraryStandIn settings;
    std::unique_ptr<MainWindow> window;
};

} // namespace mainwindowtest
