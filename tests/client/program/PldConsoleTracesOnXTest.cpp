// What PLDConsole writes to its terminal while the demo's four cameras play live on the wall: without -console
// only its warnings and errors, a handful of lines in a minute; with -console its log lines and the SDK's
// traces on standard output.
#include <gtest/gtest.h>

#include <QByteArray>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "PldConsoleOnXFixture.h"
#include "WaitUntil.h"
#include "WaitWithEvents.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kLiveTime = 60s;
constexpr int kMostQuietLines = 100;

class PldConsoleTracesOnXTest : public PldConsoleOnXFixture {
protected:
    // The last user logged in at once, and the wall's four cameras live.
    void startLive(const QStringList& arguments) {
        ASSERT_TRUE(client.startProgram(QStringList{QStringLiteral("-silent")} + arguments));
        frame = waitForFullScreenFrame();
        ASSERT_TRUE(frame) << "no full-screen frame";
        ASSERT_TRUE(waitForMovingPictures()) << "the wall's cameras are not live";
        // A changing port may still show its connecting picture: the streams count once the emulator has
        // served each camera's live video twice.
        ASSERT_TRUE(testsupport::waitUntil([&] { return everyCameraStreamed(); }, kPatience, 200ms))
            << "the emulator served no live video to every camera";
    }

    bool everyCameraStreamed() const {
        const std::vector<std::string> lines = client.requestLines();
        for (int camera = 0; camera < kWallPorts; ++camera) {
            const std::string segment = "GET /Quor/PV/V/0/" + std::to_string(camera) + ".";
            if (std::count_if(lines.begin(), lines.end(),
                              [&](const std::string& line) { return line.rfind(segment, 0) == 0; }) < 2) {
                return false;
            }
        }
        return true;
    }

    void closeByTheChannel() {
        client.sendFromPeer(kCloseCommand);
        ASSERT_NO_FATAL_FAILURE(expectCleanExit());
    }
};

TEST_F(PldConsoleTracesOnXTest, FourLiveCamerasForAMinuteWriteFewerThanAHundredLinesWithoutConsole) {
    ASSERT_NO_FATAL_FAILURE(startLive({}));
    testsupport::handleEventsFor(kLiveTime);
    ASSERT_TRUE(waitForMovingPictures()) << "the cameras stopped";

    const QByteArray output = client.programOutput();
    const QByteArray errors = client.programErrors();
    EXPECT_LT(output.count('\n') + errors.count('\n'), kMostQuietLines)
        << "standard output:\n"
        << output.left(3000).toStdString() << "\nstandard error:\n"
        << errors.left(3000).toStdString();
    EXPECT_FALSE(output.contains("videoStart::videoPacket")) << "an SDK trace";
    ASSERT_NO_FATAL_FAILURE(closeByTheChannel());
}

TEST_F(PldConsoleTracesOnXTest, WithConsoleTheLogLinesAndTheSdksTracesAreOnStandardOutput) {
    ASSERT_NO_FATAL_FAILURE(startLive({QStringLiteral("-console")}));
    ASSERT_NO_FATAL_FAILURE(closeByTheChannel());

    const QByteArray output = client.programOutput();
    EXPECT_TRUE(output.contains("DVRConnectManager::run")) << output.left(3000).toStdString();
    EXPECT_TRUE(output.contains("videoStart::videoPacket")) << output.left(3000).toStdString();
}

} // namespace
