// Power events through the whole chain: logind's PrepareForSleep on a private system bus, the power window
// connected to the main window as the program connects them, and the main window in its title frame live on
// a recorder emulator's four cameras. The recorder sees the streams end and come back; the same signal from
// a sender that does not own logind's name leaves them running.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QElapsedTimer>

#include <vector>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "LiveCameraPage.h"
#include "LogindSignals.h"
#include "PrivateSystemBus.h"
#include "RecorderEmulatorProcess.h"
#include "TitleFrameFixture.h"
#include "WaitWithEvents.h"
#include "core/DVRConnectManager.h"
#include "main/SystemStatusHandlerWindow.h"

namespace titleframetest {
namespace {

using namespace std::chrono_literals;

constexpr int kCameras = 4;
// Live video comes in one-second segments: a stream that asked for nothing for this long has ended.
constexpr auto kStreamSilence = 3s;

const QString kLogindConnection = QStringLiteral("logind");

using logindsignals::dbusSend;
using logindsignals::prepareForSleep;
using StreamRequests = std::vector<int>;

bool eachGrew(const StreamRequests& before, const StreamRequests& after) {
    for (int camera = 0; camera < kCameras; ++camera) {
        if (after[camera] <= before[camera]) {
            return false;
        }
    }
    return true;
}

class PowerEventsOverEmulator : public TitleFrameFixture {
protected:
    void SetUp() override {
        if (!PrivateSystemBus::daemonInstalled()) {
            GTEST_SKIP() << "dbus-daemon is not installed";
        }
        ASSERT_TRUE(bus.start());
        ASSERT_TRUE(emulator.started());
        recorder.port = emulator.port();
        store({&recorder});
        mainwindowtest::watchConnectionManager(manager, connected);
        makeFrameAroundWindow();
        // The window starts its live view a moment after its construction; the streams are watched from then.
        QObject::connect(window.get(), &MainWindow::previewStart, window.get(), [this] { ++previewStarts; });
        connectPowerWindow();
        frame->showFullScreen();
        ASSERT_TRUE(testsupport::waitWithEvents([&] { return connected.load() && previewStarts > 0; }, 60s));
        showFourCameras();
        const StreamRequests atStart = streamRequests();
        ASSERT_TRUE(testsupport::waitWithEvents([&] { return eachGrew(atStart, streamRequests()); }, 20s))
            << "the four cameras do not stream";
    }
    void TearDown() override {
        power.reset();
        QDBusConnection::disconnectFromBus(kLogindConnection);
        TitleFrameFixture::TearDown();
        DVRConnectManager::setConstructionObserver(nullptr);
    }

    // As the program connects them; the counters watch what the power window emitted, on its own thread.
    void connectPowerWindow() {
        power = std::make_unique<SystemStatusHandlerWindow>(0, 0);
        QObject::connect(power.get(), &SystemStatusHandlerWindow::systemSuspend, window.get(),
                         &MainWindow::onSystemSuspend);
        QObject::connect(power.get(), &SystemStatusHandlerWindow::systemResume, window.get(),
                         &MainWindow::onSystemResume);
        QObject::connect(
            power.get(), &SystemStatusHandlerWindow::systemSuspend, power.get(), [this] { ++suspends; },
            Qt::DirectConnection);
    }

    void showFourCameras() {
        std::vector<ViewPortChannelInfo> nodes =
            mainwindowtest::liveCameraNodes(*manager, recorder.dvrId, kCameras);
        ASSERT_GE(nodes[0].NVR_ID, 0);
        mainwindowtest::showOnFourPorts(*window, nodes);
    }

    // The live video requests (playlists and segments) the recorder received for each camera so far.
    StreamRequests streamRequests() const {
        return testsupport::RecorderEmulatorProcess::liveVideoRequests(recordPath, kCameras);
    }

    // True once no camera's stream has asked for anything for kStreamSilence.
    bool waitForStreamsToEnd() {
        StreamRequests last = streamRequests();
        QElapsedTimer quiet;
        quiet.start();
        return testsupport::waitWithEvents(
            [&] {
                const StreamRequests now = streamRequests();
                if (now != last) {
                    last = now;
                    quiet.restart();
                }
                return quiet.elapsed() >= std::chrono::milliseconds(kStreamSilence).count();
            },
            20s, 100ms);
    }

    // The subscription is made on the power window's thread: logind repeats itself until it is heard.
    bool logindSuspends() {
        return testsupport::waitWithEvents(
            [&] {
                prepareForSleep(logind, true);
                testsupport::handleEventsFor(100ms);
                return suspends > 0;
            },
            20s);
    }

    PrivateSystemBus bus;
    const std::string recordPath = dataFolder.path() + "/power.record";
    testsupport::RecorderEmulatorProcess emulator{
        {"--user", "ops:s3cret", "--cameras", "4", "--video", "176x120@10", "--record", recordPath}};
    mainwindowtest::StoredRecorder recorder;
    DVRConnectManager* manager = nullptr;
    std::atomic<bool> connected{false};
    int previewStarts = 0;
    std::unique_ptr<SystemStatusHandlerWindow> power;
    std::atomic<int> suspends{0};
    QDBusConnection logind{QString()};
};

TEST_F(PowerEventsOverEmulator,
       LogindsSleepEndsTheStreamsItsWakeBringsThemBackAndAStrangersSleepDoesNothing) {
    logind = QDBusConnection::connectToBus(bus.address(), kLogindConnection);
    ASSERT_TRUE(logind.isConnected());
    ASSERT_TRUE(logind.registerService(logindsignals::kService));

    ASSERT_TRUE(logindSuspends());
    ASSERT_TRUE(waitForStreamsToEnd()) << "the recorder still streams after the suspend";

    frame->showNormal();
    const StreamRequests asleep = streamRequests();
    prepareForSleep(logind, false);
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return eachGrew(asleep, streamRequests()); }, 20s))
        << "the four cameras do not stream again after the resume";
    EXPECT_TRUE(frame->isFullScreen());

    const int heard = suspends;
    ASSERT_TRUE(dbusSend(bus.address(), true));
    // Long enough for a suspend to have stopped every stream.
    testsupport::handleEventsFor(1500ms);
    const StreamRequests afterSignal = streamRequests();
    EXPECT_TRUE(testsupport::waitWithEvents([&] { return eachGrew(afterSignal, streamRequests()); }))
        << "a stream ended after the signal of a sender that is not logind";
    EXPECT_EQ(suspends, heard);
}

} // namespace
} // namespace titleframetest
