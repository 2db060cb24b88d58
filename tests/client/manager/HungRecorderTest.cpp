// A recorder that stops answering (its emulator frozen with its connections open) costs only its own time:
// the others connect, and their disconnects are signalled, meanwhile; it is shown disconnected once its
// alive check runs out of time. A recorder whose connection closes
// is disconnected on the SDK's report, without waiting for the next status check. A recorder added by a
// queued change connects as its own job too.
#include <QMetaObject>

#include <chrono>
#include <iostream>

#include "ManagerFixture.h"
#include "WaitUntil.h"

namespace managertest {
namespace {

using testsupport::RecorderEmulatorProcess;

// Well below the SDK's 60 s login time-out that a frozen recorder's requests run into.
constexpr auto kPatience = std::chrono::seconds(30);
constexpr auto kQuickCheck = std::chrono::milliseconds(300);
// So long that no status check comes while a test runs.
constexpr auto kNoCheck = std::chrono::minutes(10);

class HungRecorder : public ManagerFixture {
protected:
    void TearDown() override {
        // Its pending requests end, and with them the manager's jobs for it.
        hung.resume();
        ManagerFixture::TearDown();
    }

    RecorderEmulatorProcess hung{acceptingOptions(recordPath("hung"))};
    RecorderEmulatorProcess healthy{acceptingOptions(recordPath("healthy"))};
    StoredRecorder first{.port = hung.port()};
    StoredRecorder second{.port = healthy.port()};
};

TEST_F(HungRecorder, TheFirstRecorderOfTheListHungAtStartDoesNotHoldUpTheNext) {
    store({&first, &second});
    hung.suspend();

    ASSERT_NE(start(), nullptr);

    EXPECT_TRUE(log.waitFor("deviceConnected", second.dvrId, 1, kPatience));
    EXPECT_EQ(log.count("deviceConnected", first.dvrId), 0);
    EXPECT_TRUE(entry(second.dvrId).connectCompleted);
}

TEST_F(HungRecorder, AnotherRecordersLostLoginIsSignalledWhileOneHangs) {
    store({&first, &second});
    ASSERT_NE(start(kQuickCheck), nullptr);
    ASSERT_TRUE(log.waitFor("deviceConnected", first.dvrId));
    ASSERT_TRUE(log.waitFor("deviceConnected", second.dvrId));

    hung.suspend();
    // The frozen recorder's alive check has given up and its disconnect is under way before the other
    // loses its login.
    ASSERT_TRUE(log.waitFor("deviceDisconnecting", first.dvrId, 1, kPatience));
    ASSERT_EQ(healthy.control("POST", "/emulator/drop-notify", ""), 200);

    ASSERT_TRUE(log.waitFor("deviceDisconnected", second.dvrId, 1, kPatience));
    EXPECT_TRUE(log.waitFor("deviceConnected", second.dvrId, 2, kPatience));

    EXPECT_EQ(log.eventsOf(second.dvrId),
              (std::vector<SignalLog::Event>{{"deviceConnected", second.dvrId},
                                             {"deviceDisconnecting", second.dvrId},
                                             {"deviceDisconnected", second.dvrId},
                                             {"deviceConnected", second.dvrId}}));
}

TEST_F(HungRecorder, AFrozenRecorderIsShownDisconnectedAsByAFailedAliveCheckAndTheOtherStaysConnected) {
    store({&first, &second});
    ASSERT_NE(start(kQuickCheck), nullptr);
    ASSERT_TRUE(log.waitFor("deviceConnected", first.dvrId));
    ASSERT_TRUE(log.waitFor("deviceConnected", second.dvrId));

    hung.suspend();
    const auto frozen = std::chrono::steady_clock::now();
    ASSERT_TRUE(log.waitFor("deviceDisconnected", first.dvrId, 1, kPatience))
        << "the frozen recorder's alive check waits for the login's time-out";
    std::cout << "frozen recorder shown disconnected after "
              << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - frozen)
                     .count()
              << " ms\n";

    const DvrConnectionInfo lost = entry(first.dvrId);
    EXPECT_FALSE(lost.connected);
    EXPECT_FALSE(lost.isDisconnecting);
    EXPECT_EQ(lost.aliveHandle, nullptr);
    EXPECT_EQ(log.eventsOf(first.dvrId), (std::vector<SignalLog::Event>{{"deviceConnected", first.dvrId},
                                                                         {"deviceDisconnecting", first.dvrId},
                                                                         {"deviceDisconnected", first.dvrId}}));
    EXPECT_EQ(log.count("twoWayAudio"), 1);
    EXPECT_TRUE(entry(second.dvrId).connected);
    EXPECT_EQ(log.eventsOf(second.dvrId), (std::vector<SignalLog::Event>{{"deviceConnected", second.dvrId}}));
}

TEST_F(HungRecorder, AQueuedAdditionOfAFrozenRecorderDoesNotHoldUpAnotherRecordersLoss) {
    store({&second});
    ASSERT_NE(start(kNoCheck), nullptr);
    ASSERT_TRUE(log.waitFor("deviceConnected", second.dvrId));
    store({&first});
    hung.suspend();

    // As another program's addition arrives: queued to the manager's thread.
    QMetaObject::invokeMethod(
        manager, [this] { manager->addDevice(first.dvrId); }, Qt::QueuedConnection);
    ASSERT_TRUE(testsupport::waitUntil([this] { return manager->getIndexByUUID(first.dvrId) >= 0; }));
    healthy.kill();

    ASSERT_TRUE(log.waitFor("deviceDisconnected", second.dvrId, 1, kPatience));
    EXPECT_EQ(log.count("deviceAdded", first.dvrId), 0) << "the frozen recorder's check is still waiting";
    EXPECT_FALSE(entry(second.dvrId).connected);
}

using LostConnection = ManagerFixture;

TEST_F(LostConnection, ARecorderWhoseConnectionClosesIsDisconnectedWithoutAStatusCheck) {
    RecorderEmulatorProcess emulator(acceptingOptions(recordPath("a")));
    StoredRecorder a{.port = emulator.port()};
    store({&a});
    ASSERT_NE(start(kNoCheck), nullptr);
    ASSERT_TRUE(log.waitFor("deviceConnected", a.dvrId));

    emulator.kill();

    ASSERT_TRUE(log.waitFor("deviceDisconnected", a.dvrId, 1, kPatience));
    EXPECT_FALSE(entry(a.dvrId).connected);
    EXPECT_EQ(log.events(), (std::vector<SignalLog::Event>{{"initFinish", {}},
                                                           {"deviceConnected", a.dvrId},
                                                           {"twoWayAudio", QUuid()},
                                                           {"deviceDisconnecting", a.dvrId},
                                                           {"deviceDisconnected", a.dvrId}}));
}

} // namespace
} // namespace managertest
