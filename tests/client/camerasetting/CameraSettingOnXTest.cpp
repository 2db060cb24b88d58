// The camera setting page end to end on a virtual X display: the window program enters the page for camera 0
// of the recorder emulator, whose settings are the demo's, over the real SDK and settings library; the
// emulator's moving picture shows in the preview area, and once the page is left the camera's live video
// requests stop.
#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include "ManagerFixture.h"
#include "ScreenShotOnX.h"
#include "VirtualDisplay.h"
#include "WaitUntil.h"
#include "WindowProgramScreen.h"

namespace {

constexpr QRgb kPreviewBackground = 0xff818181;

// Whether the area holds anything but the preview widget's grey.
bool showsMoreThanTheBackground(const QImage& screen, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); y += 3) {
        for (int x = area.left(); x <= area.right(); x += 3) {
            if (screen.pixel(x, y) != kPreviewBackground) {
                return true;
            }
        }
    }
    return false;
}

class CameraSettingOnX : public managertest::ManagerFixture {
protected:
    int cameraZeroRequests() const {
        return testsupport::RecorderEmulatorProcess::liveVideoRequests(recordPath("a"), 1).front();
    }
};

TEST_F(CameraSettingOnX, ThePreviewShowsTheMovingPictureUntilThePageIsLeft) {
    std::vector<std::string> options = acceptingOptions(recordPath("a"));
    options.insert(options.end(), {"--setting-file", DEMO_SETTINGS_FILE});
    testsupport::RecorderEmulatorProcess emulator(options);
    ASSERT_TRUE(emulator.started());
    testsupport::VirtualDisplay display(QStringLiteral("1280x800x24"));
    ASSERT_TRUE(display.isRunning()) << "Xvfb did not start";
    const QProcessEnvironment environment = display.environment(QStringLiteral(OUTSIDE_LEAKS_FILE));

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(QCoreApplication::applicationDirPath());
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QCoreApplication::applicationDirPath() + "/camera-setting-window",
                  {QString::number(emulator.port())});
    ASSERT_TRUE(program.waitForStarted(5000));
    // Building the page with all its tab forms is CPU-bound: close to a minute under load with the
    // sanitizers.
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.canReadLine(); }, 180000)) << "the page was not entered";
    const QStringList numbers = QString::fromLatin1(program.readLine().trimmed()).split(' ');
    ASSERT_EQ(numbers.size(), 4);
    const QRect preview(numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt(), numbers[3].toInt());

    ASSERT_TRUE(testsupport::waitUntil([&] { return cameraZeroRequests() > 0; }, std::chrono::seconds(30)));
    QImage first;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            first = testsupport::grabScreen(environment);
            return !first.isNull() && showsMoreThanTheBackground(first, preview);
        },
        20000))
        << "the preview area shows only its background";
    // A loaded machine may draw the next picture seconds later.
    QImage second;
    const bool moved = QTest::qWaitFor(
        [&] {
            second = testsupport::grabScreen(environment);
            return !second.isNull() && second.copy(preview) != first.copy(preview);
        },
        20000);
    const QString kept =
        screentest::keepScreen(second, QStringLiteral(SCREENS_FOLDER), QStringLiteral("camera-setting"));
    std::printf("screenshot: %s\n", qPrintable(kept));
    ASSERT_FALSE(second.isNull());
    EXPECT_TRUE(showsMoreThanTheBackground(second, preview));
    EXPECT_TRUE(moved) << "the picture does not move";

    program.write("leave\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.canReadLine(); }, 20000));
    EXPECT_EQ(program.readLine().trimmed(), QByteArray("left"));
    // A request already under way may still be written; after that none come.
    QTest::qWait(1500);
    const int afterLeaving = cameraZeroRequests();
    QTest::qWait(3000);
    EXPECT_EQ(cameraZeroRequests(), afterLeaving);

    program.closeWriteChannel();
    // Ending takes the page, the connection manager and the sanitizers' leak check: long on a loaded machine.
    EXPECT_TRUE(program.waitForFinished(120000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

} // namespace
