// The event log viewer against the real SDK and connection manager logged into the emulator, whose event-log
// store holds the 45 entries of 2 January 2024 of SeededSearchStores.h; the manager's data-search notifications and recorder signals
// reach the panel as the main window relays them. Message boxes and file dialogs are answered from timers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>

#include <memory>
#include <string>
#include <vector>

#include "DataSearchPanelFixture.h"
#include "DataSearchRelay.h"
#include "FileDialogAnswerer.h"
#include "ModalBoxAnswerer.h"
#include "ScopedTimeZone.h"
#include "ScratchFolder.h"
#include "SearchPanelControls.h"
#include "SearchRequestBodies.h"
#include "SeededSearchStores.h"
#include "interface/shell/UiGlobalHolder.h"
#include "search/UiEventLogViewer.h"
#include "widgets/UiProcessDialog.h"

namespace searchtest {
namespace {

// One zone lies ahead of UTC and one behind it, so a conversion to local time would shift the
// results in either direction.
const char* const kZones[] = {"Asia/Taipei", "America/New_York"};

// Formatted as UTC because the entry's seconds already hold the recorder's wall-clock time, so the
// text must be the same in every client zone.
QString shownTime(int entry) {
    return QDateTime::fromSecsSinceEpoch(logEntrySeconds(entry), Qt::UTC).toString("yyyy/MM/dd hh:mm:ss");
}

class EventLogViewer : public DataSearchPanelFixture, protected SearchPanelControls {
protected:
    void SetUp() override {
        DataSearchPanelFixture::SetUp();
        // A failed ASSERT in the base SetUp returns only from there; going on would use a manager
        // that may not have started.
        if (HasFatalFailure())
            return;
        seed(kEventLogPath, eventLogEntries());
        panel = std::make_unique<UiEventLogViewer>();
        driven = panel.get();
        relayDataSearch(manager, panel.get());
        // Queued as in the main window, so the panel's slots run from the event loop and not
        // inside the manager's emitting call.
        const auto queued = Qt::QueuedConnection;
        QObject::connect(manager, &DVRConnectManager::deviceRemoved, panel.get(), &UiEventLogViewer::onReceiveDvrDeleted,
                         queued);
        QObject::connect(manager, &DVRConnectManager::deviceDisconnecting, panel.get(),
                         &UiEventLogViewer::onReceiveDvrDisconnected, queued);
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        // Covers the whole day of the seeded entries, from its first to its last second.
        setRange(QDateTime(QDate(2024, 1, 2), QTime(0, 0)), QDateTime(QDate(2024, 1, 2), QTime(23, 59, 59)));
    }

    // The panel is destroyed before the manager whose signals it receives.
    void TearDown() override {
        panel.reset();
        DataSearchPanelFixture::TearDown();
    }

    // Waits until the table holds `count` rows and no search runs.
    bool rowsShown(int count) {
        // Both conditions are needed: the row count can already be right while a search is still
        // running, for example when 0 rows are expected.
        return QTest::qWaitFor([&] { return rows()->rowCount() == count && !busy(); }, 30000);
    }

    std::vector<std::string> pageRequests() { return requestsNamed(kEventLogPath, kPageRequest); }

    std::unique_ptr<UiEventLogViewer> panel;
};

// The 45 entries arrive in pages of 20, 20 and 5, and the whole sequence is repeated in each zone.
TEST_F(EventLogViewer, AllTypesPageByTwentyFromJustAfterTheLastEntryShown) {
    for (const char* zone : kZones) {
        SCOPED_TRACE(zone);
        ScopedTimeZone timeZone(zone);
        // Requests of the previous zone stay recorded, so this count is the index of the first
        // page request made in this one.
        const size_t before = pageRequests().size();
        ASSERT_EQ(child<QComboBox>("cbxType")->currentText(), "All");
        click("btnSearch");
        ASSERT_TRUE(rowsShown(20));
        EXPECT_TRUE(moreEnabled());
        const std::string first = pageRequests().at(before);
        EXPECT_EQ(testsupport::itemText(first, 120), "SYSTEM|NETWORK|OPERATION|EVENT");
        // 1704153600 is 2 January 2024, 00:00:00, read as UTC, and the end below is 86399 seconds
        // later. The chosen clock time is thus sent unshifted in both zones.
        EXPECT_EQ(testsupport::itemText(first, 28, "type=\"80\""), "LINUX-1704153600-0");
        EXPECT_EQ(testsupport::itemText(first, 28, "type=\"25\""), "LINUX-1704239999-0");
        const QStringList firstRow = {"1", "DVR 1", "1", "System", "2024/01/02 03:04:05", "abc entry 0"};
        for (int column = 0; column < 6; ++column)
            EXPECT_EQ(cell(0, column), firstRow[column]) << column;
        // Row 3 is the first event; the types repeat every four entries.
        EXPECT_EQ(cell(3, 3), "Event");

        // The next page must begin one microsecond after the last row shown. Entry 19 has 250 + 19
        // = 269 microseconds, so the request starts at 270, which neither repeats that entry nor
        // skips a later one.
        click("btnMore");
        ASSERT_TRUE(rowsShown(40));
        // The 20th entry's time with its microseconds + 1.
        EXPECT_EQ(testsupport::itemText(pageRequests().at(before + 1), 28, "type=\"80\""),
                  "LINUX-" + std::to_string(logEntrySeconds(19)) + "-" + std::to_string(250 + 19 + 1));
        EXPECT_TRUE(moreEnabled());
        click("btnMore");
        ASSERT_TRUE(rowsShown(45));
        // The last page brought only 5 of 20 possible entries, so there is nothing more to fetch.
        EXPECT_FALSE(moreEnabled());
        EXPECT_EQ(cell(44, 0), "45");
        EXPECT_EQ(cell(44, 4), shownTime(44));
    }
}

TEST_F(EventLogViewer, AnEntryWithoutCameraShowsNoneAndPlaysBackTheRecordersCameras) {
    click("btnSearch");
    ASSERT_TRUE(rowsShown(20));
    EXPECT_EQ(cell(kLogEntryWithoutCamera, 2), "");
    QSignalSpy playback(panel.get(), &UiEventLogViewer::playbackEventLog);
    auto* table = child<QTableView>("tableSearch");
    // visualRect gives viewport coordinates, which is why the clicks below go to the viewport and
    // not to the table.
    const QRect row = table->visualRect(table->model()->index(kLogEntryWithoutCamera, 2));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_EQ(playback.size(), 1);
    EXPECT_EQ(playback[0][0].toUuid(), a.dvrId);
    // -1 takes the place of a camera number, as the entry names none.
    EXPECT_EQ(playback[0][1].toInt(), -1);
    // One minute after the first entry's 03:04:05, in the recorder's wall-clock time.
    EXPECT_EQ(playback[0][2].toDateTime(), QDateTime(QDate(2024, 1, 2), QTime(3, 5, 5)));
    EXPECT_EQ(playback[0][3].toString(), "Event Log");
    EXPECT_TRUE(playback[0][4].toBool());
}

TEST_F(EventLogViewer, OneTypeAndTheKeywordGoToTheRecorder) {
    // Index 3 is the Event type; the box of a new panel stands on All instead.
    child<QComboBox>("cbxType")->setCurrentIndex(3);
    child<QLineEdit>("editKeyword")->setText("abc");
    click("btnSearch");
    // Entries 3, 7, ..., 43 are events.
    ASSERT_TRUE(rowsShown(11));
    const std::string request = pageRequests().back();
    EXPECT_EQ(testsupport::itemText(request, 120), "EVENT");
    EXPECT_EQ(testsupport::itemText(request, 56), "abc");
    // 11 rows are fewer than a page of 20, so the search is complete.
    EXPECT_FALSE(moreEnabled());
}

TEST_F(EventLogViewer, AStoppedPageEndsSilentlyAndLeavesMoreAsItWas) {
    click("btnSearch");
    ASSERT_TRUE(rowsShown(20));
    // The page request now succeeds but its page is never announced, which keeps the panel busy
    // until the user stops it.
    answerOnly(kEventLogPath, kPageRequest, 200);
    ModalBoxAnswerer boxes;
    click("btnMore");
    ASSERT_TRUE(QTest::qWaitFor([&] { return busy(); }, 30000));
    // Stops through the button of the progress dialog, as a user would.
    QTest::mouseClick(panel->findChild<UiProcessDialog*>()->findChild<QPushButton*>("btnStop"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !busy(); }, 30000));
    // Leaves time for a late message box to appear before the next check claims there was none.
    QTest::qWait(100);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_TRUE(child<QPushButton>("btnSearch")->isEnabled());
    // The stopped page had not been shown, so it can still be requested and the 20 earlier rows
    // stay.
    EXPECT_TRUE(moreEnabled());
    EXPECT_EQ(rows()->rowCount(), 20);
}

TEST_F(EventLogViewer, AFailedPageShowsTheCodesTextAndItsDetailsOnTheNextLine) {
    // Here the page is announced as usual and only reading it fails, unlike in the test of the
    // stopped page.
    answerOnly(kEventLogPath, kPageRead, 503);
    // Must exist before the click, because a message box waits for an answer that only the
    // answerer's timer gives.
    ModalBoxAnswerer boxes;
    click("btnSearch");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.boxes().isEmpty(); }, 30000));
    // The expected text is the client's wording for the code, a line break, then the recorder's
    // HTTP status line.
    const QString expected = UiGlobalHolder::getInstance()->getErrorText(KYVCODE_M_EVENT_SEARCH_ABORT) + "\n" +
                             "503 Service Unavailable";
    EXPECT_EQ(boxes.boxes().first().text, expected);
    EXPECT_EQ(boxes.boxes().first().title, "Warning");
    EXPECT_FALSE(busy());
}

TEST_F(EventLogViewer, BadInputWarnsAndSendsNothing) {
    ModalBoxAnswerer boxes;
    // Begin and end are equal, so even an empty range is refused, not only a reversed one.
    setRange(QDateTime(QDate(2024, 1, 2), QTime(5, 0)), QDateTime(QDate(2024, 1, 2), QTime(5, 0)));
    click("btnSearch");
    // The range stays invalid, yet the second click complains about the server, so the server is
    // checked before the times.
    child<QComboBox>("cbxServer")->setCurrentIndex(-1);
    click("btnSearch");
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.boxes().size() == 2; }, 60000));
    EXPECT_EQ(boxes.boxes()[0].text, "The begin time must be early than the end time, please set again!");
    EXPECT_EQ(boxes.boxes()[1].text, "Please select a server to connect!!!");
    EXPECT_TRUE(pageRequests().empty());
}

TEST_F(EventLogViewer, AStartDateLimitsTheEndDateToThatDayAndSixDaysAfter) {
    child<QDateEdit>("dateStart")->setDate(QDate(2024, 3, 10));
    auto* end = child<QDateEdit>("dateEnd");
    EXPECT_EQ(end->minimumDate(), QDate(2024, 3, 10));
    // 10 March plus six days is 16 March, a range of seven days at most.
    EXPECT_EQ(end->maximumDate(), QDate(2024, 3, 16));
    // A later date is pulled back to the maximum rather than refused.
    end->setDate(QDate(2024, 3, 30));
    EXPECT_EQ(end->date(), QDate(2024, 3, 16));
}

TEST_F(EventLogViewer, ExportOpensADialogOnlyForRowsAndWritesTheTable) {
    testsupport::ScratchFolder folder;
    const QString path = QString::fromStdString(folder.file("log.csv"));
    FileDialogAnswerer dialogs(path);
    // The table is still empty, so this click must not open a dialog; the wait gives one the time
    // to appear.
    click("btnSave");
    QTest::qWait(200);
    EXPECT_EQ(dialogs.opened(), 0);

    click("btnSearch");
    ASSERT_TRUE(rowsShown(20));
    click("btnSave");
    ASSERT_EQ(dialogs.opened(), 1);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // One header and 20 rows. Splitting gives exactly 21 pieces only because the file does not end
    // with a line break.
    ASSERT_EQ(lines.size(), 21);
    // The three leading bytes are the UTF-8 byte order mark, and each line closes with a comma
    // after its last field.
    EXPECT_EQ(lines[0], "\xEF\xBB\xBFNo.,Server Name,Camera,Type,Time,Event,");
    EXPECT_EQ(lines[20], "20,DVR 1,4,Event,2024/01/02 03:23:05,abc entry 19,");
}

// The type box is filled again on a language change and then stands on its first item, not on the
// All that a new panel selects.
TEST_F(EventLogViewer, ALanguageChangeStartsTheTypeBoxAtSystem) {
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(panel.get(), &change);
    EXPECT_EQ(child<QComboBox>("cbxType")->currentText(), "System");
    EXPECT_EQ(child<QComboBox>("cbxType")->count(), 5);
}

TEST_F(EventLogViewer, TheSearchedRecorderDisconnectedClearsTheTable) {
    click("btnSearch");
    ASSERT_TRUE(rowsShown(20));
    // Has the manager report the disconnection by itself, queued, while the emulator keeps
    // running.
    ASSERT_TRUE(QMetaObject::invokeMethod(manager, "emitDeviceDisconnected", Qt::QueuedConnection,
                                          Q_ARG(QUuid, a.dvrId)));
    ASSERT_TRUE(rowsShown(0));
    EXPECT_FALSE(moreEnabled());
    // A disconnected recorder can come back, so it stays in the server list although its rows are
    // gone.
    EXPECT_EQ(child<QComboBox>("cbxServer")->count(), 1);
}

TEST_F(EventLogViewer, TheSearchedRecorderRemovedClearsTheTableAndTheServerList) {
    click("btnSearch");
    ASSERT_TRUE(rowsShown(20));
    // Removing the recorder clears its rows as a disconnection does, but also takes it out of the
    // server list.
    manager->deleteDeviceConnectInfo(manager->getDvrConnectionInfoByUUID(a.dvrId));
    ASSERT_TRUE(rowsShown(0));
    // Waited for separately, so the test does not depend on the list being emptied together with
    // the table.
    ASSERT_TRUE(QTest::qWaitFor([&] { return child<QComboBox>("cbxServer")->count() == 0; }, 30000));
    EXPECT_FALSE(moreEnabled());
}

} // namespace
} // namespace searchtest
