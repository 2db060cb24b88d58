// The alarm log viewer against two recorder emulators through the real SDK and connection manager; the
// manager's alarm-message events reach the panel as the main window relays them (every event but the alarm
// notice, queued), the camera tree is the four-camera tree of both recorders. Message boxes and the file
// dialog are answered from timers.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "AlarmMessageStores.h"
#include "DataSearchPanelFixture.h"
#include "FileDialogAnswerer.h"
#include "FourCameraTree.h"
#include "LoadErrorTexts.h"
#include "ManagerFixture.h"
#include "ModalBoxAnswerer.h"
#include "ScratchFolder.h"
#include "SearchPanelControls.h"
#include "SearchRequestBodies.h"
#include "ThreadCensus.h"
#include "interface/search/StoppedEventSearches.h"
#include "search/UiAlarmLogViewer.h"
#include "search/UiMultiComboBox.h"
#include "widgets/UiProcessDialog.h"

namespace searchtest {
namespace {

using managertest::ManagerFixture;
using managertest::StoredRecorder;
using testsupport::RecorderEmulatorProcess;

constexpr int kAlarmMessageService = 9;
// 3 January 2024 from 10:00:00, a minute apart.
constexpr long long kDoorMessages = 1704276000;
// Six pages of twenty need 120 door messages; 130 leave some over, so the sixth page is still a
// full one.
constexpr int kDoorCount = 130;

// Door messages alternately on cameras 0 and 2, each followed by a window message on camera 1.
std::vector<std::string> doorMessages() {
    // One line per message: camera, time and text, separated by tabs. For i = 19 the door line
    // reads camera 19 % 2 * 2 = 2, time LINUX-1704277140-19 and "door 19". The last part of a
    // door's time is its own index, below the 500 of the window message of the same minute, so the
    // door comes first and the times differ.
    std::vector<std::string> lines;
    for (int i = 0; i < kDoorCount; ++i) {
        const std::string at = std::to_string(kDoorMessages + 60LL * i);
        lines.push_back("14:" + std::to_string(i % 2 * 2) + "\t117:LINUX-" + at + "-" + std::to_string(i) +
                        "\t26:door " + std::to_string(i));
        lines.push_back("14:1\t117:LINUX-" + at + "-500\t26:window " + std::to_string(i));
    }
    return lines;
}

// Fixture with two connected recorders and their camera tree, on which a test builds the panel
// with buildPanel. The control helpers of SearchPanelControls act on `driven`, so they can be used
// after buildPanel.
class AlarmLogViewer : public ManagerFixture, protected SearchPanelControls {
protected:
    void SetUp() override {
        loadErrorTexts(ENGLISH_TRANSLATION_FILE);
        a.port = emulatorA.port();
        b.port = emulatorB.port();
        // A holds two sets that do not mix in the tests: the recent "a" messages are what a
        // refresh of the newest ten brings, the door messages of January 2024 are what the dated
        // search finds.
        ASSERT_NO_FATAL_FAILURE(seedSearchStore(emulatorA, kAlarmMessagePath, recentAlarmMessages("a", 15)));
        ASSERT_NO_FATAL_FAILURE(seedSearchStore(emulatorA, kAlarmMessagePath, doorMessages()));
        ASSERT_NO_FATAL_FAILURE(seedSearchStore(emulatorB, kAlarmMessagePath, recentAlarmMessages("b", 3)));
        store({&a, &b});
        ASSERT_NE(start(), nullptr);
        ASSERT_TRUE(log.waitFor("deviceConnected", a.dvrId));
        ASSERT_TRUE(log.waitFor("deviceConnected", b.dvrId));
        cameraTree = std::make_unique<FourCameraTree>();
    }

    void TearDown() override {
        // Panel before camera tree before manager: the panel works with both and must be gone
        // before they are.
        panel.reset();
        cameraTree.reset();
        ManagerFixture::TearDown();
    }

    // Builds and shows the panel and relays the manager's events to it. The panel is also the
    // connection's context object, so destroying it ends the relay and drops queued events instead
    // of delivering them to a dead pointer.
    void buildPanel() {
        panel = std::make_unique<UiAlarmLogViewer>();
        driven = panel.get();
        UiAlarmLogViewer* viewer = panel.get();
        QObject::connect(
            manager, &DVRConnectManager::receivedNotifciation, viewer,
            [viewer](QUuid recorder, int service, KyvCode code, void* data, void* detail) {
                if (service == kAlarmMessageService && code != KYVCODE_M_ALARM_MESSAGE_NOTIFY)
                    viewer->onReceivedNotifciation(recorder, code, data, detail);
            },
            Qt::QueuedConnection);
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    }

    QAbstractItemModel* events() const { return child<QTableView>("tableEvent")->model(); }
    QString eventCell(int row, int column) const { return events()->index(row, column).data().toString(); }
    // The reset button serves as the sign that a refresh is over: it is disabled while one is
    // open, as the last test checks.
    bool refreshDone() const { return child<QPushButton>("btnAlarmReset")->isEnabled(); }

    // Waits for the event table to hold exactly this many rows with no refresh open. With the
    // seeded stores that is 13: ten of A's messages, the limit of a refresh, and B's three.
    bool eventRowsShown(int count) {
        return QTest::qWaitFor([&] { return refreshDone() && events()->rowCount() == count; }, 60000);
    }

    // The counterpart for the search table: the row count must be right and the search no longer
    // busy, so a following click meets a panel that is ready.
    bool rowsShown(int count) {
        return QTest::qWaitFor([&] { return rows()->rowCount() == count && !busy(); }, 60000);
    }

    std::vector<std::string> requests(const char* name, int request) const {
        return testsupport::requestsNamed(
            RecorderEmulatorProcess::postedBodies(recordPath(name), kAlarmMessagePath), request);
    }

    void searchDoors() {
        // The ticks are set on all entries, not just the wanted two, so the result does not depend
        // on what was ticked before. Entries 0 and 2 are the cameras the door messages lie on.
        auto* cameras = child<UiMultiComboBox>("cbxCamera");
        for (int entry = 0; entry < cameras->count(); ++entry)
            cameras->setItemChecked(entry, entry == 0 || entry == 2);
        cameras->updateSelection();
        // The whole day is searched; the doors run from 10:00 to 12:09, so the range cuts none of
        // them off, and the keyword keeps the window messages out.
        setRange(QDateTime(QDate(2024, 1, 3), QTime(0, 0)), QDateTime(QDate(2024, 1, 3), QTime(23, 59, 59)));
        child<QLineEdit>("editKeyword")->setText("door");
        click("btnSearch");
    }

    RecorderEmulatorProcess emulatorA{acceptingOptions(recordPath("a"))};
    RecorderEmulatorProcess emulatorB{acceptingOptions(recordPath("b"))};
    StoredRecorder a;
    StoredRecorder b;
    std::unique_ptr<FourCameraTree> cameraTree;
    std::unique_ptr<UiAlarmLogViewer> panel;
};

TEST_F(AlarmLogViewer, TheEventTabListsEveryRecordersNewestMessagesAndPlaysResetsAndReopens) {
    ASSERT_NO_FATAL_FAILURE(buildPanel());
    EXPECT_TRUE(requests("a", kAlarmPageRequest).empty()) << "the first refresh waits a second";
    ASSERT_TRUE(eventRowsShown(13));

    // The rows keep the order of the answers: either recorder may answer first.
    const int firstA = eventCell(0, 1) == "DVR 1" ? 0 : 3;
    // Where each recorder's block starts: if A answered first, its ten rows begin at 0 and B's at
    // 10; if B did, its three rows come first and A's begin at 3.
    const int firstB = firstA == 0 ? 10 : 0;
    for (int row = 0; row < 13; ++row) {
        EXPECT_EQ(eventCell(row, 0), QString::number(row + 1));
    }
    for (int message = 0; message < 10; ++message) {
        EXPECT_EQ(eventCell(firstA + message, 1), "DVR 1");
        EXPECT_EQ(eventCell(firstA + message, 4), "a " + QString::number(message));
    }
    EXPECT_EQ(eventCell(firstB, 1), "DVR 2");
    EXPECT_EQ(eventCell(firstB + 2, 4), "b 2");
    // The camera column counts from one: message 1 lies on camera 1 and shows "2".
    EXPECT_EQ(eventCell(firstA + 1, 2), "2");
    EXPECT_EQ(eventCell(firstA + 4, 2), "") << "a message without camera";
    EXPECT_EQ(requests("a", kAlarmPageRequest).size(), 1u);

    QSignalSpy playback(panel.get(), &UiAlarmLogViewer::playbackAlarmLog);
    auto* table = child<QTableView>("tableEvent");
    // The double click goes to the message without a camera, so playback has to be requested with
    // camera -1, while recorder and time still come from the row.
    const QRect cell = table->visualRect(events()->index(firstA + 4, 2));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(playback.size(), 1);
    EXPECT_EQ(playback[0][0].toUuid(), a.dvrId);
    EXPECT_EQ(playback[0][1].toInt(), -1);
    EXPECT_EQ(playback[0][2].toDateTime().toString("yyyy/MM/dd hh:mm:ss"), eventCell(firstA + 4, 3));
    EXPECT_EQ(playback[0][3].toString(), "Alarm Log");
    EXPECT_TRUE(playback[0][4].toBool());

    QSignalSpy resets(panel.get(), &UiAlarmLogViewer::alarmReset);
    click("btnAlarmReset");
    ASSERT_EQ(resets.size(), 1);
    // One signal stands for the reset of all recorders and therefore carries a null id, although
    // both emulators receive a request of their own.
    EXPECT_TRUE(resets[0][0].toUuid().isNull());
    EXPECT_EQ(requests("a", kAlarmResetRequest).size(), 1u);
    EXPECT_EQ(requests("b", kAlarmResetRequest).size(), 1u);

    const size_t asked = requests("a", kAlarmPageRequest).size();
    // With the Event tab already in front the call leaves the 13 rows in place. From the second
    // tab it returns to index 0, and another page request reaches A.
    panel->showAlarmList();
    EXPECT_EQ(events()->rowCount(), 13) << "the Event tab was shown";
    auto* tabs = child<QTabWidget>("tabWidget");
    tabs->setCurrentIndex(1);
    panel->showAlarmList();
    EXPECT_EQ(tabs->currentIndex(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests("a", kAlarmPageRequest).size() > asked; }, 30000));
}

TEST_F(AlarmLogViewer, TwoTickedCamerasAndAKeywordPageByTwentyAndKeepTheLastHundredRows) {
    ASSERT_NO_FATAL_FAILURE(buildPanel());
    ASSERT_TRUE(eventRowsShown(13));
    ASSERT_EQ(child<UiMultiComboBox>("cbxCamera")->count(), 4);
    searchDoors();
    ASSERT_TRUE(rowsShown(20));
    EXPECT_TRUE(moreEnabled());
    const std::vector<std::string> pages = requests("a", kAlarmPageRequest);
    const std::string first = pages.back();
    // The request names the ticked cameras from zero, "0|2", while the table shows them from one:
    // door 1 on camera 2 reads "3". Item 73 is empty where a refresh sends REVERSE, so the oldest
    // door comes first.
    EXPECT_EQ(testsupport::itemText(first, 17), "0|2");
    EXPECT_EQ(testsupport::itemText(first, 56), "door");
    EXPECT_EQ(testsupport::itemText(first, 73), "");
    EXPECT_EQ(cell(0, 1), "DVR 1");
    EXPECT_EQ(cell(1, 2), "3");
    EXPECT_EQ(cell(0, 4), "door 0");

    click("btnMore");
    ASSERT_TRUE(rowsShown(40));
    // The next page starts just behind the last row shown. That is door 19 at 1704276000 + 1140 s
    // with the last part 19, so the request asks from the same second with 20 and does not fetch
    // door 19 again.
    EXPECT_EQ(testsupport::itemText(requests("a", kAlarmPageRequest).back(), 28, "type=\"80\""),
              "LINUX-" + std::to_string(kDoorMessages + 60 * 19) + "-20");
    // A page may meet the 5 s refresh on A, be refused busy and go again: its last row tells it is in.
    for (int page = 3; page <= 6; ++page) {
        click("btnMore");
        // The number in the last row is compared because the row count stops growing at 100: after
        // page 5 and after page 6 it is the same, but the last number goes from 100 to 120.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !busy() && cell(rows()->rowCount() - 1, 0) == QString::number(page * 20); }, 60000))
            << page;
    }
    // Six pages make 120 rows, of which the oldest 20 are dropped. The numbers are kept, so the
    // table runs from 21 to 120 and ends with door 119.
    ASSERT_EQ(rows()->rowCount(), 100);
    EXPECT_EQ(cell(0, 0), "21");
    EXPECT_EQ(cell(99, 0), "120");
    EXPECT_EQ(cell(99, 4), "door 119");
}

TEST_F(AlarmLogViewer, ExportWritesAllFiveColumnsWithTheNumber) {
    ASSERT_NO_FATAL_FAILURE(buildPanel());
    ASSERT_TRUE(eventRowsShown(13));
    searchDoors();
    ASSERT_TRUE(rowsShown(20));
    testsupport::ScratchFolder folder;
    const QString path = QString::fromStdString(folder.file("alarms.csv"));
    // The answerer must exist before the click, since the file dialog holds up the click until it
    // is closed.
    FileDialogAnswerer dialogs(path);
    click("btnSave");
    ASSERT_EQ(dialogs.opened(), 1);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // A heading and 20 rows make 21 pieces, so the file has no line break at its end; one there
    // would add an empty 22nd piece.
    ASSERT_EQ(lines.size(), 21);
    // The file opens with the UTF-8 byte order mark, and the heading, like the rows, ends with a
    // comma.
    EXPECT_EQ(lines[0], "\xEF\xBB\xBFNo.,Server Name,Camera,Time,Event,");
    EXPECT_EQ(lines[1], "1,DVR 1,1,2024/01/03 10:00:00,door 0,");
}

TEST_F(AlarmLogViewer, BadInputWarnsAndSendsNothing) {
    ASSERT_NO_FATAL_FAILURE(buildPanel());
    ASSERT_TRUE(eventRowsShown(13));
    const size_t before = requests("a", kAlarmPageRequest).size();
    ModalBoxAnswerer boxes;
    // Equal begin and end already count as a bad range.
    setRange(QDateTime(QDate(2024, 1, 3), QTime(5, 0)), QDateTime(QDate(2024, 1, 3), QTime(5, 0)));
    click("btnSearch");
    // The range is still the bad one from above, yet the second box complains about the server:
    // that check comes before the one on the times.
    child<QComboBox>("cbxServer")->setCurrentIndex(-1);
    click("btnSearch");
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.boxes().size() == 2; }, 60000));
    EXPECT_EQ(boxes.boxes()[0].text, "The begin time must be early than the end time, please set again!");
    EXPECT_EQ(boxes.boxes()[1].text, "Please select a server to connect!!!");
    EXPECT_EQ(boxes.boxes()[1].title, "Warning");
    EXPECT_EQ(requests("a", kAlarmPageRequest).size(), before);
    EXPECT_FALSE(busy());

    child<QDateEdit>("dateStart")->setDate(QDate(2024, 2, 10));
    EXPECT_EQ(child<QDateEdit>("dateEnd")->minimumDate(), QDate(2024, 2, 10));
    // The end date is held within seven days counting the start: 10 February + 6 days = 16
    // February.
    EXPECT_EQ(child<QDateEdit>("dateEnd")->maximumDate(), QDate(2024, 2, 16));
}

TEST_F(AlarmLogViewer, AStoppedSearchEndsSilentlyAndARemovedRecorderClearsTheResults) {
    ASSERT_NO_FATAL_FAILURE(buildPanel());
    ASSERT_TRUE(eventRowsShown(13));
    searchDoors();
    ASSERT_TRUE(rowsShown(20));
    // No refresh of A, which would never end below, keeps its service busy.
    panel->findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly)->stop();
    // The next page is accepted and never announced.
    ASSERT_NO_FATAL_FAILURE(answerOnlyOn(emulatorA, kAlarmMessagePath, kAlarmPageRequest, 200));
    ModalBoxAnswerer boxes;
    const size_t asked = requests("a", kAlarmPageRequest).size();
    click("btnMore");
    // Both conditions are needed before the stop: the panel shows it is busy, and the page request
    // has reached A, so there is an open search to stop.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return busy() && requests("a", kAlarmPageRequest).size() > asked; }, 30000));
    QTest::mouseClick(panel->findChild<UiProcessDialog*>()->findChild<QPushButton*>("btnStop"),
                      Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !busy(); }, 30000));
    // Stopping by hand is no error: no box appears, the search button is usable again and the 20
    // rows of the first page stay.
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_TRUE(child<QPushButton>("btnSearch")->isEnabled());
    EXPECT_EQ(rows()->rowCount(), 20);

    // Deleting the recorder the results came from empties the table and takes away the "more"
    // button, which would otherwise ask a recorder that is gone.
    panel->onReceiveDvrDeleted(a.dvrId);
    EXPECT_EQ(rows()->rowCount(), 0);
    EXPECT_FALSE(moreEnabled());

    // The stopped search stays open until A closes it: its records outlive the panel until A's service
    // closes.
    const size_t keptBefore = StoppedEventSearches::keptCount();
    panel.reset();
    EXPECT_EQ(StoppedEventSearches::keptCount(), keptBefore + 1);
    stop();
    EXPECT_EQ(StoppedEventSearches::keptCount(), keptBefore);
}

TEST_F(AlarmLogViewer, DestroyingThePanelDuringARefreshEndsItsWorkerThread) {
    // The answer is set before the panel exists, because the panel starts its first refresh by
    // itself. The census is also taken before, so that the panel's worker thread counts as started
    // since.
    ASSERT_NO_FATAL_FAILURE(answerOnlyOn(emulatorA, kAlarmMessagePath, kAlarmPageRequest, 200));
    const testsupport::ThreadIds before = testsupport::threadIds();
    ASSERT_NO_FATAL_FAILURE(buildPanel());
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests("a", kAlarmPageRequest).size() == 1; }, 30000));
    // Confirms that the refresh is still open, so that the panel is really destroyed in the middle
    // of one.
    ASSERT_FALSE(refreshDone());

    panel.reset();

    EXPECT_TRUE(testsupport::waitForThreadsStartedSinceToEndBesidePools(before));
}

} // namespace
} // namespace searchtest
