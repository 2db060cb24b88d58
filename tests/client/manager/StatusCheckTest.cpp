// The status check at a shortened interval: a recorder that loses its login is disconnected (two-way audio
// ended first) and connected again once it answers; the check and upgrade flags keep it out of the check.
#include <thread>

#include "ManagerFixture.h"

namespace managertest {
namespace {

using testsupport::RecorderEmulatorProcess;

// Enough passes of the check for a recorder that is checked to be disconnected or connected.
constexpr auto kSeveralChecks = kCheckInterval * 8;
constexpr int kLastService = 12;

std::vector<SignalLog::Event> without(const std::vector<SignalLog::Event>& events, const std::string& name) {
    std::vector<SignalLog::Event> kept;
    for (const SignalLog::Event& event : events) {
        if (event.name != name) {
            kept.push_back(event);
        }
    }
    return kept;
}

class StatusCheck : public ManagerFixture {
protected:
    void SetUp() override {
        a.port = emulator.port();
        store({&a});
        ASSERT_NE(start(kCheckInterval), nullptr);
        ASSERT_TRUE(log.waitFor("deviceConnected", a.dvrId));
    }

    bool dropLogin() const { return emulator.control("POST", "/emulator/drop-notify", "") == 200; }

    RecorderEmulatorProcess emulator{acceptingOptions(recordPath("a"))};
    StoredRecorder a;
};

TEST_F(StatusCheck, ALostRecorderIsDisconnectedAndConnectedAgainWhenItAnswers) {
    ASSERT_TRUE(dropLogin());

    ASSERT_TRUE(log.waitFor("deviceDisconnected", a.dvrId));
    for (int service = 0; service <= kLastService; ++service) {
        EXPECT_EQ(manager->getServiceHandle(a.dvrId, service, true), nullptr) << service;
    }
    ASSERT_TRUE(log.waitFor("deviceConnected", a.dvrId, 2));

    EXPECT_EQ(without(log.events(), "initFinish"),
              (std::vector<SignalLog::Event>{{"deviceConnected", a.dvrId},
                                             {"twoWayAudio", QUuid()},
                                             {"deviceDisconnecting", a.dvrId},
                                             {"deviceDisconnected", a.dvrId},
                                             {"deviceConnected", a.dvrId}}));
    EXPECT_EQ(requestsTo(recordPath("a"), "/Login"), 2);
    // The SDK's login was already lost: nothing to log out of.
    EXPECT_EQ(requestsTo(recordPath("a"), "/Logout"), 0);
    EXPECT_TRUE(entry(a.dvrId).connectCompleted);
}

TEST_F(StatusCheck, ARecorderThatStoppedIsConnectedAgainWhenANewEmulatorServesItsPort) {
    const uint16_t port = emulator.port();
    emulator.kill();
    ASSERT_TRUE(log.waitFor("deviceDisconnected", a.dvrId));

    RecorderEmulatorProcess again(acceptingOptions(recordPath("again"), port));
    ASSERT_TRUE(again.started());

    ASSERT_TRUE(log.waitFor("deviceConnected", a.dvrId, 2));
    EXPECT_EQ(requestsTo(recordPath("again"), "/Login"), 1);
}

// Turns a recorder's flag off (true) or back on (false).
using FlagSetter = void (*)(DVRConnectManager&, const QUuid&, bool off);

class RecorderLeftOutOfTheCheck : public StatusCheck, public ::testing::WithParamInterface<FlagSetter> {
protected:
    void setLeftOut(bool off) { GetParam()(*manager, a.dvrId, off); }
};

TEST_P(RecorderLeftOutOfTheCheck, IsNeitherDisconnectedNorConnected) {
    setLeftOut(true);
    ASSERT_TRUE(dropLogin());
    std::this_thread::sleep_for(kSeveralChecks);
    EXPECT_EQ(log.count("deviceDisconnecting", a.dvrId), 0);
    EXPECT_TRUE(entry(a.dvrId).connected);

    // Left out again as soon as the check has disconnected it: it is not connected again.
    QObject::connect(
        manager, &DVRConnectManager::deviceDisconnected, manager,
        [this](QUuid recorder) { GetParam()(*manager, recorder, true); }, Qt::DirectConnection);
    setLeftOut(false);
    ASSERT_TRUE(log.waitFor("deviceDisconnected", a.dvrId));
    std::this_thread::sleep_for(kSeveralChecks);
    EXPECT_EQ(log.count("deviceConnected", a.dvrId), 1);
    EXPECT_FALSE(entry(a.dvrId).connected);

    setLeftOut(false);
    EXPECT_TRUE(log.waitFor("deviceConnected", a.dvrId, 2));
}

INSTANTIATE_TEST_SUITE_P(Flags, RecorderLeftOutOfTheCheck,
                         ::testing::Values([](DVRConnectManager& manager, const QUuid& recorder,
                                              bool off) { manager.setDeviceCanCheckFlag(recorder, !off); },
                                           [](DVRConnectManager& manager, const QUuid& recorder, bool off) {
                                               manager.setUpgradingStatusSlot(recorder, off);
                                           }),
                         [](const ::testing::TestParamInfo<FlagSetter>& info) {
                             return info.index == 0 ? std::string("CanCheckOff") : std::string("Upgrading");
                         });

} // namespace
} // namespace managertest
