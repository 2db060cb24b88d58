// The recorder list page with a connected and an unreachable recorder and the entry dialog opened over it,
// drawn on a virtual X display by the helper program and looked at in a kept screenshot.
#include "ManagerFixture.h"
#include "ScreenShotOnX.h"
#include "VirtualDisplay.h"
#include "WindowProgramScreen.h"

#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

using screentest::inkIn;
using testsupport::RecorderEmulatorProcess;

// A port of 127.0.0.1 where nothing listens any more.
int closedPort() {
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost)) {
        return 0;
    }
    const int port = server.serverPort();
    server.close();
    return port;
}

class RecorderListOnX : public managertest::ManagerFixture {};

TEST_F(RecorderListOnX, TheListShowsBothRecordersAndTheEntryDialogShowsTheEditedOne) {
    RecorderEmulatorProcess emulator(acceptingOptions(recordPath("a")));
    ASSERT_TRUE(emulator.started());
    managertest::StoredRecorder connected;
    connected.port = emulator.port();
    managertest::StoredRecorder unreachable;
    unreachable.port = closedPort();
    ASSERT_NE(unreachable.port, 0);
    store({&connected, &unreachable});

    testsupport::VirtualDisplay display(QStringLiteral("1280x720x24"));
    ASSERT_TRUE(display.isRunning()) << "Xvfb did not start";
    const testsupport::WindowProgramScreen shown = testsupport::grabWindowProgramScreen(
        display, QStringLiteral(OUTSIDE_LEAKS_FILE), QStringLiteral("recorder-list-window"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(shown.numbers.size(), 20);
    const QImage& screen = shown.screen;
    ASSERT_FALSE(screen.isNull());
    const QString kept = screentest::keepScreen(screen, QStringLiteral(SCREENS_FOLDER), QStringLiteral("recorder-list"));
    ASSERT_FALSE(kept.isEmpty());
    std::printf("screenshot: %s\n", qPrintable(kept));

    const QRect page = shown.placeAt(0);
    const QRect dialog = shown.placeAt(1);
    const QRect connectedStatus = shown.placeAt(2);
    const QRect unreachableStatus = shown.placeAt(3);
    const QRect port = shown.placeAt(4);
    EXPECT_GT(screentest::colourCount(screen, page), 8);
    EXPECT_TRUE(page.contains(dialog)) << "the dialog lies over the page";
    const screentest::Ink connectedInk = inkIn(screen, connectedStatus);
    const screentest::Ink unreachableInk = inkIn(screen, unreachableStatus);
    EXPECT_GT(connectedInk.pixels, 20);
    EXPECT_GT(unreachableInk.pixels, 20);
    // "Disconnected" is three letters longer than "Connected".
    EXPECT_GT(unreachableInk.extent.width(), connectedInk.extent.width());
    EXPECT_GT(inkIn(screen, port).pixels, 10) << "the port field shows the edited recorder's port";
}

} // namespace
