// Closing the manager: every recorder is removed and logged out, the SDK released and every thread gone, also
// with a service handle lent before the close; and the reachability test of a recorder.
#include <fstream>
#include <future>
#include <utility>

#include "ManagerFixture.h"
#include "ThreadCensus.h"
#include "core/IfBase.h"
#include "core/ServiceNumbers.h"

namespace managertest {
namespace {

using testsupport::RecorderEmulatorProcess;

using Stop = ManagerFixture;

// The names of the threads started since `before`, for a failure message.
std::string threadNames(const testsupport::ThreadIds& before) {
    std::string names;
    for (pid_t id : testsupport::threadsStartedSince(before)) {
        std::ifstream comm("/proc/self/task/" + std::to_string(id) + "/comm");
        std::string name;
        std::getline(comm, name);
        names += name + " ";
    }
    return names;
}

TEST_F(Stop, CloseLogsOutEveryRecorderAndEndsEveryThread) {
    RecorderEmulatorProcess first(acceptingOptions(recordPath("a")));
    RecorderEmulatorProcess second(acceptingOptions(recordPath("b")));
    StoredRecorder a{.port = first.port()};
    StoredRecorder b{.port = second.port()};
    store({&a, &b});
    const testsupport::ThreadIds before = testsupport::baselineThreadIds();
    ASSERT_NE(start(), nullptr);
    ASSERT_TRUE(log.waitFor("deviceConnected", a.dvrId));
    ASSERT_TRUE(log.waitFor("deviceConnected", b.dvrId));

    manager->close();
    ASSERT_TRUE(log.waitFor("terminatedThread", QUuid()));
    manager->wait();

    std::vector<SignalLog::Event> events = log.events();
    // The two recorders connect side by side: either may be signalled first.
    if (events.size() > 2 && events[1].recorder == b.dvrId) {
        std::swap(events[1], events[2]);
    }
    EXPECT_EQ(events, (std::vector<SignalLog::Event>{{"initFinish", {}},
                                                     {"deviceConnected", a.dvrId},
                                                     {"deviceConnected", b.dvrId},
                                                     {"terminatingThread", {}},
                                                     {"deviceRemoving", a.dvrId},
                                                     {"deviceDisconnecting", a.dvrId},
                                                     {"deviceDisconnected", a.dvrId},
                                                     {"deviceRemoving", b.dvrId},
                                                     {"deviceDisconnecting", b.dvrId},
                                                     {"deviceDisconnected", b.dvrId},
                                                     {"terminatedThread", {}}}));
    EXPECT_EQ(requestsTo(recordPath("a"), "/Logout"), 1);
    EXPECT_EQ(requestsTo(recordPath("b"), "/Logout"), 1);
    EXPECT_EQ(DVRConnectManager::getInstance(true), nullptr);
    EXPECT_EQ(manager->getServiceHandle(a.dvrId, 1, true), nullptr);
    EXPECT_TRUE(testsupport::waitForThreadsStartedSinceToEnd(before)) << threadNames(before);
}

// One connected recorder whose close the test follows.
using StopWithALentHandle = ConnectedRecorderFixture;

// A setup request borrowed the settings service before the window closed and ends after it: the handle goes
// back to the terminating manager, which then logs the recorder out.
TEST_F(StopWithALentHandle, ThatComesBackAfterTheCloseLetsTheCloseEnd) {
    IfBase request;
    ASSERT_NE(request.getServiceHandle(a.dvrId, kSettingsService), nullptr);

    manager->close();
    request.returnServiceHandle(a.dvrId, kSettingsService);

    ASSERT_TRUE(log.waitFor("terminatedThread", QUuid(), 1, std::chrono::seconds(20)))
        << "the close waits for the settings service";
    EXPECT_EQ(requestsTo(recordPath("a"), "/Logout"), 1);
}

// A handle that never comes back holds the close no longer than its limit (here 1 s, not the device time-out's
// 60 s); the recorder is disconnected all the same.
TEST_F(StopWithALentHandle, ThatNeverComesBackHoldsTheCloseOnlyForItsLimit) {
    manager->setCloseWaitLimit(std::chrono::seconds(1));
    // Borrowed on a thread of its own that ends with the lock held, as a request lost on the way would.
    ASSERT_NE(std::async(std::launch::async,
                         [&] { return manager->getServiceHandle(a.dvrId, kSettingsService, true); })
                  .get(),
              nullptr);

    manager->close();

    ASSERT_TRUE(log.waitFor("terminatedThread", QUuid(), 1, std::chrono::seconds(20)));
    EXPECT_EQ(log.count("deviceDisconnected", a.dvrId), 1);
}

TEST_F(Stop, PingReachesAListeningRecorderAndGivesUpOnASilentOneWithinItsTimeOut) {
    RecorderEmulatorProcess emulator;
    StoredRecorder listening{.port = emulator.port()};
    StoredRecorder silent{.ip = "192.0.2.1", .port = 80};
    store({&listening, &silent});
    ASSERT_NE(start(), nullptr);
    ASSERT_TRUE(log.waitFor("initFinish", QUuid()));

    EXPECT_TRUE(manager->pingDevice(0));
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(manager->pingDevice(1));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(1500));
    EXPECT_FALSE(manager->pingDevice(2));
}

} // namespace
} // namespace managertest
