// Visual search in the main window: the refusals, the page of thumbnails in place of the page frame, the level
// moves over it, and the way back to the playback page, whose wall then gets the renderer and pictures again.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "FourLiveCamerasFixture.h"
#include "LoadErrorTexts.h"
#include "MainWindowFixture.h"
#include "ModalBoxAnswerer.h"
#include "WaitWithEvents.h"
#include "interface/setup/user/CmsUserStore.h"
#include "interface/shell/CurrentUser.h"
#include "preview_playback/UiNewPageTab.h"
#include "preview_playback/UiPlaybackBar.h"
#include "preview_playback/UiViewItemWidget.h"
#include "render/D3DRender.h"
#include "render/IfPlaybackStreamingControl.h"
#include "preview_playback/UiViewPageWidget.h"
#include "search/UiVisualSearch.h"
#include "widgets/UiBaseWidget.h"
#include "widgets/UiTitleWidget.h"

namespace mainwindowtest {
namespace {

using namespace std::chrono_literals;

// Emulator camera 1 shows on port 1.
constexpr int kPort = 1;
// Set beside kConnect in connetOrDisplayMode, so the port still counts as connected and is refused
// for the missing right alone.
constexpr int kHiddenChannelBit = 0x8000;
// The title of a thumbnail that has no time slice.
const QString kEmpty = QStringLiteral("-----");

// Null when there is no search page, so the tests also use it to ask whether the search is open.
UiViewPageWidget* thumbnailsOf(MainWindow& window) {
    auto* page = window.findChild<UiBaseWidget*>(QStringLiteral("visualSearchPage"));
    return page != nullptr ? qobject_cast<UiViewPageWidget*>(page->getContentWidget()) : nullptr;
}

class VisualSearchRefusals : public MainWindowFixture {
protected:
    void SetUp() override {
        // The cases compare the full English wording, so the texts have to be loaded before a
        // warning is raised.
        loadErrorTexts(ENGLISH_TRANSLATION_FILE);
        makeWindow();
        setCurrentUser(CmsUserStore::builtInAdministratorName);
        window->openVisualSearch();
    }
};

TEST_F(VisualSearchRefusals, EachRefusalIsAWarningAndTheSearchPageStaysClosed) {
    // Each case spoils one thing and leaves the rest valid: the selection, then the recorder
    // index, then the right to the channel.
    const struct {
        const char* what;
        bool selected;
        int recorderIndex;
        int displayMode;
        QString text;
    } cases[] = {
        // First: the page's selection stays once made.
        {"no selected port", false, 0, ViewPortChannelInfo::kConnect,
         QStringLiteral("Please select your target channel first !!!")},
        {"no recorder", true, -1, ViewPortChannelInfo::kConnect,
         QStringLiteral("No data recorded in this channel, please set again !!!")},
        {"a channel the user may not see", true, 0, ViewPortChannelInfo::kConnect | kHiddenChannelBit,
         QStringLiteral("Sorry !!! You are not authorized to see this channel !!")},
    };
    UiViewPageWidget* page = window->getViewPage();
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        // A whole new table for each case, so nothing of the case before stays on the page.
        std::vector<ViewPortChannelInfo> nodes(kViewPortCount);
        nodes[kPort].NVR_ID = each.recorderIndex;
        nodes[kPort].NVR_CH_ID = 1;
        nodes[kPort].nvrUuid = QUuid::createUuid();
        nodes[kPort].connetOrDisplayMode = each.displayMode;
        page->setChannelTable(nodes.data(), kViewPortCount);
        if (each.selected) {
            // Selected only after the table is set, so the selection falls on the port with this
            // case's camera.
            page->onViewPortSelected(page->getPort(kPort));
        }
        // The spy and the answerer are made anew in each round, so their counts belong to this
        // case alone.
        QSignalSpy started(window.get(), &MainWindow::startVisaulSearch);
        ModalBoxAnswerer answerer;

        window->goVisualSearch(QDateTime::currentDateTime());

        ASSERT_EQ(answerer.boxes().size(), 1);
        EXPECT_EQ(answerer.boxes()[0].title, QStringLiteral("Warning"));
        EXPECT_EQ(answerer.boxes()[0].text, each.text);
        EXPECT_EQ(thumbnailsOf(*window), nullptr);
        EXPECT_FALSE(window->getPageFrame()->isHidden());
        EXPECT_EQ(started.count(), 0);
        EXPECT_NE(window->getD3DRender(), nullptr) << "the renderer stays on the wall";
    }
}

// In playback with the emulator's cameras on the page, port 1 (camera 1) selected and the visual-search window
// open; the search starts from today's midnight.
class VisualSearchOverEmulator : public FourLiveCamerasFixture {
protected:
    void SetUp() override {
        FourLiveCamerasFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only; without this check
        // the setup would go on with a half-made window.
        if (HasFatalFailure()) {
            return;
        }
        QTest::mouseClick(child<QPushButton>("btnPlayback"), Qt::LeftButton);
        ASSERT_EQ(window->getCurrentMode(), 1);
        page()->setChannelTable(nodes.data(), static_cast<int>(nodes.size()));
        // goVisualSearch refuses to start without a selected port, and the choice made here serves
        // all the searches of a test.
        page()->onViewPortSelected(page()->getPort(kPort));
        window->openVisualSearch();
        ASSERT_NE(panel(), nullptr);
        // Titles are compared as text, so the expected times must be written in the window's own
        // format.
        format = window->getDateTimeFormat();
    }

    // page() is the wall of cameras and thumbnails() the search page's widget of the same type.
    // Both are looked up at each call, because the search page comes and goes during a test.
    UiViewPageWidget* page() const { return window->getViewPage(); }
    UiVisualSearch* panel() const { return window->findChild<UiVisualSearch*>(); }
    UiViewPageWidget* thumbnails() const { return thumbnailsOf(*window); }
    UiBaseWidget* searchPage() const { return child<UiBaseWidget>("visualSearchPage"); }
    QStringList titles() const {
        QStringList all;
        for (int port = 0; port < thumbnails()->getPortCount(); ++port) {
            all << thumbnails()->getPortTitle(port);
        }
        return all;
    }
    // Selecting a thumbnail, then going one level down.
    void drillInto(int thumbnail) {
        // visualSearchNextPage works on the selected thumbnail, so the selection has to come
        // first.
        thumbnails()->onVisualViewPortSelected(thumbnails()->getPort(thumbnail));
        window->visualSearchNextPage();
    }

    const QDateTime start{QDate::currentDate(), QTime(0, 0)};
    QString format;
};

TEST_F(VisualSearchOverEmulator, TheSearchShowsSixteenDaysOfThumbnailsInPlaceOfThePageFrame) {
    QSignalSpy started(window.get(), &MainWindow::startVisaulSearch);

    window->goVisualSearch(start);

    ASSERT_NE(thumbnails(), nullptr);
    EXPECT_FALSE(searchPage()->isHidden());
    EXPECT_TRUE(window->getPageFrame()->isHidden());
    EXPECT_TRUE(window->getPlaybackBar()->isHidden());
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(searchPage()->getTitleWidget()->getTitle(), start.toString(format));
    EXPECT_EQ(panel()->getCurrentLevel(), 0);
    ASSERT_EQ(thumbnails()->getPortCount(), 16);
    for (int port = 0; port < 16; ++port) {
        // The last thumbnail is the start day and the others count back from it: port 15 is the
        // start, port 3 is 12 days earlier and port 0 is 15 days earlier.
        EXPECT_EQ(thumbnails()->getPortTitle(port), start.addDays(port - 15).toString(format)) << "port " << port;
        EXPECT_TRUE(thumbnails()->getPort(port)->isEnabled()) << "port " << port;
    }
    ASSERT_NE(window->getD3DRender(), nullptr);
    EXPECT_TRUE(window->getD3DRender()->keepsWholePictures()) << "found pictures stand still";
}

TEST_F(VisualSearchOverEmulator, LevelsGoDownByTheSelectedThumbnailAndStopAtBothEnds) {
    window->goVisualSearch(start);
    const QStringList days = titles();

    // Tried at the top level, where the call has to leave both the level and the titles alone.
    window->visualSearchPrePage();

    EXPECT_EQ(panel()->getCurrentLevel(), 0) << "no level above the days";
    EXPECT_EQ(titles(), days);

    // Thumbnail 3 stands for 3 - 15 = -12 days.
    const QDateTime day = start.addDays(-12);
    drillInto(3);

    ASSERT_EQ(panel()->getCurrentLevel(), 1);
    EXPECT_EQ(searchPage()->getTitleWidget()->getTitle(), day.toString(format));
    // Twelve slices of 7200 seconds fill the day, the last starting at 22:00, so ports 12 to 15
    // are left over.
    for (int port = 0; port < 12; ++port) {
        EXPECT_EQ(thumbnails()->getPortTitle(port), day.addSecs(7200 * port).toString(format)) << "port " << port;
    }
    for (int port = 12; port < thumbnails()->getPortCount(); ++port) {
        EXPECT_EQ(thumbnails()->getPortTitle(port), kEmpty) << "port " << port;
        EXPECT_FALSE(thumbnails()->getPort(port)->isEnabled()) << "port " << port;
    }

    drillInto(12);
    EXPECT_EQ(panel()->getCurrentLevel(), 1) << "an empty thumbnail leads nowhere";
    // Thumbnail 1 is the slice from 02:00, and thumbnail 0 of the next level starts at the same
    // time. This leads through level 2 to level 3.
    drillInto(1);
    drillInto(0);
    ASSERT_EQ(panel()->getCurrentLevel(), 3);
    const QStringList seconds = titles();
    drillInto(2);

    EXPECT_EQ(panel()->getCurrentLevel(), 3) << "no level below the seconds";
    EXPECT_EQ(titles(), seconds);

    window->visualSearchPrePage();

    EXPECT_EQ(panel()->getCurrentLevel(), 2);
    // Level 2 comes back for the same slice: its first thumbnail is again 02:00, 7200 seconds into
    // the day.
    EXPECT_EQ(thumbnails()->getPortTitle(0), day.addSecs(7200).toString(format));
}

// Sixteen and a half days recorded, so that every thumbnail of every level finds its picture; a listing names
// only the seconds a thumbnail needs.
// The pictures reach the playback callback the playback page registered with the recorder when it opened the
// camera's stream.
class VisualSearchOverRecordedDays : public VisualSearchOverEmulator {
protected:
    std::vector<std::string> emulatorOptions() const override {
        // 1425600 seconds are 16.5 days. The earliest thumbnail is midnight 15 days ago, less than
        // 16 days back at any hour, so half a day is to spare.
        return {"--recording-start", "now-1425600", "--gops-per-list", "30"};
    }

    void SetUp() override {
        VisualSearchOverEmulator::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // Without an open stream no picture could reach a cell, and the waits in the test would
        // run out with a less clear message.
        ASSERT_TRUE(testsupport::waitWithEvents(
            [&] { return emulator->stateValue("media-connections-" + std::to_string(kPort)) > 0; }, 20s))
            << "the playback page does not play the camera";
    }

    QSize drawSize(int cell) const { return window->getD3DRender()->cellDrawSize(cell); }
    // A cell's content is told by its size alone, so this works only while the camera's pictures
    // differ in size from the no-data image.
    bool showsNoData(int cell) const { return drawSize(cell) == noData; }
    // An empty size means nothing has been drawn yet, which counts as neither a picture nor no
    // data.
    bool showsPicture(int cell) const { return !drawSize(cell).isEmpty() && !showsNoData(cell); }
    // The cells' snapshots come one after the other.
    bool waitForPictures(int first, int last) const {
        return waitForCells(first, last, &VisualSearchOverRecordedDays::showsPicture, 60s);
    }
    bool waitForNoData(int first, int last) const {
        return waitForCells(first, last, &VisualSearchOverRecordedDays::showsNoData, 20s);
    }
    bool waitForCells(int first, int last, bool (VisualSearchOverRecordedDays::*shows)(int) const,
                      std::chrono::seconds patience) const {
        return testsupport::waitWithEvents(
            [&] {
                // The last cell is included, and the whole range has to match in the same round;
                // one cell that does not match sends the wait round again.
                for (int cell = first; cell <= last; ++cell) {
                    if (!(this->*shows)(cell)) {
                        return false;
                    }
                }
                return true;
            },
            patience);
    }

    // The path is relative, so it depends on the working directory. An image that fails to load
    // has an empty size.
    const QSize noData = QImage(QStringLiteral("images/ViewItem/nodata.png")).size();
};

// 16 days, 12 two-hour slices, 15 eight-minute slices, 16 thirty-second slices: a cell without a slice shows
// the no-data image, never the picture the level before left in it, going down and coming back up.
TEST_F(VisualSearchOverRecordedDays, CellsWithoutASliceShowNoDataAtEveryLevel) {
    // With an empty noData size, a cell that has drawn nothing would pass as showing no data.
    ASSERT_FALSE(noData.isEmpty());
    window->goVisualSearch(start);
    // An ASSERT, because the next level's check means something only if cells 12 to 15 held day
    // pictures before.
    ASSERT_TRUE(waitForPictures(0, 15)) << "the days";

    drillInto(3);
    ASSERT_EQ(panel()->getCurrentLevel(), 1);
    EXPECT_TRUE(waitForPictures(0, 11)) << "the two-hour slices";
    EXPECT_TRUE(waitForNoData(12, 15)) << "the cells after the two-hour slices keep the days";

    // The two-hour slice splits into 15 parts of eight minutes, which leaves cell 15 without one.
    drillInto(1);
    ASSERT_EQ(panel()->getCurrentLevel(), 2);
    EXPECT_TRUE(waitForPictures(0, 14)) << "the eight-minute slices";
    EXPECT_TRUE(waitForNoData(15, 15));

    // Eight minutes are 16 times thirty seconds, so this level fills all the cells, the last one
    // included.
    drillInto(0);
    ASSERT_EQ(panel()->getCurrentLevel(), 3);
    ASSERT_TRUE(waitForPictures(0, 15)) << "the thirty-second slices";

    // Going up, cell 15 holds a thirty-second picture that the eight-minute level has to replace
    // with the no-data image.
    window->visualSearchPrePage();
    ASSERT_EQ(panel()->getCurrentLevel(), 2);
    EXPECT_TRUE(waitForPictures(0, 14));
    EXPECT_TRUE(waitForNoData(15, 15)) << "the last cell keeps its thirty seconds";

    window->visualSearchPrePage();
    ASSERT_EQ(panel()->getCurrentLevel(), 1);
    EXPECT_TRUE(waitForPictures(0, 11));
    EXPECT_TRUE(waitForNoData(12, 15)) << "the cells after the two-hour slices keep the eight minutes";
}

TEST_F(VisualSearchOverEmulator, PlayingAThumbnailShowsThePortAloneFromTheThumbnailsTime) {
    window->goVisualSearch(start);
    const QDateTime yesterday = start.addDays(-1);
    // Thumbnail 14 stands for 14 - 15 = -1 day, which is yesterday.
    thumbnails()->onVisualViewPortSelected(thumbnails()->getPort(14));
    // A QPointer turns null when its widget is destroyed, so the check below tells a deleted page
    // from one that is only hidden.
    QPointer<UiBaseWidget> shown = searchPage();

    window->visualSearchCallPlay();

    EXPECT_TRUE(shown.isNull());
    EXPECT_FALSE(window->getPageFrame()->isHidden());
    // Division mode 0 is the layout with a single port.
    EXPECT_EQ(page()->getDivisionMode(), 0);
    EXPECT_EQ(page()->getSingleChannel(), kPort);
    EXPECT_TRUE(page()->isPortVisible(kPort));
    EXPECT_FALSE(page()->isPortVisible(0));
    // The play time need not match to the second; five seconds either way are allowed.
    EXPECT_LE(std::abs(window->getPlaybackControl()->getPlayTime().secsTo(yesterday)), 5);
}

TEST_F(VisualSearchOverEmulator, PlayingAnEmptyThumbnailOnlyGoesBackToTheBarsTime) {
    window->goVisualSearch(start);
    thumbnails()->onVisualViewPortSelected(thumbnails()->getPort(3));
    window->visualSearchNextPage();
    ASSERT_EQ(panel()->getCurrentLevel(), 1);
    // The day fills thumbnails 0 to 11, so number 13 has no time to play from.
    thumbnails()->onVisualViewPortSelected(thumbnails()->getPort(13));
    const int division = page()->getDivisionMode();

    window->visualSearchCallPlay();

    EXPECT_EQ(thumbnails(), nullptr);
    EXPECT_EQ(page()->getDivisionMode(), division) << "no port was picked to play";
    EXPECT_TRUE(page()->isPortVisible(0));
    // With no thumbnail time to go by, playback has to stand where the playback bar does.
    EXPECT_LE(std::abs(window->getPlaybackControl()->getPlayTime().secsTo(
                  window->getPlaybackBar()->getCurrentDateTime())),
              5);
}

TEST_F(VisualSearchOverEmulator, LeavingBringsBackThePlaybackPageAndItsWallDrawsAgain) {
    const struct {
        const char* way;
        void (*leave)(MainWindow&);
    } ways[] = {
        {"the title frame's close button", [](MainWindow& w) { w.visualSearchRestoreToPlayback(); }},
        {"the Escape key", [](MainWindow& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
    };
    for (const auto& each : ways) {
        SCOPED_TRACE(each.way);
        // The first way out closes the visual-search window that SetUp opened, so the second round
        // has to open it again.
        if (panel() == nullptr) {
            window->openVisualSearch();
        }
        window->goVisualSearch(start);
        QPointer<UiBaseWidget> shown = searchPage();
        ASSERT_FALSE(shown.isNull());
        // Made after the search has started, so only signals sent from here on, by the leaving,
        // are counted.
        QSignalSpy finished(window.get(), &MainWindow::finishVisaulSearch);

        each.leave(*window);

        EXPECT_TRUE(shown.isNull());
        EXPECT_EQ(panel(), nullptr) << "the visual-search window closes with the page";
        EXPECT_FALSE(window->getPageFrame()->isHidden());
        EXPECT_FALSE(window->getPlaybackBar()->isHidden());
        EXPECT_GE(finished.count(), 1);
        EXPECT_NE(window->getD3DRender(), nullptr);
    }

    QTest::mouseClick(child<QPushButton>("btnPreview"), Qt::LeftButton);
    // Taken after the click, so a picture drawn before the return to live view does not count.
    const qint64 back = QDateTime::currentMSecsSinceEpoch();
    EXPECT_TRUE(testsupport::waitWithEvents([&] { return window->getPortRedrawTime(kPort) > back; }, 20s))
        << "the wall gets no pictures";
}

} // namespace
} // namespace mainwindowtest
