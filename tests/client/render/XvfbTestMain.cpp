// The main function of the window tests: a virtual X display of 1280 x 720 x 24 of their own, one
// QApplication on it for all tests of the program. Listing the tests needs neither.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>

#include "ScratchFolder.h"
#include "VirtualDisplay.h"

// The session bus library, which the X platform loads, keeps a buffer for the process's life.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    const testsupport::VirtualDisplay display(QStringLiteral("1280x720x24"));
    if (!display.isRunning()) {
        std::fprintf(stderr, "Xvfb could not be started\n");
        return 1;
    }
    qputenv("DISPLAY", display.name().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    const testsupport::ScratchFolder runtimeFolder;
    qputenv("XDG_RUNTIME_DIR", runtimeFolder.path().c_str());
    qputenv("DBUS_SESSION_BUS_ADDRESS", testsupport::VirtualDisplay::kNoSessionBus);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
