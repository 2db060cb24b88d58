// Live streams of a four-port page through the real SDK from the recorder emulator: a port asking for a
// second stream the camera lacks falls back to the first with one warning, and a camera's motion marks
// reach its port's motion indicator.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "LiveCameraPage.h"
#include "LoadErrorTexts.h"
#include "MainWindowFixture.h"
#include "ModalBoxAnswerer.h"
#include "RecorderEmulatorProcess.h"
#include "WaitWithEvents.h"
#include "core/DVRConnectManager.h"
#include "preview_playback/UiViewItemWidget.h"

namespace mainwindowtest {
namespace {

using namespace std::chrono_literals;

constexpr int kPlayback = 1;
constexpr int kPreviewService = 1;
constexpr int kStreamPort = 2;
constexpr int kMotionPort = 3;

class LiveStreamsTest : public MainWindowFixture {
protected:
    void SetUp() override {
        loadErrorTexts(ENGLISH_TRANSLATION_FILE);
        ASSERT_TRUE(emulator.started());
        recorder.port = emulator.port();
        store({&recorder});
        watchConnectionManager(manager, connected);
        makeWindow();
        window->resize(1280, 720);
        window->show();
        ASSERT_TRUE(testsupport::waitWithEvents([&] { return connected.load(); }, 60s));
        relayStreamErrors();
    }
    // The streams go before the window: the connection manager's close waits for their handles.
    void TearDown() override {
        MainWindowFixture::TearDown();
        DVRConnectManager::setConstructionObserver(nullptr);
    }

    // The notification path into the window's stream-error signal, as the window's notification dispatch
    // routes a live-preview "stream not offered" or "no stream" for a port.
    void relayStreamErrors() {
        MainWindow* target = window.get();
        QObject::connect(
            manager, &DVRConnectManager::receivedNotifciation, target,
            [target](QUuid, int service, KyvCode code, void* data, void* value) {
                const auto port = reinterpret_cast<intptr_t>(value);
                const bool streamError =
                    code == KYVCODE_M_LIVE_PREVIEW_OVER_STREAM || code == KYVCODE_M_LIVE_PREVIEW_NO_STREAM;
                if (service == kPreviewService && streamError && port >= 0 && port < MainWindow::kPortCount &&
                    data != nullptr && *static_cast<const char*>(data) == 'V') {
                    emit target->previewStreamError(static_cast<int>(port));
                }
            },
            Qt::DirectConnection);
    }

    // Cameras 0 to 3 on ports 0 to 3 of a four-port live page; port 2 asks for the second stream, chosen by
    // the operator.
    void showFourCameras() {
        std::vector<ViewPortChannelInfo> nodes = liveCameraNodes(*manager, recorder.dvrId, 4);
        ASSERT_GE(nodes[0].NVR_ID, 0);
        nodes[kStreamPort].streamMode = 1;
        nodes[kStreamPort].userStreamSelected = 1;
        showOnFourPorts(*window, nodes);
    }

    const ViewPortChannelInfo& node(int port) const {
        return (*window->getViewPage()->getChannelTable())[port];
    }
    bool motionShown(int port) const {
        return window->getViewPage()->isPortIndicatorChecked(port, UiViewItemWidget::MotionButton);
    }
    int requestsFor(const std::string& prefix) const {
        int found = 0;
        for (const std::string& request : testsupport::RecorderEmulatorProcess::readRecord(recordPath)) {
            found += request.rfind("GET " + prefix, 0) == 0 ? 1 : 0;
        }
        return found;
    }
    bool setMotion(bool on) const {
        return emulator.control("POST", "/emulator/motion?camera=3&on=" + std::string(on ? "1" : "0"), "") ==
               200;
    }

    const std::string recordPath = dataFolder.path() + "/live.record";
    testsupport::RecorderEmulatorProcess emulator{{"--user", "ops:s3cret", "--cameras", "4", "--motion", "3",
                                                   "--video", "176x120@10", "--record", recordPath}};
    StoredRecorder recorder;
    DVRConnectManager* manager = nullptr;
    std::atomic<bool> connected{false};
};

TEST_F(LiveStreamsTest, ASecondStreamTheCameraLacksFallsBackToTheFirstWithOneWarning) {
    ModalBoxAnswerer answerer;
    showFourCameras();

    ASSERT_TRUE(testsupport::waitWithEvents([&] { return !answerer.boxes().isEmpty(); }));
    EXPECT_EQ(answerer.boxes().at(0).title, QStringLiteral("Warning"));
    EXPECT_EQ(
        answerer.boxes().at(0).text,
        QStringLiteral("There is no 2nd stream support in this camera, system will set to 1st stream."));
    EXPECT_EQ(node(kStreamPort).streamMode, 0);
    EXPECT_EQ(node(kStreamPort).userStreamSelected, 0);
    EXPECT_TRUE(testsupport::waitWithEvents([&] { return requestsFor("/Quor/PV/V/0/2.") > 0; }))
        << "the port plays the camera's first stream";
    testsupport::handleEventsFor(3s);
    EXPECT_EQ(answerer.boxes().size(), 1);
}

TEST_F(LiveStreamsTest, MotionMarksCheckThePortsIndicatorWhileTheyLastAndOnlyInTheLiveView) {
    ModalBoxAnswerer answerer;
    showFourCameras();
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return emulator.stateValue("frames") > 0; }, 20s));

    ASSERT_TRUE(testsupport::waitWithEvents([&] { return motionShown(kMotionPort); }));
    EXPECT_FALSE(motionShown(0)) << "a camera without motion marks";

    // The mark goes with the pictures that lack motion; how soon is a matter of the stream's pace, not of a test.
    ASSERT_TRUE(setMotion(false));
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return !motionShown(kMotionPort); }));

    ASSERT_TRUE(setMotion(true));
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return motionShown(kMotionPort); }));
    window->toolBarExchange(kPlayback);
    ASSERT_TRUE(setMotion(false));
    testsupport::handleEventsFor(3s);
    EXPECT_TRUE(motionShown(kMotionPort)) << "playback neither shows nor clears the motion";
}

} // namespace
} // namespace mainwindowtest
