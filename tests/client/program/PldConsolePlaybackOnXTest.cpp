// The page buttons of PLDConsole on an X display of 1280 x 720, as an operator uses them on a wall of four live
// cameras: Playback never leaves a frozen live picture behind and holds nothing up, Live View brings the moving
// pictures back, and the program still ends cleanly.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>

#include <array>
#include <chrono>
#include <string>

#include "PldConsoleOnXFixture.h"
#include "WaitUntil.h"

namespace {

using namespace std::chrono_literals;

class PldConsolePlaybackOnXTest : public PldConsoleOnXFixture {
protected:
    using PldConsoleOnXFixture::PldConsoleOnXFixture;

    // Live View, Playback, Live View and Playback again, then Power, Exit.
    void switchPagesAndExit(bool opensReachTheRecorder) {
        ASSERT_NO_FATAL_FAILURE(startAndLogIn());
        ASSERT_TRUE(waitForMovingPictures()) << "the four cameras live";

        const QImage live = client.screen();
        ASSERT_TRUE(client.clickAt(kPlaybackButton));
        if (opensReachTheRecorder) {
            EXPECT_TRUE(testsupport::waitUntil(
                [&] { return client.requestsStartingWith("GET /Quor/PB/list/") >= kWallPorts; }, kPatience, 200ms))
                << "each port's playback open reaches the recorder";
        }
        EXPECT_TRUE(testsupport::waitUntil([&] { return everyPortChangedFrom(live); }, kPatience, 200ms))
            << "a port still shows its last live picture";

        ASSERT_TRUE(client.clickAt(kLiveViewButton));
        EXPECT_TRUE(waitForMovingPictures()) << "live pictures again";

        ASSERT_TRUE(client.clickAt(kPlaybackButton));
        ASSERT_NO_FATAL_FAILURE(exitByPower());
        ASSERT_NO_FATAL_FAILURE(expectCleanExit());
    }
};

// The recordings are grey stills with a white square, unlike the live colour bars.
class PldConsolePlaybackOnXRecordingsTest : public PldConsolePlaybackOnXTest {
protected:
    PldConsolePlaybackOnXRecordingsTest()
        : PldConsolePlaybackOnXTest({"--moving-square", "0=0,0,352,240", "--moving-square", "1=0,0,352,240",
                                     "--moving-square", "2=0,0,352,240", "--moving-square", "3=0,0,352,240"}) {}
};

TEST_F(PldConsolePlaybackOnXRecordingsTest, PlaybackShowsTheRecordingsAndLiveViewComesBack) {
    switchPagesAndExit(true);
}

// A recorder whose times are in the other form refuses the client's opens at once: the ports show that they
// have no data, in place of the live picture they had, and nothing waits for an answer.
class PldConsolePlaybackOnXWindowsTimeTest : public PldConsolePlaybackOnXTest {
protected:
    PldConsolePlaybackOnXWindowsTimeTest() : PldConsolePlaybackOnXTest({"--server-os", "WINDOWS"}) {}
};

TEST_F(PldConsolePlaybackOnXWindowsTimeTest, RefusedOpensShowNoDataAtOnceAndHoldNothingUp) {
    switchPagesAndExit(false);
}

} // namespace
