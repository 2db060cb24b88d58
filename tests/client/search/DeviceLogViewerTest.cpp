// The device status viewer with recorder A connected and B's emulator stopped; the settings library's
// stand-in answers A's status queries. The table, the alarm notice, the interval menu and the layouts.
#include <gtest/gtest.h>

#include <QActionGroup>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <memory>

#include "RecorderStatusFixture.h"
#include "ThreadCensus.h"
#include "search/UiDeviceLogViewer.h"

namespace searchtest {
namespace {

using managertest::ManagerFixture;

// Each test creates the panel itself, because a new panel starts its first gathering unasked and
// scripted answers must be in place by then.
class DeviceLogViewer : public RecorderStatusFixture {
protected:
    // The panel goes before the manager is torn down, as its worker may still be gathering.
    void TearDown() override {
        panel.reset();
        ManagerFixture::TearDown();
    }

    // Looks the model up through the view's object name on each call, so the panel must exist.
    QAbstractItemModel* table() const { return panel->findChild<QTableView*>("tableView")->model(); }
    QStringList row(int index) const {
        QStringList cells;
        for (int column = 0; column < table()->columnCount(); ++column)
            cells.append(table()->index(index, column).data().toString());
        return cells;
    }

    // Another gathering, as the timer asks for it; true once its rows are shown.
    bool refreshed() {
        // The old rows are removed first; otherwise a count of 2 would be true at once and the
        // wait would not prove a new gathering.
        table()->removeRows(0, table()->rowCount());
        // Called directly, as the timer itself would take minutes to fire.
        panel->onUpdateTimerTimeout();
        return QTest::qWaitFor([&] { return table()->rowCount() == 2; }, 60000);
    }

    // Only direct children are searched, so a timer inside one of the panel's child widgets is not
    // taken for the refresh timer.
    QTimer* refreshTimer() const { return panel->findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly); }

    std::unique_ptr<UiDeviceLogViewer> panel;
};

TEST_F(DeviceLogViewer, TheFirstTableShowsTheConnectedRecordersStatusAndTheOtherAsFailed) {
    panel = std::make_unique<UiDeviceLogViewer>();
    // The constructor returns before the rows are there; they arrive while the event loop runs.
    ASSERT_EQ(table()->rowCount(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return table()->rowCount() == 2; }, 60000));

    // The last cell lists the cameras with video loss counted from 1, each followed by a space, so
    // entries 0, 2 and 35 read as "1 3 36 ". A connected recorder is shown with the word
    // "Connecting".
    EXPECT_EQ(row(0), QStringList({"DVR 1", "127.0.0.1", "Connecting", "123456 Bps", "102912 MB",
                                   "2024/06/01 12:00:00", "", "1 3 36 "}));
    EXPECT_EQ(row(1), QStringList({"DVR 2", "127.0.0.1", "Connect Failed!", "", "", "", "", ""}));
    EXPECT_EQ(statusQueries(settings), oneRecordersStatusQueries()) << "nothing is asked of B";

    // The alarm changes nothing in the table already shown; column 6 gets it with the next
    // gathering.
    panel->onReceiveAlarmNotify(a.dvrId);
    ASSERT_TRUE(refreshed());
    EXPECT_EQ(row(0)[6], "Trigger");
    EXPECT_EQ(row(1)[6], "");
    ASSERT_TRUE(refreshed());
    EXPECT_EQ(row(0)[6], "") << "in the next table only";
}

TEST_F(DeviceLogViewer, ARecorderWhoseClockFailsShowsNoStatusValues) {
    // Scripted before the panel is created, because the first gathering would otherwise read the
    // clock successfully.
    settings.scriptAnyHandle(testsupport::SettingExport::Action, kClockAction,
                             testsupport::SettingScript::answering(KYVCODE_E_COMMAND_BUSY));
    panel = std::make_unique<UiDeviceLogViewer>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return table()->rowCount() == 2; }, 60000));

    // A row is filled only once all its queries answered.
    EXPECT_EQ(row(0), QStringList({"DVR 1", "127.0.0.1", "Connecting", "", "", "", "", ""}));
}

TEST_F(DeviceLogViewer, TheIntervalMenuOffersOneToFiveMinutesAndAChoiceRestartsTheTimer) {
    panel = std::make_unique<UiDeviceLogViewer>();
    // Three minutes is the interval of a new panel.
    EXPECT_EQ(panel->interval(), 180000);
    // The caller owns the menu that is built, so the test holds it in a smart pointer.
    std::unique_ptr<QMenu> menu(panel->buildIntervalMenu());
    ASSERT_EQ(menu->actions().size(), 1);
    QMenu* intervals = menu->actions()[0]->menu();
    ASSERT_NE(intervals, nullptr);
    EXPECT_EQ(intervals->title(), "Interval Time");
    const QList<QAction*> choices = intervals->actions();
    ASSERT_EQ(choices.size(), 5);
    for (int index = 0; index < 5; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(choices[index]->text(), QString("%1 Minute").arg(index + 1));
        // The action carries its interval in milliseconds: index 0 gives 60000 and index 4 gives
        // 300000.
        EXPECT_EQ(choices[index]->data().toInt(), (index + 1) * 60000);
        EXPECT_EQ(choices[index]->actionGroup(), choices[0]->actionGroup());
    }
    // All five share one exclusive group, so checking one interval unchecks the others.
    EXPECT_TRUE(choices[0]->actionGroup()->isExclusive());

    QTimer* timer = refreshTimer();
    ASSERT_NE(timer, nullptr);
    // After 1.5 seconds about 178500 of the 180000 ms remain. Without the wait, a restarted timer
    // could not be told from one that had kept running.
    QTest::qWait(1500);
    ASSERT_LT(timer->remainingTime(), 179000);
    // Index 2 is three minutes, the interval already in force, so this shows that even an
    // unchanged choice restarts the timer.
    choices[2]->trigger();
    EXPECT_GT(timer->remainingTime(), 179000) << "restarted from zero";
    EXPECT_EQ(panel->interval(), 180000);
    choices[0]->trigger();
    EXPECT_EQ(timer->interval(), 60000);
}

// Docked, only columns 0, 2 and 6 stay visible: the recorder's name, its connection and its alarm.
TEST_F(DeviceLogViewer, DockedHidesTheDetailColumnsAndFloatingShowsThem) {
    panel = std::make_unique<UiDeviceLogViewer>();
    auto* view = panel->findChild<QTableView*>("tableView");
    const auto hidden = [view] {
        QList<int> columns;
        for (int column = 0; column < 8; ++column) {
            if (view->isColumnHidden(column))
                columns.append(column);
        }
        return columns;
    };
    // A new panel starts in the docked layout, before any change is reported.
    EXPECT_EQ(hidden(), QList<int>({1, 3, 4, 5, 7}));
    panel->onTopLevelChanged(1);
    EXPECT_TRUE(hidden().isEmpty());
    panel->onTopLevelChanged(0);
    EXPECT_EQ(hidden(), QList<int>({1, 3, 4, 5, 7}));
}

TEST_F(DeviceLogViewer, DestroyingThePanelDuringAGatheringEndsItsWorkerThread) {
    // Taken before the panel exists, so the comparison at the end covers the worker thread it
    // starts.
    const testsupport::ThreadIds before = testsupport::threadIds();
    std::atomic<bool> asked{false};
    testsupport::SettingScript slow;
    // Holds the first query for 200 ms on the thread that asks it, long enough for the panel to be
    // destroyed in the middle of the gathering.
    slow.fill = [&asked](void*, void*) {
        asked = true;
        QThread::msleep(200);
    };
    settings.scriptAnyHandle(testsupport::SettingExport::Action, kSystemInformationAction, slow);
    panel = std::make_unique<UiDeviceLogViewer>();
    // Makes sure that the gathering is inside the held query before the panel is destroyed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked.load(); }, 60000));

    panel.reset();

    EXPECT_TRUE(testsupport::waitForThreadsStartedSinceToEndBesidePools(before));
}

} // namespace
} // namespace searchtest
