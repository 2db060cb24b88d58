// The device status worker against the real connection manager with recorder A connected and B's emulator
// stopped; the settings library's stand-in answers A's status queries.
#include <gtest/gtest.h>

#include <QTest>

#include <atomic>
#include <memory>

#include "QueuedSignalSpy.h"
#include "RecorderStatusFixture.h"
#include "ThreadCensus.h"
#include "WaitUntil.h"
#include "interface/search/IfDeviceLogViewer.h"

namespace searchtest {
namespace {

using managertest::ManagerFixture;
using testsupport::SettingExport;
using testsupport::SettingScript;

// The worker is created by the first gathering rather than in SetUp, so a test can script the
// settings answers beforehand.
class DeviceLogLogic : public RecorderStatusFixture {
protected:
    // The worker is destroyed first, while the manager it works against still exists.
    void TearDown() override {
        logic.reset();
        ManagerFixture::TearDown();
    }

    // Runs one gathering and returns its rows, or an empty list if none arrive within 60 seconds.
    // The worker and both spies are kept between calls, so a reported alarm reaches the next
    // gathering and errors add up over the test.
    QList<DeviceLogInfo> gather() {
        if (!logic) {
            logic = std::make_unique<IfDeviceLogViewer>();
            rows = std::make_unique<testsupport::QueuedSignalSpy>(logic.get(), &IfDeviceLogViewer::receiveResult);
            errors = std::make_unique<testsupport::QueuedSignalSpy>(logic.get(), &IfDeviceLogViewer::receiveError);
        }
        // Earlier results stay in the spy, so the count taken before the request is also the index
        // of the new result.
        const qsizetype before = rows->size();
        // Queued, so the slot runs from the event loop of the thread the worker lives in and not
        // inside this call.
        QMetaObject::invokeMethod(logic.get(), &IfDeviceLogViewer::onRefreshInfo, Qt::QueuedConnection);
        if (!QTest::qWaitFor([&] { return rows->size() > before; }, 60000))
            return {};
        return rows->at(before).at(0).value<QList<DeviceLogInfo>>();
    }

    std::unique_ptr<IfDeviceLogViewer> logic;
    std::unique_ptr<testsupport::QueuedSignalSpy> rows;
    std::unique_ptr<testsupport::QueuedSignalSpy> errors;
};

TEST_F(DeviceLogLogic, AConnectedRecordersStatusIsReadAndADisconnectedOneIsNotAsked) {
    const QList<DeviceLogInfo> table = gather();

    ASSERT_EQ(table.size(), 2);
    const DeviceLogInfo& rowA = table[0];
    EXPECT_EQ(rowA.recorder, a.dvrId);
    EXPECT_EQ(rowA.label, "DVR 1");
    EXPECT_EQ(rowA.address, "127.0.0.1");
    EXPECT_TRUE(rowA.connected);
    EXPECT_TRUE(rowA.statusRead);
    EXPECT_EQ(rowA.bandwidth, 123456);
    // 100 * 1024 + 512 = 102912.
    EXPECT_EQ(rowA.freeSpaceMb, 102912) << "100 GB and 512 MB in MB";
    EXPECT_EQ(rowA.serverTime.toString("yyyy/MM/dd hh:mm:ss"), "2024/06/01 12:00:00");
    EXPECT_EQ(rowA.cameraCount, 36);
    // Indexes count from 0, so these are the cameras a user knows as 1, 3 and 36.
    std::array<bool, 36> loss{};
    loss[0] = loss[2] = loss[35] = true;
    EXPECT_EQ(rowA.videoLoss, loss);
    const DeviceLogInfo& rowB = table[1];
    EXPECT_EQ(rowB.label, "DVR 2");
    EXPECT_FALSE(rowB.connected);
    EXPECT_FALSE(rowB.statusRead);
    EXPECT_EQ(statusQueries(settings), oneRecordersStatusQueries()) << "only A is asked";
    EXPECT_EQ(errors->size(), 0);
}

TEST_F(DeviceLogLogic, AFailedClockLeavesTheStatusUnreadAndIsReported) {
    // One failing query is enough to leave the whole status unread, while the recorder still
    // counts as connected.
    settings.scriptAnyHandle(SettingExport::Action, kClockAction,
                             SettingScript::answering(KYVCODE_E_COMMAND_BUSY));

    const QList<DeviceLogInfo> table = gather();

    ASSERT_EQ(table.size(), 2);
    EXPECT_TRUE(table[0].connected);
    EXPECT_FALSE(table[0].statusRead);
    EXPECT_FALSE(table[0].serverTime.isValid());
    ASSERT_EQ(errors->size(), 1);
    EXPECT_EQ(errors->at(0).at(0).toInt(), KYVCODE_E_COMMAND_BUSY);
}

TEST_F(DeviceLogLogic, AnAlarmReportShowsInTheNextGatheringOnly) {
    // This first gathering creates the worker; without it the alarm report below would have no
    // object to go to.
    gather();
    logic->setAlarmStatus(a.dvrId, 1);

    // The gathering that shows the alarm also uses it up, so the one after it reports 0 again.
    EXPECT_EQ(gather().at(0).alarmStatus, 1);
    EXPECT_EQ(gather().at(0).alarmStatus, 0);
}

// Unit 1 is divided by 1024, unit 2 is taken as it is, unit 3 is multiplied by 1024 and unit 4 by
// 1024 twice.
TEST(DeviceLogFreeSpace, EachDiskCountsInMegabytesByItsUnit) {
    const auto disk = [](int32_t unit, int32_t value) {
        DiskEntry entry{};
        entry.capacityUnit = unit;
        entry.k45 = value;
        return IfDeviceLogViewer::freeSpaceMb(entry);
    };
    EXPECT_EQ(disk(1, 2048), 2);
    EXPECT_EQ(disk(2, 512), 512);
    EXPECT_EQ(disk(3, 100), 102400);
    // The result is 3145728000, more than a signed 32-bit integer holds, so the expected value is
    // computed as long long.
    EXPECT_EQ(disk(4, 3000), 3000LL * 1024 * 1024) << "beyond 32 bits";
    EXPECT_EQ(disk(0, 7), 7) << "an unknown unit counts as MB";
}

TEST_F(DeviceLogLogic, DestroyingTheWorkerDuringAGatheringEndsItsThread) {
    // Taken before the worker exists, so that its thread counts as started since.
    const testsupport::ThreadIds before = testsupport::threadIds();
    // A's first query is held a moment on the worker thread.
    std::atomic<bool> asked{false};
    SettingScript slow;
    // The flag is atomic because the worker thread sets it while the test thread reads it. The
    // sleep keeps the gathering inside its query while the worker is being destroyed.
    slow.fill = [&asked](void*, void*) {
        asked = true;
        QThread::msleep(200);
    };
    settings.scriptAnyHandle(SettingExport::Action, kSystemInformationAction, slow);
    logic = std::make_unique<IfDeviceLogViewer>();
    QMetaObject::invokeMethod(logic.get(), &IfDeviceLogViewer::onRefreshInfo, Qt::QueuedConnection);
    // Without this wait the worker might be destroyed before its gathering has begun, and the test
    // would prove nothing.
    ASSERT_TRUE(testsupport::waitUntil([&] { return asked.load(); }));

    logic.reset();

    EXPECT_TRUE(testsupport::waitForThreadsStartedSinceToEndBesidePools(before));
}

} // namespace
} // namespace searchtest
