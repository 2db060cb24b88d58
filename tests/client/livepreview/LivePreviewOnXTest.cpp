// The small live preview end to end on a virtual X display of the program's own: the real SDK plays four
// cameras of the recorder emulator through the shared callback's path into the widget's four ports.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>

#include "RecorderEmulatorProcess.h"
#include "ScreenShotOnX.h"
#include "SelectedRecorderSession.h"
#include "SharedPreviewCallback.h"
#include "ViewPageFixture.h"
#include "WaitUntil.h"
#include "preview_playback/UiLivePreview.h"
#include "preview_playback/UiViewPageWidget.h"

namespace {

constexpr int kCameras = 4;

// Read only for the failure message, where it tells whether pictures arrived but were not shown or
// did not arrive at all.
std::atomic<int> pictures{0};

// The shared callback, counting the pictures that reach it.
void countingCallback(KyvHandle stream, KyvUserDefinedData userData, KyvFrameData* frame) {
    // Frames without data are not counted but are still passed on, so the widget sees the same
    // calls as without the counter.
    if (frame != nullptr && frame->data != nullptr) {
        ++pictures;
    }
    livepreviewtest::sharedPreviewCallback(stream, userData, frame);
}
using viewpagetest::ipCamera;

class LivePreviewOnX : public viewpagetest::ViewPageFixture {
protected:
    // Port 0 lets the system choose a free port, which is known once the emulator has started and
    // is then given to the session.
    void SetUp() override {
        emulator = std::make_unique<testsupport::RecorderEmulatorProcess>(std::vector<std::string>{
            "--user", "ops:s3cret", "--port", "0", "--cameras", std::to_string(kCameras)});
        ASSERT_TRUE(emulator->started());
        // A fatal failure inside open() returns from open() only; this macro makes SetUp stop as
        // well.
        ASSERT_NO_FATAL_FAILURE(session.open(emulator->port()));
        showTree(session.recorder,
                 {ipCamera(0, QStringLiteral("Lobby"), 1, 1), ipCamera(1, QStringLiteral("Yard"), 1, 1),
                  ipCamera(2, QStringLiteral("Till"), 1, 1), ipCamera(3, QStringLiteral("Office"), 1, 1)});
    }

    // The widget goes first, while the session it streams through is still open. The null check
    // covers a SetUp that stopped before the session had a manager.
    void TearDown() override {
        preview.reset();
        if (session.manager != nullptr) {
            session.close();
        }
        ViewPageFixture::TearDown();
    }

    QImage screen() const { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

    // Finds the port on the screen and trims two pixels from each side, so a port of 400 by 300
    // gives 396 by 296 and its edge does not add to the colours counted.
    QRect portOnScreen(int port) const {
        const QRect rect = preview->getViewPage()->getPortGeometry(port, true);
        return QRect(preview->getViewPage()->mapToGlobal(rect.topLeft()), rect.size()).adjusted(2, 2, -2, -2);
    }

    // Declared first and therefore destroyed last, after the session and the widget that use it.
    std::unique_ptr<testsupport::RecorderEmulatorProcess> emulator;
    setuptest::SelectedRecorderSession session;
    std::unique_ptr<UiLivePreview> preview;
};

TEST_F(LivePreviewOnX, FourPortsShowTheMovingPicturesOfTheirCameras) {
    preview = std::make_unique<UiLivePreview>(session.recorder, 0, kCameras, 0, countingCallback);
    preview->move(40, 40);
    preview->resize(800, 600);
    preview->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview.get()));
    // Checked before the wait for pictures, so a port that was never connected shows up as such
    // and not as a timeout.
    for (int port = 0; port < kCameras; ++port) {
        const ViewPortChannelInfo& record =
            (*preview->getViewPage()->getChannelTable())[static_cast<size_t>(port)];
        EXPECT_EQ(record.cameraEnable, 1) << port;
        EXPECT_EQ(record.connetOrDisplayMode, ViewPortChannelInfo::kConnect) << port;
    }

    // Keeps the last grab of the wait below, which later serves as the still picture that movement
    // is measured against.
    QImage first;
    const bool shown = testsupport::waitUntil(
        [&] {
            // Events are handled within each try, for at most 20 ms, so the widget can keep
            // working while the test polls.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            first = screen();
            for (int port = 0; port < kCameras; ++port) {
                // All four ports must show at least four colours in the same grab; one plain port
                // sends the whole check round again.
                if (screentest::colourCount(first, portOnScreen(port)) < 4) {
                    return false;
                }
            }
            return true;
        },
        std::chrono::seconds(60), std::chrono::milliseconds(50));
    // Saved before the assertion, so the screen is kept when the wait runs out too.
    const QString kept =
        screentest::keepScreen(first, QStringLiteral(SCREENS_FOLDER), QStringLiteral("small-live-preview"));
    std::printf("screenshot: %s\n", qPrintable(kept));
    ASSERT_TRUE(shown) << "not every port shows a picture within 5 s; pictures received: " << pictures.load();

    for (int port = 0; port < kCameras; ++port) {
        const QRect area = portOnScreen(port);
        EXPECT_TRUE(testsupport::waitUntil(
            [&] {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                // Any changed pixel within the port's own area counts as movement; changes in the
                // other ports do not help it.
                return screen().copy(area) != first.copy(area);
            },
            std::chrono::seconds(60), std::chrono::milliseconds(50)))
            << "port " << port << " does not move";
    }
}

} // namespace
