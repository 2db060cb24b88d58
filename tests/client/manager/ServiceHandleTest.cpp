// Lending service handles while a disconnect waits for a stream user, one request at a time per service,
// look-ups outside the list, and the counting of live-preview and playback users.
#include <QMetaObject>

#include <atomic>
#include <future>
#include <thread>

#include "LoopbackListener.h"
#include "ManagerFixture.h"
#include "WaitUntil.h"
#include "core/ServiceNumbers.h"

namespace managertest {
namespace {

using ConnectedRecorder = ConnectedRecorderFixture;

TEST_F(ConnectedRecorder, ADisconnectWaitsForTheStreamUserAndLendsOnlyTheStreamServicesMeanwhile) {
    ASSERT_TRUE(manager->refPreviewServiceHandleByUUID(a.dvrId));
    // The disconnect blocks until the preview unit is back. It is queued because a direct call
    // would hold up the very thread that has to return the unit.
    QMetaObject::invokeMethod(manager, "emitDeviceDisconnected", Qt::QueuedConnection, Q_ARG(QUuid, a.dvrId));
    ASSERT_TRUE(log.waitFor("deviceDisconnecting", a.dvrId));

    // Once deviceDisconnecting is out, the settings service is refused, while live preview is
    // still lent so that a running stream can be ended properly.
    EXPECT_EQ(manager->getServiceHandle(a.dvrId, kSettingsService, true), nullptr);
    KyvHandle preview = manager->getServiceHandle(a.dvrId, kLivePreviewService, true);
    EXPECT_NE(preview, nullptr);
    // The expectation above does not stop the test, so the handle is returned only if one was
    // really lent.
    if (preview != nullptr) {
        manager->returnServiceHandle(a.dvrId, kLivePreviewService);
    }
    EXPECT_EQ(log.count("deviceDisconnected", a.dvrId), 0);

    manager->derefPreviewServiceHandleByUUID(a.dvrId);
    ASSERT_TRUE(log.waitFor("deviceDisconnected", a.dvrId));
    EXPECT_FALSE(entry(a.dvrId).connected);
    EXPECT_EQ(log.count("twoWayAudio", a.dvrId), 1);
}

TEST_F(ConnectedRecorder, ASecondRequestOnABusyServiceGetsNoHandleAtOnce) {
    KyvHandle held = manager->getServiceHandle(a.dvrId, kSettingsService, true);
    ASSERT_NE(held, nullptr);

    // The second request comes from another thread because the service mutex belongs to the thread
    // that took it. Calling get on the spot ends that request before the first handle is returned.
    std::async(std::launch::async, [&] {
        EXPECT_EQ(manager->getServiceHandle(a.dvrId, kSettingsService, true), nullptr);
    }).get();

    manager->returnServiceHandle(a.dvrId, kSettingsService);
    // The same handle comes back, so returning it frees the service without replacing the handle.
    EXPECT_EQ(manager->getServiceHandle(a.dvrId, kSettingsService, true), held);
    manager->returnServiceHandle(a.dvrId, kSettingsService);
}

TEST_F(ConnectedRecorder, ARequestWaitingForABusyServiceLeavesTheListFree) {
    KyvHandle held = manager->getServiceHandle(a.dvrId, kSettingsService, true);
    ASSERT_NE(held, nullptr);
    std::atomic<bool> waiting{true};
    std::future<KyvHandle> second = std::async(std::launch::async, [&] {
        // With false as the last argument the request waits for a busy service; with true, as in
        // the test above, it gets null at once.
        KyvHandle handle = manager->getServiceHandle(a.dvrId, kSettingsService, false);
        waiting = false;
        // A lent handle goes back from the thread that holds it: its service mutex is that thread's.
        manager->returnServiceHandle(a.dvrId, kSettingsService);
        return handle;
    });
    // The pause lets the second thread reach its wait. If waiting still reads true afterwards, the
    // request has not been served while the first handle is out.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    // Look-ups and the owner's return go on while the second request waits.
    EXPECT_EQ(manager->getIndexByUUID(a.dvrId), 0);
    EXPECT_EQ(manager->getDvrConnectionInfoList().size(), 1);
    EXPECT_TRUE(waiting);
    // This has to come before second.get, which would otherwise wait for a request that waits for
    // this very handle.
    manager->returnServiceHandle(a.dvrId, kSettingsService);

    EXPECT_EQ(second.get(), held);
}

// Three recorders that nothing answers.
class ListedRecorders : public ManagerFixture {
protected:
    void SetUp() override {
        store({&recorders[0], &recorders[1], &recorders[2]});
        ASSERT_NE(start(), nullptr);
        // initFinish names no recorder, hence the null id. None of these recorders connects, so
        // there is no deviceConnected to wait for.
        ASSERT_TRUE(log.waitFor("initFinish", QUuid()));
    }

    StoredRecorder recorders[3] = {{.port = testsupport::unusedLoopbackPort()},
                                   {.port = testsupport::unusedLoopbackPort()},
                                   {.port = testsupport::unusedLoopbackPort()}};
};

TEST_F(ListedRecorders, LookUpsOutsideTheListGiveNothing) {
    // The manager keeps the order in which the recorders were stored, so index and id lead to each
    // other.
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(manager->getDVRIdByIndex(index), recorders[index].dvrId);
        EXPECT_EQ(manager->getIndexByUUID(recorders[index].dvrId), index);
    }
    EXPECT_EQ(manager->getDVRIdByIndex(-1), QUuid());
    EXPECT_EQ(manager->getDVRIdByIndex(1023), QUuid());
    EXPECT_EQ(manager->getIndexByUUID(QUuid::createUuid()), -1);
    // The pointer is made up: the look-up may compare it but must not follow it.
    EXPECT_EQ(manager->getDVRIdByDeviceHandle(reinterpret_cast<KyvHandle>(0x1234)), QUuid());

    for (const DvrConnectionInfo& missing : {manager->getDvrConnectionInfoByIndex(7),
                                             manager->getDvrConnectionInfoByUUID(QUuid::createUuid())}) {
        // An entry that does not exist is recognised by the text "0", port 0 and a null id, not by
        // empty strings.
        EXPECT_EQ(missing.ip, "0");
        EXPECT_EQ(missing.username, "0");
        EXPECT_EQ(missing.password, "0");
        EXPECT_EQ(missing.port, 0);
        EXPECT_FALSE(missing.connected);
        EXPECT_FALSE(missing.connectCompleted);
        EXPECT_TRUE(missing.dvrId.isNull());
    }
    // Being listed is not enough: a recorder without a connection lends no handle either.
    EXPECT_EQ(manager->getServiceHandle(recorders[0].dvrId, kSettingsService, true), nullptr);
}

// One test body serves both kinds of user through these functions. They are plain function
// pointers, so the lambdas passed in must not capture anything.
struct UserCounting {
    const char* name;
    bool (*ref)(DVRConnectManager&, const QUuid&);
    void (*deref)(DVRConnectManager&, const QUuid&);
    QSemaphore* (*units)(const DvrConnectionInfo&);
    int capacity;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// UserCounting; failures then show the name instead of raw bytes.
void PrintTo(const UserCounting& counting, std::ostream* out) {
    *out << counting.name;
}

class StreamUsers : public ListedRecorders, public ::testing::WithParamInterface<UserCounting> {};

TEST_P(StreamUsers, AUserBeyondTheUnitsIsRefusedAtOnceAndAllUnitsComeBack) {
    const UserCounting& counting = GetParam();
    const QUuid recorder = recorders[1].dvrId;
    for (int user = 0; user < counting.capacity; ++user) {
        ASSERT_TRUE(counting.ref(*manager, recorder)) << user;
    }
    // A call that waited for a free unit would hang here, since this thread holds them all.
    EXPECT_FALSE(counting.ref(*manager, recorder));
    // The entry carries a pointer to the semaphore, so the later available call reads the current
    // count and not a snapshot.
    QSemaphore* units = counting.units(entry(recorder));
    EXPECT_EQ(units->available(), 0);

    // Three calls more than there are users: for preview, 35 returns against 32 units. QSemaphore
    // has no upper limit of its own, so the manager must ignore the surplus or available would
    // read 35.
    for (int user = 0; user < counting.capacity + 3; ++user) {
        counting.deref(*manager, recorder);
    }
    EXPECT_EQ(units->available(), counting.capacity);
    EXPECT_FALSE(counting.ref(*manager, QUuid::createUuid()));
}

// The capacities 32 and 64 must match the units the manager creates. The names become part of the
// test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Counts, StreamUsers,
    ::testing::Values(
        UserCounting{"Preview",
                     [](DVRConnectManager& m, const QUuid& r) { return m.refPreviewServiceHandleByUUID(r); },
                     [](DVRConnectManager& m, const QUuid& r) { m.derefPreviewServiceHandleByUUID(r); },
                     [](const DvrConnectionInfo& e) { return e.previewCount; }, 32},
        UserCounting{"Playback",
                     [](DVRConnectManager& m, const QUuid& r) { return m.refPlaybackServiceHandleByUUID(r); },
                     [](DVRConnectManager& m, const QUuid& r) { m.derefPlaybackServiceHandleByUUID(r); },
                     [](const DvrConnectionInfo& e) { return e.playbackCount; }, 64}),
    [](const ::testing::TestParamInfo<UserCounting>& info) { return info.param.name; });

} // namespace
} // namespace managertest
