// PLDConsole with a camera that loses its signal: the recorder goes on sending the camera's frames with the
// video-loss byte set, and the camera's port shows the video-loss picture while the others play on; once the
// signal is back the port shows pictures again.
#include <gtest/gtest.h>

#include <QImage>

#include "PldConsoleOnXFixture.h"
#include "WaitUntil.h"

namespace {

constexpr int kLostCamera = 2;

using PldConsoleVideoLossOnXTest = PldConsoleOnXFixture;

TEST_F(PldConsoleVideoLossOnXTest, ALostSignalShowsTheVideoLossPictureUntilItReturns) {
    const QImage videoLoss = statusPicture(QStringLiteral("videoloss.png"));
    ASSERT_FALSE(videoLoss.isNull());
    ASSERT_NO_FATAL_FAILURE(startAndLogIn());
    ASSERT_TRUE(waitForMovingPictures()) << "the four cameras do not play";

    ASSERT_EQ(200, client.emulator().control("POST", "/emulator/video-loss?camera=2&on=1", ""));
    QImage shown;
    const bool lost = waitForScreen(
        [&](const QImage& screen) {
            for (int port = 0; port < kWallPorts; ++port) {
                if (portShowsPicture(screen, port, videoLoss) != (port == kLostCamera)) {
                    return false;
                }
            }
            return true;
        },
        shown);
    keepScreen(shown, QStringLiteral("video-loss"));
    EXPECT_TRUE(lost) << "camera 3's port does not show the video-loss picture, or another port does";
    // The other ports play on.
    const QImage before = client.screen();
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            const QImage now = client.screen();
            for (int port = 0; port < kWallPorts; ++port) {
                if (port != kLostCamera && before.copy(portMiddle(port)) == now.copy(portMiddle(port))) {
                    return false;
                }
            }
            return true;
        },
        kPatience, std::chrono::milliseconds(200)));

    ASSERT_EQ(200, client.emulator().control("POST", "/emulator/video-loss?camera=2&on=0", ""));
    EXPECT_TRUE(waitForMovingPictures()) << "camera 3's pictures do not come back";
    keepScreen(client.screen(), QStringLiteral("video-loss-ended"));

    ASSERT_NO_FATAL_FAILURE(exitByPower());
    ASSERT_NO_FATAL_FAILURE(expectCleanExit());
}

} // namespace
