#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ManagerFixture.h"
#include "main/UiMainWindow.h"

namespace mainwindowtest {

// The connection manager's fixture (a data folder with a recorder store, the settings library's stand-in,
// the manager with its signals logged) and the real main window built over it. The window, the manager and
// the shell's shared widgets go at the end of each test.
class MainWindowFixture : public managertest::ManagerFixture {
protected:
    void TearDown() override;

    // Builds the window for the monitor, starting the manager first unless the test did; the window is the
    // test's until TearDown.
    MainWindow* makeWindow(int monitor = 0);
    void destroyWindow();

    // Runs this test program again on the offscreen screens of the configuration file, with the gtest filter
    // and one more environment variable; true when that run passed.
    static bool runOnScreens(const std::string& configFile, const std::string& filter,
                             const std::string& variable = std::string(), const std::string& value = std::string());
    // Writes an offscreen configuration with `count` screens of that size side by side; returns its path.
    std::string writeScreens(int count, int width, int height) const;

    template <typename T>
    T* child(const char* name) const {
        return window->findChild<T*>(QString::fromLatin1(name));
    }

    std::unique_ptr<MainWindow> window;
};

} // namespace mainwindowtest
