// Two-way audio through the window against a connected recorder emulator: the window forwards to its unit,
// answers what the unit asks of its owner, and lends the unit's stop to the connection manager while the
// window lives.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QSignalSpy>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "RecorderEmulatorProcess.h"
#include "ScratchFolder.h"
#include "WaitWithEvents.h"
#include "core/DVRConnectManager.h"
#include "interface/preview_playback/IfTwoWayAudioThread.h"
#include "interface/preview_playback/common/IfAudioPlay.h"
#include "preview_playback/UiTwoWayAudio.h"
#include "widgets/UiBaseWidget.h"

namespace mainwindowtest {
namespace {

using namespace std::chrono_literals;

constexpr auto kCheckInterval = 300ms;

// What happened on the connection manager's thread, in order.
class EventLog {
public:
    void add(const std::string& name, const QUuid& recorder) {
        std::lock_guard lock(mutex_);
        events_.push_back(name + (recorder.isNull() ? std::string() : " " + recorder.toString().toStdString()));
    }
    std::vector<std::string> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    bool contains(const std::string& event) const {
        const std::vector<std::string> all = events();
        return std::find(all.begin(), all.end(), event) != all.end();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
};

// Emulator A connected, without a sound server (no microphone), and the manager's status check at a short
// interval.
class TwoWayAudioThroughTheWindow : public MainWindowFixture {
protected:
    void SetUp() override {
        qputenv("PULSE_SERVER", "unix:/nonexistent/quor-no-sound-server");
        qputenv("PULSE_CLIENTCONFIG", QByteArray::fromStdString(scratch.write("client.conf", "autospawn = no\n")));
        ASSERT_TRUE(emulator.started());
        a.port = emulator.port();
        store({&a});
        DVRConnectManager::setConstructionObserver([this](DVRConnectManager& manager) {
            this->manager = &manager;
            manager.setCheckIntervals(kCheckInterval, std::chrono::minutes(10));
            QObject::connect(
                &manager, &DVRConnectManager::deviceConnected, &manager,
                [this](QUuid recorder) { log.add("connected", recorder); }, Qt::DirectConnection);
            QObject::connect(
                &manager, &DVRConnectManager::deviceDisconnected, &manager,
                [this](QUuid recorder) { log.add("disconnected", recorder); }, Qt::DirectConnection);
        });
        makeWindow();
        ASSERT_TRUE(testsupport::waitWithEvents([&] { return log.contains("connected " + a.dvrId.toString().toStdString()); }));
    }
    void TearDown() override {
        QObject::disconnect(disconnectingWatch);
        MainWindowFixture::TearDown();
        DVRConnectManager::setConstructionObserver(nullptr);
    }

    UiTwoWayAudio& unit() const { return *window->getTwoWayAudio(); }
    std::string recorderA() const { return a.dvrId.toString().toStdString(); }
    bool streamsOpen() const {
        std::string written;
        return emulator.control("POST", "/emulator/two-way/part?stream=0", "x") == 200 &&
               emulator.control("GET", "/emulator/two-way/written?stream=0", std::string(), &written) == 200 &&
               !written.empty();
    }

    // True once a notify stream was there to drop.
    bool dropNotify() const {
        std::string answer;
        return emulator.control("POST", "/emulator/drop-notify", "", &answer) == 200 &&
               answer.rfind("dropped 0", 0) != 0;
    }

    testsupport::ScratchFolder scratch;
    testsupport::RecorderEmulatorProcess emulator{{"--user", "ops:s3cret", "--two-way-tone", "0"}};
    StoredRecorder a;
    EventLog log;
    DVRConnectManager* manager = nullptr;
    // Whether the talk still pushed when the manager began to disconnect; -1 before.
    std::atomic<int> pushingWhenStopped{-1};
    QMetaObject::Connection disconnectingWatch;
};

TEST_F(TwoWayAudioThroughTheWindow, OpeningShowsTheTalkPanelOnTheWindowAndOpensTheStreams) {
    window->openTwoWayAudio(a.dvrId);

    ASSERT_NE(unit().panel(), nullptr);
    EXPECT_TRUE(unit().panel()->isVisible());
    EXPECT_EQ(unit().panel()->parentWidget(), window.get());
    ASSERT_NE(unit().talkThread(), nullptr);
    EXPECT_EQ(unit().talkThread()->recorder(), a.dvrId);
    EXPECT_TRUE(testsupport::waitWithEvents([&] { return streamsOpen(); }));

    window->deleteTwoWayAudio(QUuid::createUuid());
    EXPECT_NE(unit().talkThread(), nullptr) << "another recorder's close leaves the talk";
    window->deleteTwoWayAudio();
    EXPECT_EQ(unit().talkThread(), nullptr);
    EXPECT_EQ(unit().panel(), nullptr);
}

// Received audio plays only while the window shows the live view; the player is made once.
TEST_F(TwoWayAudioThroughTheWindow, TheWindowAnswersWhatTheUnitAsksOfItsOwner) {
    const struct {
        int mode;
        bool liveView;
    } cases[] = {{1, false}, {2, false}, {0, true}};
    for (const auto& c : cases) {
        window->toolBarExchange(c.mode);
        EXPECT_EQ(window->isLiveViewShown(), c.liveView) << c.mode;
    }
    EXPECT_EQ(window->twoWayAudioPanelParent(), window.get());
    IfAudioPlay* player = window->twoWayAudioPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->isRunning());
    EXPECT_EQ(window->twoWayAudioPlayer(), player);
}

// The status check finds A lost: on the manager's thread the hook stops the talk, and waits for it, before A
// is disconnected.
TEST_F(TwoWayAudioThroughTheWindow, TheManagersStopEndsTheTalkBeforeTheDisconnection) {
    window->openTwoWayAudio(a.dvrId);
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return streamsOpen(); }));
    const IfTwoWayAudioThread* talk = unit().talkThread();
    QObject::connect(
        window.get(), &MainWindow::twoWayAudioStop, window.get(),
        [this](QUuid recorder) { log.add("stop", recorder); }, Qt::DirectConnection);
    disconnectingWatch = QObject::connect(
        manager, &DVRConnectManager::deviceDisconnecting, manager,
        [this, talk](QUuid) { pushingWhenStopped = talk->isPushing() ? 1 : 0; }, Qt::DirectConnection);

    ASSERT_TRUE(testsupport::waitWithEvents([&] { return dropNotify(); }));

    ASSERT_TRUE(testsupport::waitWithEvents([&] { return log.contains("disconnected " + recorderA()); }));
    const std::vector<std::string> events = log.events();
    const auto stop = std::find_if(events.begin(), events.end(),
                                   [](const std::string& event) { return event.rfind("stop", 0) == 0; });
    ASSERT_NE(stop, events.end());
    const auto disconnected = std::find(events.begin(), events.end(), "disconnected " + recorderA());
    EXPECT_LT(stop - events.begin(), disconnected - events.begin());
    // The status check stops whatever talk runs: the null QUuid.
    EXPECT_TRUE(*stop == "stop" || *stop == "stop " + recorderA()) << *stop;
    EXPECT_EQ(pushingWhenStopped.load(), 0) << "the talk had stopped when the hook returned";
}

// A hook left behind would run the deleted unit's stop.
TEST_F(TwoWayAudioThroughTheWindow, OnceTheWindowIsGoneADisconnectionRunsNoHook) {
    window->openTwoWayAudio(a.dvrId);
    destroyWindow();

    ASSERT_TRUE(QMetaObject::invokeMethod(manager, "emitDeviceDisconnected", Qt::QueuedConnection, Q_ARG(QUuid, a.dvrId)));

    EXPECT_TRUE(testsupport::waitWithEvents([&] { return log.contains("disconnected " + recorderA()); }));
}

} // namespace
} // namespace mainwindowtest
