// The event search panel against the real SDK and connection manager logged into the emulator, whose camera 1
// has the events each test needs; the view page is a real UiViewPageWidget whose channel table the test
// fills, and the panel's logic records every request before the SDK answers it. Message boxes are answered
// from a timer; the times of requests and rows are checked in two time zones.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "CameraEvents.h"
#include "EventSearchCallbackStandIn.h"
#include "LoadErrorTexts.h"
#include "ManagerFixture.h"
#include "ModalBoxAnswerer.h"
#include "RecordingEventSearch.h"
#include "ScopedTimeZone.h"
#include "SearchPanelControls.h"
#include "interface/search/StoppedEventSearches.h"
#include "interface/shell/UiGlobalHolder.h"
#include "preview_playback/UiViewPageWidget.h"
#include "search/UiEventSearch.h"
#include "widgets/UiProcessDialog.h"

namespace searchtest {
namespace {

using managertest::ManagerFixture;
using managertest::StoredRecorder;
using testsupport::RecorderEmulatorProcess;

// Index of the view port the tests fill and select. The playback signal must hand the same number
// back as its last argument.
constexpr int kPort = 5;
// Midnight of 5 to 8, 12 and 20 March 2024 as the recorder's wall-clock seconds.
constexpr long long kMarch5 = 1709596800;
// Derived by adding whole days of 86400 seconds, which holds because these are wall-clock seconds
// without daylight saving: 6 March is 1709683200.
constexpr long long kMarch6 = kMarch5 + kDay;
constexpr long long kMarch7 = kMarch6 + kDay;
constexpr long long kMarch8 = kMarch7 + kDay;
constexpr long long kMarch20 = kMarch5 + 15 * kDay;
// One zone east and one west of UTC, so a conversion through local time would shift the results in
// either direction. New York changes its clocks on 10 March 2024, so it is five hours behind UTC
// in the test of 1 to 3 March and four in the test of 12 March.
const char* const kZones[] = {"Asia/Taipei", "America/New_York"};

// Motion events of ten seconds, one a minute from 01:00 of the day.
void addMotions(std::ofstream& file, long long dayStart, int count) {
    // Event i starts i minutes after 01:00:00. With 20 events the last runs from 01:19:00 to
    // 01:19:10, and with 120 it starts at 02:59:00, so they stay within the day.
    for (int i = 0; i < count; ++i)
        file << event(2, dayStart + 3600 + 60 * i, dayStart + 3610 + 60 * i) << "\n";
}

// The events of every test, from a file: on 12 March a video loss, a motion and an IVA event; 20 motions on
// 5 March, 19 on 6 March and 5 on 7 March, 120 on 8 March. Days without events are answered as missing.
std::string writeEventFile() {
    // The process id keeps test processes that run side by side from overwriting each other's
    // file.
    const std::string path = testing::TempDir() + "panel-events-" + std::to_string(::getpid()) + ".txt";
    std::ofstream file(path);
    file << "# kind,camera,begin,end\n"
         << "video-loss,1,2024-03-12T10:00:00,2024-03-12T10:00:30\n"
         << "motion,1,2024-03-12T10:05:00,2024-03-12T10:06:00\n"
         << "iva,1,2024-03-12T10:10:00,2024-03-12T10:10:10\n";
    // The counts are chosen around the page of 20: exactly one page, one event short of a page, a
    // few to fill that gap from the following day, and six full pages.
    addMotions(file, kMarch5, 20);
    addMotions(file, kMarch6, 19);
    addMotions(file, kMarch7, 5);
    addMotions(file, kMarch8, 120);
    return path;
}

// The delayed path covers 1710892800 to 1710979200, the whole of 20 March. Tests that need a
// search still running therefore ask for 20 March 00:00 to 21 March 00:00; another range would
// request another path.
std::vector<std::string> withEvents(std::vector<std::string> options, const std::string& eventFile) {
    // A search of 20 March is answered after three seconds.
    options.insert(options.end(), {"--cameras", "2", "--missing-empty-days", "--event-file", eventFile, "--delay",
                                   "/Quor/PB/list/LINUX-" + std::to_string(kMarch20) + "-0/LINUX-" +
                                       std::to_string(kMarch20 + kDay) + "-0/1.0.m3u8=3000"});
    return options;
}


// Builds the time in the zone in force at the call, so under a ScopedTimeZone it has to be called
// after the zone is set. The clock reading is the same in both zones, which is what the panel is
// expected to send and show.
QDateTime local(int day, int hour, int minute = 0, int second = 0) {
    return QDateTime(QDate(2024, 3, day), QTime(hour, minute, second));
}

// Drives the panel through its widgets and checks both ends: the rows it shows and the requests
// its logic recorded. The channel table of the view page stands for what the operator has
// selected, and showCameraOnPort changes it. Searches take their answers from the emulator, so
// tests wait for the panel to come to rest before they compare.
class EventSearchPanel : public ManagerFixture, protected SearchPanelControls {
protected:
    // A fatal assertion inside setUpWith returns from that function alone. The wrapper ends SetUp
    // too, so the test body does not run on a half-built fixture.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(setUpWith({&a})); }

    // `a` is the first of `recorders`; their emulators have started.
    void setUpWith(std::vector<StoredRecorder*> recorders) {
        // Loaded before the panel is used, because the warning tests compare its message boxes
        // with texts from this table.
        loadErrorTexts(ENGLISH_TRANSLATION_FILE);
        ASSERT_TRUE(emulator.started());
        // The emulators read the event file when they start, so it can go now. An emulator added
        // by a derived fixture must have started before this point.
        std::remove(eventFile.c_str());
        a.port = emulator.port();
        store(recorders);
        ASSERT_NE(start(), nullptr);
        for (const StoredRecorder* recorder : recorders)
            ASSERT_TRUE(log.waitFor("deviceConnected", recorder->dvrId));
        page = std::make_unique<UiViewPageWidget>(UiViewPageWidget::SmallLivePreviewPage, nullptr);
        // The fixture keeps a plain pointer and does not delete the logic: it goes with the panel.
        // After panel.reset() it must not be used, so a test that needs the requests afterwards
        // takes log() beforehand.
        logic = new RecordingEventSearch;
        panel = std::make_unique<UiEventSearch>(nullptr, logic);
        driven = panel.get();
        // The panel gets the page before a port is selected on it by showCameraOnPort below, so
        // that the selection reaches the panel.
        panel->setViewPage(page.get());
        panel->setPlaybackCallback(standInSearchCallback);
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        showCameraOnPort();
    }

    void TearDown() override {
        // The panel holds a plain pointer to the page, so it goes before the page, and both go
        // before the manager that its search uses.
        panel.reset();
        page.reset();
        ManagerFixture::TearDown();
    }

    // Fills the port's table entry and then selects the port, so the panel sees finished data. The
    // defaults show a visible channel of recorder a. An index of -1 gives the case without a
    // recorder, and mode 0x8001 the hidden channel.
    void showCameraOnPort(int recorderIndex = 0, int mode = 1) {
        ViewPortChannelInfo& port = (*page->getChannelTable())[kPort];
        port.NVR_ID = recorderIndex;
        port.NVR_CH_ID = kCamera;
        // For -1 the id is still that of a, so the case without a recorder rests on the list index
        // alone.
        port.nvrUuid = recorderIndex == 1 ? b.dvrId : a.dvrId;
        port.connetOrDisplayMode = mode;
        page->onViewPortSelected(page->getPort(kPort));
    }

    void tick(bool videoLoss, bool motion, bool iva) {
        child<QCheckBox>("cbxVideoLoss")->setChecked(videoLoss);
        child<QCheckBox>("cbxMotion")->setChecked(motion);
        child<QCheckBox>("cbxIva")->setChecked(iva);
    }

    // Returns copies in the order sent, so an index into the result is the number of that request
    // since the fixture was set up, counted from 0.
    std::vector<RecordingEventSearch::Control> controlsOf(int id) {
        std::vector<RecordingEventSearch::Control> found;
        for (const auto& control : logic->controls())
            if (control.id == id)
                found.push_back(control);
        return found;
    }

    // Waits until `count` requests of that option went out and the search has come to rest.
    bool waitForRest(int id, size_t count) {
        // The wait accepts more than `count` so that an excess ends it at once; the comparison
        // after it then fails the test. `count` is the total since the fixture was set up, not
        // since the last click.
        return QTest::qWaitFor([&] { return controlsOf(id).size() >= count && !busy(); }, 30000) &&
               controlsOf(id).size() == count;
    }

    // Declared before the emulator, whose options use the path: members are initialised in the
    // order of declaration.
    const std::string eventFile = writeEventFile();
    RecorderEmulatorProcess emulator{withEvents(acceptingOptions(recordPath("a")), eventFile)};
    StoredRecorder a;
    // Only stored by the fixture of two recorders.
    StoredRecorder b;
    std::unique_ptr<UiViewPageWidget> page;
    RecordingEventSearch* logic = nullptr;
    std::unique_ptr<UiEventSearch> panel;
};

TEST_F(EventSearchPanel, EndToEndListsTheThreeEventsWithTheRecordersWallClock) {
    for (const char* zone : kZones) {
        SCOPED_TRACE(zone);
        ScopedTimeZone timeZone(zone);
        tick(true, true, true);
        setRange(local(12, 0), local(12, 23, 59, 59));
        click("btnSearch");
        ASSERT_TRUE(QTest::qWaitFor([&] { return rows()->rowCount() == 3 && !busy(); }, 30000));
        // Column 0, the row number, is checked separately, so expected starts at column 1. Camera
        // 1 is shown as "2".
        const QStringList expected[] = {{"DVR 1", "2", "Video Loss", "2024/03/12 10:00:00", "2024/03/12 10:00:30"},
                                        {"DVR 1", "2", "Motion", "2024/03/12 10:05:00", "2024/03/12 10:06:00"},
                                        {"DVR 1", "2", "IVA", "2024/03/12 10:10:00", "2024/03/12 10:10:10"}};
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(cell(row, 0), QString::number(row + 1));
            for (int column = 1; column < 6; ++column)
                EXPECT_EQ(cell(row, column), expected[row][column - 1]) << row << "," << column;
        }
        // Three events do not fill a page of 20, so there is nothing more to offer.
        EXPECT_FALSE(moreEnabled());

        QSignalSpy playback(panel.get(), &UiEventSearch::playbackEventSearch);
        auto* table = child<QTableView>("tableSearch");
        // The row's rectangle is relative to the viewport, so the row has to be scrolled into view
        // before its centre can be clicked.
        table->scrollTo(table->model()->index(1, 3));
        const QRect motionRow = table->visualRect(table->model()->index(1, 3));
        // A double-click follows a click on the same row, as the operator's does.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, motionRow.center());
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, motionRow.center());
        ASSERT_EQ(playback.size(), 1);
        EXPECT_EQ(playback[0][0].toUuid(), a.dvrId);
        EXPECT_EQ(playback[0][1].toInt(), kCamera);
        // Compared in the zone of this pass: the recorder's 10:05 must stay 10:05 on the local
        // clock and not move by the zone's offset.
        EXPECT_EQ(playback[0][2].toDateTime(), local(12, 10, 5));
        EXPECT_TRUE(playback[0][3].toBool());
        EXPECT_EQ(playback[0][4].toInt(), kPort);

        // Sent directly, so the rows are relabelled when sendEvent returns. The type text of
        // existing rows changes from "IVA" to "IVA Record", and the second pass expects "IVA"
        // again from a new search.
        QEvent change(QEvent::LanguageChange);
        QApplication::sendEvent(panel.get(), &change);
        EXPECT_EQ(cell(2, 3), "IVA Record");
        EXPECT_EQ(cell(1, 3), "Motion");
    }
}

TEST_F(EventSearchPanel, EveryWindowIsADayAndEmptyWindowsLeadToTheNext) {
    for (const char* zone : kZones) {
        SCOPED_TRACE(zone);
        ScopedTimeZone timeZone(zone);
        // The panel and its log live through both zones, so the second pass starts with the three
        // searches of the first already counted.
        const size_t before = controlsOf(39).size();
        tick(false, true, false);
        setRange(local(1, 10), local(3, 9));
        click("btnSearch");
        ASSERT_TRUE(waitForRest(39, before + 3));
        const std::vector<RecordingEventSearch::Control> searches = controlsOf(39);
        // The range of 1 March 10:00 to 3 March 09:00 is cut at each midnight: 14 hours, a whole
        // day and 9 hours. The values are the same in both zones.
        const std::pair<uint32_t, uint32_t> windows[] = {
            {1709287200, 1709337600}, {1709337600, 1709424000}, {1709424000, 1709456400}};
        for (size_t i = 0; i < 3; ++i) {
            const RecordingEventSearch::Control& search = searches[before + i];
            for (int entry = 0; entry < 3; ++entry) {
                EXPECT_EQ(search.entries[entry].beginTime.high, windows[i].first) << i << "," << entry;
                EXPECT_EQ(search.entries[entry].endTime.high, windows[i].second) << i << "," << entry;
                // The three types share the window's times, but an unticked type asks for 0 hits.
                // Motion is entry 1 and asks for a full page of 20.
                EXPECT_EQ(search.entries[entry].hitCount, entry == 1 ? 20u : 0u) << i << "," << entry;
            }
            EXPECT_EQ(search.entries[1].key, 2u);
        }
        EXPECT_FALSE(moreEnabled());
        EXPECT_FALSE(busy());
        EXPECT_EQ(rows()->rowCount(), 0);
    }
}

TEST_F(EventSearchPanel, AFullWindowOffersMoreWhichReadsTheSameWindowAgain) {
    tick(false, true, false);
    setRange(local(5, 0), local(5, 23));
    click("btnSearch");
    ASSERT_TRUE(waitForRest(39, 1));
    // Exactly 20 motions exist, so the first page takes the whole day. More is offered because the
    // page is full, before it is known that nothing follows.
    EXPECT_EQ(rows()->rowCount(), 20);
    EXPECT_TRUE(moreEnabled());

    // Counted before the click, so it is also the index of the read that More causes.
    const size_t results = controlsOf(40).size();
    click("btnMore");
    ASSERT_TRUE(QTest::qWaitFor([&] { return controlsOf(40).size() > results && !moreEnabled(); }, 30000));
    EXPECT_EQ(controlsOf(39).size(), 1u) << "the same window is read, not searched again";
    const RecordingEventSearch::Control more = controlsOf(40)[results];
    EXPECT_EQ(more.pageSize, 20u);
    EXPECT_EQ(more.entries[1].hitCount, 20u);
    // The 20th motion ends at 01:19:10, so reading resumes at 01:19:11, which is 1709596800 + 4751
    // = 1709601551. The end stays at the 23:00 of the range.
    EXPECT_EQ(more.entries[1].beginTime.high, static_cast<uint32_t>(kMarch5 + 3600 + 60 * 19 + 10 + 1)) << "after the last event";
    EXPECT_EQ(more.entries[1].endTime.high, static_cast<uint32_t>(kMarch5 + 23 * 3600));
}

TEST_F(EventSearchPanel, AWindowShortOfAPageFillsItFromTheNextWindow) {
    tick(false, true, false);
    setRange(local(6, 0), local(7, 23));
    click("btnSearch");
    ASSERT_TRUE(waitForRest(39, 2));
    const RecordingEventSearch::Control next = controlsOf(39)[1];
    // The first window gave 19 of 20 rows, so the second is asked for the one still missing and
    // not for a new page.
    EXPECT_EQ(next.pageSize, 1u);
    EXPECT_EQ(next.entries[1].hitCount, 1u);
    EXPECT_EQ(next.entries[1].beginTime.high, static_cast<uint32_t>(kMarch7));
    EXPECT_EQ(rows()->rowCount(), 20);
    // Row 20 is the first motion of 7 March. The other four of that day are left for More, which
    // is why the button is enabled.
    EXPECT_EQ(cell(19, 4), "2024/03/07 01:00:00");
    EXPECT_TRUE(moreEnabled());
}

TEST_F(EventSearchPanel, SixFullPagesKeepTheLastHundredRows) {
    panel->onTopLevelChanged(1);
    tick(false, true, false);
    setRange(local(8, 0), local(8, 23));
    click("btnSearch");
    ASSERT_TRUE(waitForRest(39, 1));
    for (int page = 2; page <= 6; ++page) {
        ASSERT_TRUE(moreEnabled()) << page;
        click("btnMore");
        // Numbers run on across pages, so the last row shows 40 after page 2 and 120 after page 6.
        // Waiting for the number and not for the row count matters because the count stops growing
        // at 100.
        const QString lastNumber = QString::number(20 * page);
        ASSERT_TRUE(QTest::qWaitFor([&] { return cell(rows()->rowCount() - 1, 0) == lastNumber; }, 30000)) << page;
    }
    EXPECT_EQ(controlsOf(40).size(), 6u);
    EXPECT_EQ(controlsOf(39).size(), 1u);
    // The sixth page would make 120 rows, so the oldest 20 are dropped. The rest keep their
    // numbers: 120 - 100 + 1 = 21 comes first.
    ASSERT_EQ(rows()->rowCount(), 100);
    EXPECT_EQ(cell(0, 0), "21");
    EXPECT_EQ(cell(99, 0), "120");
    EXPECT_FALSE(child<QTableView>("tableSearch")->isColumnHidden(0)) << "floating shows the numbers";
}

TEST_F(EventSearchPanel, BadInputIsWarnedAboutAndSendsNothing) {
    tick(false, true, false);
    setRange(local(2, 0), local(2, 23));
    const QString text2000052 = UiGlobalHolder::getInstance()->getErrorText(2000052);
    // Each case spoils one part of an otherwise valid input, so the warning that appears can be
    // traced to that part.
    const struct {
        const char* name;
        std::function<void()> arrange;
        QString text;
    } cases[] = {
        {"no port", [&] { page = std::make_unique<UiViewPageWidget>(UiViewPageWidget::SmallLivePreviewPage, nullptr);
                          panel->setViewPage(page.get()); },
         "Please select your target channel first !!!"},
        {"no recorder", [&] { showCameraOnPort(-1); }, text2000052},
        {"hidden channel", [&] { showCameraOnPort(0, 0x8001); },
         UiGlobalHolder::getInstance()->getErrorText(2000129)},
        {"no type", [&] { tick(false, false, false); }, UiGlobalHolder::getInstance()->getErrorText(2000053)},
        {"start equals end", [&] { setRange(local(2, 10), local(2, 10)); },
         UiGlobalHolder::getInstance()->getErrorText(2000109)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores a valid port, type and range before each case, so that nothing spoiled by the
        // previous one remains.
        showCameraOnPort();
        tick(false, true, false);
        setRange(local(2, 0), local(2, 23));
        c.arrange();
        // Must exist before the click: the warning is modal and holds the click until something
        // answers it.
        ModalBoxAnswerer answerer;
        click("btnSearch");
        ASSERT_EQ(answerer.boxes().size(), 1);
        EXPECT_EQ(answerer.boxes()[0].title, "Warning");
        EXPECT_EQ(answerer.boxes()[0].text, c.text);
        EXPECT_TRUE(logic->ids().empty());
        EXPECT_FALSE(busy());
    }
    // The expected and the shown text both come from the same lookup, so they would match even
    // with no table loaded. This check rules that out.
    EXPECT_NE(text2000052, "Error") << "the texts come from the table";
}

TEST_F(EventSearchPanel, ErrorsShowTheirTextsExceptCommandNotStarted) {
    ModalBoxAnswerer answerer;
    // Gives a box time to appear before its absence is checked.
    panel->onReceiveError(4004002, 1);
    QTest::qWait(50);
    EXPECT_TRUE(answerer.boxes().isEmpty());
    panel->onReceiveError(4000005, 4000007);
    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes()[0].title, "Warning");
    // The texts of the code and of its detail are joined by a line break. A detail of 1, as in the
    // next error, adds no text.
    EXPECT_EQ(answerer.boxes()[0].text, "Connection Failed!\nTime Out");
    panel->onReceiveError(4004001, 1);
    ASSERT_EQ(answerer.boxes().size(), 2);
    EXPECT_EQ(answerer.boxes()[1].text, UiGlobalHolder::getInstance()->getErrorText(4004001));
    EXPECT_TRUE(child<QPushButton>("btnSearch")->isEnabled());
    EXPECT_FALSE(moreEnabled());
}

TEST_F(EventSearchPanel, FloatingAndDockedLayoutsOfTheConditions) {
    auto* grid = child<QGroupBox>("groupBox")->layout();
    auto* table = child<QTableView>("tableSearch");
    EXPECT_TRUE(table->isColumnHidden(0)) << "docked at first";
    for (const char* name : {"dateStart", "timeStart", "dateEnd", "timeEnd"})
        EXPECT_EQ(child<QWidget>(name)->minimumSize(), QSize(100, 22)) << name;

    panel->onTopLevelChanged(1);
    EXPECT_FALSE(table->isColumnHidden(0));
    EXPECT_EQ(child<QWidget>("dateStart")->minimumWidth(), 110);
    EXPECT_EQ(child<QWidget>("timeEnd")->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    EXPECT_EQ(grid->contentsMargins(), QMargins(10, 10, 10, 10));
    auto* gridLayout = static_cast<QGridLayout*>(grid);
    // Gives a widget's row and column in the grid. The spans are fetched because getItemPosition
    // demands them, and then dropped.
    const auto positionOf = [&](const char* name) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        gridLayout->getItemPosition(gridLayout->indexOf(child<QWidget>(name)), &row, &column, &rowSpan, &columnSpan);
        return std::pair{row, column};
    };
    EXPECT_EQ(positionOf("labelStart"), (std::pair{0, 0}));
    EXPECT_EQ(positionOf("timeStart"), (std::pair{0, 2}));
    EXPECT_EQ(positionOf("cbxIva"), (std::pair{2, 0}));
    EXPECT_EQ(positionOf("cbxMotion"), (std::pair{2, 2}));

    // Docking again has to undo the whole floating layout: widths, size policies, the hidden
    // number column and the positions. The conditions are now stacked in column 1, for instance
    // Motion at row 3 and not beside IVA.
    panel->onTopLevelChanged(0);
    EXPECT_TRUE(table->isColumnHidden(0));
    EXPECT_EQ(child<QWidget>("dateStart")->minimumWidth(), 100);
    EXPECT_EQ(child<QWidget>("timeEnd")->sizePolicy().horizontalPolicy(), QSizePolicy::MinimumExpanding);
    EXPECT_EQ(gridLayout->verticalSpacing(), 5);
    EXPECT_EQ(positionOf("cbxIva"), (std::pair{1, 1}));
    EXPECT_EQ(positionOf("cbxMotion"), (std::pair{3, 1}));
    EXPECT_EQ(positionOf("labelStart"), (std::pair{6, 1}));
    EXPECT_EQ(positionOf("labelEnd"), (std::pair{9, 1}));

    // Rows found while docked are numbered all the same.
    tick(true, true, true);
    setRange(local(12, 0), local(12, 23, 59, 59));
    click("btnSearch");
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows()->rowCount() == 3 && !busy(); }, 30000));
    EXPECT_EQ(cell(2, 0), "3");
}

TEST_F(EventSearchPanel, DestroyedWhileSearchingItStopsAndKeepsTheRequestUntilTheRecorderGoes) {
    const size_t keptBefore = StoppedEventSearches::keptCount();
    tick(false, true, false);
    setRange(local(20, 0), local(21, 0));
    click("btnSearch");
    ASSERT_TRUE(busy());
    // Taken while the logic still exists; the log outlives it, so the 41 sent during destruction
    // can be read.
    const auto sent = logic->log();
    panel.reset();
    EXPECT_EQ(sent->ids(), (std::vector<int>{38, 39, 41}));
    // One more than in the logic's own test, because here the panel owns the request and has to
    // hand it over as well as the target.
    EXPECT_EQ(StoppedEventSearches::keptCount(), keptBefore + 2) << "the request and the callback target";
    EXPECT_EQ(entry(a.dvrId).playbackCount->available(), 64);
    // The answer reaches the stopped search meanwhile; what it holds is still there.
    QTest::qWait(3500);
    stop();
    EXPECT_EQ(StoppedEventSearches::keptCount(), keptBefore);
}

TEST_F(EventSearchPanel, TheSearchedRecorderDisconnectingStopsTheSearchAndKeepsTheRequest) {
    const size_t keptBefore = StoppedEventSearches::keptCount();
    tick(false, true, false);
    setRange(local(20, 0), local(21, 0));
    click("btnSearch");
    ASSERT_TRUE(busy());
    // Calls the slot directly while the recorder is really still logged in. Its answer therefore
    // still arrives after three seconds, and the wait of 3500 ms below covers it.
    panel->onReceiveDvrDisconnected(a.dvrId);
    EXPECT_EQ(logic->ids(), (std::vector<int>{38, 39, 41}));
    EXPECT_EQ(StoppedEventSearches::keptCount(), keptBefore + 2);
    EXPECT_FALSE(busy());
    EXPECT_FALSE(moreEnabled());
    EXPECT_TRUE(child<QPushButton>("btnSearch")->isEnabled());
    EXPECT_EQ(entry(a.dvrId).playbackCount->available(), 64);
    QTest::qWait(3500);
    EXPECT_EQ(rows()->rowCount(), 0) << "nothing of the stopped search is shown";
}

TEST_F(EventSearchPanel, StopEndsARunningSearch) {
    tick(false, true, false);
    setRange(local(20, 0), local(21, 0));
    click("btnSearch");
    ASSERT_TRUE(busy());
    // The stop button belongs to the progress dialog, a child of the panel, and is clicked while
    // the delayed answer is outstanding.
    QTest::mouseClick(panel->findChild<UiProcessDialog*>()->findChild<QPushButton*>("btnStop"), Qt::LeftButton);
    EXPECT_EQ(logic->ids(), (std::vector<int>{38, 39, 41}));
    EXPECT_FALSE(busy());
    EXPECT_TRUE(child<QPushButton>("btnSearch")->isEnabled());
}

// A second recorder with the same events, listed second.
class EventSearchPanelTwoRecorders : public EventSearchPanel {
protected:
    // Replaces the base SetUp, which would store a alone. The second emulator is checked first
    // because setUpWith deletes the event file both read.
    void SetUp() override {
        ASSERT_TRUE(emulatorB.started());
        b.port = emulatorB.port();
        ASSERT_NO_FATAL_FAILURE(setUpWith({&a, &b}));
    }

    // Gives the address of the request used by the search with that number, counted from 0, or
    // null if there were fewer. The addresses serve to tell requests apart. Each range in the test
    // below fits one window, so one click is one search.
    const void* requestOfSearch(size_t search) {
        const std::vector<RecordingEventSearch::Control> searches = controlsOf(IfEventSearch::kOptionSearch);
        return search < searches.size() ? searches[search].request : nullptr;
    }

    // The base class is built first, so the event file already exists when this emulator starts.
    RecorderEmulatorProcess emulatorB{withEvents(acceptingOptions(recordPath("b")), eventFile)};
};

// A recorder's library jobs of a search that ended or was stopped may still read and write its request until
// the recorder's services close: a search on another recorder must neither rewrite nor free it.
TEST_F(EventSearchPanelTwoRecorders, EachRecorderSearchedKeepsItsOwnRequestUntilItsServicesClose) {
    const size_t keptBefore = StoppedEventSearches::keptCount();
    // The number passed on is the recorder's place in the list, 0 or 1; the view port stays kPort
    // in both cases.
    const auto searchOnPort = [&](int port, const char* recorderName) {
        showCameraOnPort(port);
        click("btnSearch");
        ASSERT_TRUE(QTest::qWaitFor([&] { return rows()->rowCount() == 3 && !busy(); }, 30000));
        EXPECT_EQ(cell(0, 1), recorderName);
    };
    tick(true, true, true);
    setRange(local(12, 0), local(12, 23, 59, 59));
    ASSERT_NO_FATAL_FAILURE(searchOnPort(0, "DVR 1"));
    ASSERT_NO_FATAL_FAILURE(searchOnPort(1, "DVR 2"));
    EXPECT_NE(requestOfSearch(1), requestOfSearch(0));
    EXPECT_EQ(StoppedEventSearches::keptCount(), keptBefore + 1) << "the first recorder's request";

    // Back and forth: each recorder searches again with the request it kept, one request per recorder.
    ASSERT_NO_FATAL_FAILURE(searchOnPort(0, "DVR 1"));
    EXPECT_EQ(requestOfSearch(2), requestOfSearch(0));
    ASSERT_NO_FATAL_FAILURE(searchOnPort(1, "DVR 2"));
    EXPECT_EQ(requestOfSearch(3), requestOfSearch(1));
    // Searching again with a kept request does not take it off the count: both requests are
    // counted although the second recorder's was just used.
    EXPECT_EQ(StoppedEventSearches::keptCount(), keptBefore + 2);

    // A search stopped on the second recorder, its answer still to come, and back to the first.
    setRange(local(20, 0), local(21, 0));
    // The port still shows the second recorder, so this fifth search, number 4, runs there and is
    // stopped before its answer.
    click("btnSearch");
    ASSERT_TRUE(busy());
    QTest::mouseClick(panel->findChild<UiProcessDialog*>()->findChild<QPushButton*>("btnStop"), Qt::LeftButton);
    setRange(local(12, 0), local(12, 23, 59, 59));
    ASSERT_NO_FATAL_FAILURE(searchOnPort(0, "DVR 1"));
    // Four finished searches, the stopped one and the one just done. The last two ran on different
    // recorders and so must have used different requests.
    ASSERT_EQ(controlsOf(IfEventSearch::kOptionSearch).size(), 6U);
    EXPECT_NE(requestOfSearch(5), requestOfSearch(4)) << "the stopped search's request stays with its recorder";
    EXPECT_EQ(StoppedEventSearches::keptCount(), keptBefore + 2);

    // A kept request goes with its own recorder's services.
    manager->disconnectDevice(manager->getIndexByUUID(b.dvrId));
    ASSERT_TRUE(log.waitFor("deviceDisconnected", b.dvrId));
    EXPECT_EQ(StoppedEventSearches::keptCount(), keptBefore + 1);
}

} // namespace
} // namespace searchtest
