// The playback bar under the view page: its time-line rows follow the page's ports, its buttons drive the
// playback control and the control's state comes back to it.
#include "MainWindowFixture.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "LoadErrorTexts.h"
#include "ModalBoxAnswerer.h"
#include "QueuedSignalSpy.h"
#include "QtMessageCapture.h"
#include "StoredClientUser.h"
#include "WaitWithEvents.h"
#include "interface/preview_playback/ViewPortChannelTable.h"
#include "interface/setup/user/CmsUserStore.h"
#include "interface/shell/CurrentUser.h"
#include "preview_playback/UiPlaybackBar.h"
#include "preview_playback/UiProgressBar.h"
#include "preview_playback/UiViewPageWidget.h"
#include "render/IfPlaybackStreamingControl.h"

namespace mainwindowtest {
namespace {

using namespace std::chrono_literals;

// Drives a main window's playback bar and checks that the view page's ports decide the time-line
// rows, that buttons and scroll signals reach the playback control, and that its state returns to
// the bar. The fixture gives the ports records that carry their own numbers as camera ids, so the
// cameras read from the rows form a list of ports. A test lays out the page, calls
// setupProgressBar to build the rows from that layout, then acts through clicks, signals or direct
// calls. Effects of the play buttons are awaited while events run, not read straight after the
// click.
constexpr int kOnePort = 0;
constexpr int kFourPorts = 1;
constexpr int kNinePorts = 2;
constexpr int kSixteenPorts = 3;
// These are layout indexes, not port counts, and they do not follow size: thirteen ports is 5
// while sixteen is 3.
constexpr int kThirteenPorts = 5;

class PlaybackBarTest : public MainWindowFixture {
protected:
    void SetUp() override {
        makeWindow();
        setCurrentUser(CmsUserStore::builtInAdministratorName);
        numberPorts();
    }

    // Each port's record names the port as its camera, so that a row tells which port it stands for.
    void numberPorts() {
        std::vector<ViewPortChannelInfo> nodes(kViewPortCount);
        for (int port = 0; port < kViewPortCount; ++port) {
            nodes[port].NVR_CH_ID = port;
        }
        window->getViewPage()->setChannelTable(nodes.data(), kViewPortCount);
    }
    // Writes into the page's table only. The row keeps its old camera until updateProgressBar or
    // setupProgressBar takes the record over.
    void setPortCamera(int port, int camera) {
        (*window->getViewPage()->getChannelTable())[static_cast<std::size_t>(port)].NVR_CH_ID = camera;
    }
    // The leading false and 0 mean that no port is enlarged; start is the first port on the page.
    void showPage(int mode, int start) {
        window->getViewPage()->setLayoutState(false, 0, mode, start, ViewPagePlayback);
    }
    void enterPlayback() {
        QTest::mouseClick(child<QPushButton>("btnPlayback"), Qt::LeftButton);
        ASSERT_EQ(window->getCurrentMode(), 1);
    }
    // Cameras in row order, top row first, so a comparison checks the order as well as the set.
    std::vector<int> rowCameras() const {
        std::vector<int> cameras;
        for (const ProgressBarInfo& row : *timeLine()->progressBarInfoList()) {
            cameras.push_back(row.NVR_CH_ID);
        }
        return cameras;
    }
    // The rows whose segment handles are not hidden.
    std::vector<int> rowsWithHandles() const {
        std::vector<int> rows;
        // Handles are numbered in pairs, 0 and 1 for row 0, 14 and 15 for row 7, so half the index
        // is the row. The walk ends at the first null handle. Indexes rise, so comparing with the
        // last row stored is enough to list a row once when both its handles show.
        for (int index = 0; timeLine()->segmentHandle(index) != nullptr; ++index) {
            if (!timeLine()->segmentHandle(index)->isHidden() && (rows.empty() || rows.back() != index / 2)) {
                rows.push_back(index / 2);
            }
        }
        return rows;
    }
    // A double click's enlargement (or its return to the page) of the port.
    void toggleEnlarged(int port) {
        // The same call enlarges and restores, so a test must call it twice with one port to get
        // back to the page.
        window->getViewPage()->switchToSinglePortFullScreen(window->getViewPage()->getPort(port));
    }
    UiPlaybackBar* bar() const { return window->getPlaybackBar(); }
    UiProgressBar* timeLine() const { return bar()->progressBar(); }
    QPushButton* barButton(const char* name) const { return bar()->findChild<QPushButton*>(QString::fromLatin1(name)); }
};

// Both ends are included: 0 to 3 gives four ports. A last below first gives an empty list.
std::vector<int> portRange(int first, int last) {
    std::vector<int> ports;
    for (int port = first; port <= last; ++port) {
        ports.push_back(port);
    }
    return ports;
}

TEST_F(PlaybackBarTest, TheBarStandsUnderTheViewPageHiddenInLiveViewAndShownInPlayback) {
    ASSERT_NE(bar(), nullptr);
    EXPECT_TRUE(window->getScrollArea()->widget()->isAncestorOf(bar()));
    // isHidden reads the bar's own flag, so the result does not depend on whether the window
    // itself is on screen.
    EXPECT_TRUE(bar()->isHidden());

    enterPlayback();

    EXPECT_FALSE(bar()->isHidden());
}

TEST_F(PlaybackBarTest, TheRowsAreThePagesPortsFromItsStartWrappingOnlyInTheLargeModes) {
    // Thirteen ports from 30 run past the last port: 30 to 35 are six rows, and 0 to 6 add the
    // other seven. Sixteen ports from 30 do not wrap and leave just the six.
    std::vector<int> wrapped = portRange(30, 35);
    const std::vector<int> fromZero = portRange(0, 6);
    wrapped.insert(wrapped.end(), fromZero.begin(), fromZero.end());
    const struct {
        int mode;
        int start;
        std::vector<int> ports;
    } cases[] = {
        {kThirteenPorts, 30, wrapped},
        {kSixteenPorts, 30, portRange(30, 35)},
        {kFourPorts, 0, portRange(0, 3)},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << each.mode << ", start " << each.start);
        showPage(each.mode, each.start);

        // Must follow showPage, because the rows are taken from the layout the page has at this
        // moment.
        window->setupProgressBar();

        EXPECT_EQ(rowCameras(), each.ports);
    }
}

TEST_F(PlaybackBarTest, UpdatingTheSameChannelTwiceReplacesItsRowOnlyTheFirstTime) {
    showPage(kNinePorts, 0);
    enterPlayback();
    window->setupProgressBar();
    testsupport::QtMessageCapture debug;

    // The first update takes camera 14 into the row and remembers channel 4. The second finds the
    // same channel and returns early, so camera 24 stays in the table and never reaches the row.
    setPortCamera(4, 14);
    window->updateProgressBar(4);
    setPortCamera(4, 24);
    window->updateProgressBar(4);

    // The page starts at port 0, so row 4 is port 4.
    EXPECT_EQ(rowCameras().at(4), 14);
    EXPECT_TRUE(debug.messages().contains(QStringLiteral("lastProgressBarchannel == channel, return !")))
        << debug.messages().join(QLatin1Char('\n')).toStdString();
}

TEST_F(PlaybackBarTest, SwappingTwoPortsExchangesTheirRowsAndTheLastUpdatedChannelMovesWithThem) {
    showPage(kFourPorts, 0);
    enterPlayback();
    window->setupProgressBar();
    window->updateProgressBar(0);

    // Channel 0 was the last one updated. The swap turns the rows into 1, 0, 2, 3 and the
    // remembered channel into 1, so updating 1 next has to take the early return.
    window->switchProgressBar(0, 1);

    EXPECT_EQ(rowCameras(), (std::vector<int>{1, 0, 2, 3}));
    // Capturing starts after the first update and the swap, so the message can come from the
    // update of channel 1 alone.
    testsupport::QtMessageCapture debug;
    window->updateProgressBar(1);
    EXPECT_TRUE(debug.messages().contains(QStringLiteral("lastProgressBarchannel == channel, return !")))
        << "the last channel followed port 0 to 1";
}

TEST_F(PlaybackBarTest, TheButtonsDriveTheControlAndItsStateComesBackToTheBar) {
    enterPlayback();
    IfPlaybackStreamingControl* control = window->getPlaybackControl();
    // The spies have to be connected before the first click, or they would miss its signals.
    testsupport::QueuedSignalSpy forwardPlay(control, &IfPlaybackStreamingControl::forwardPlay);
    testsupport::QueuedSignalSpy pausePlay(control, &IfPlaybackStreamingControl::pausePlay);
    testsupport::QueuedSignalSpy speed(control, &IfPlaybackStreamingControl::updateSpeed);

    QTest::mouseClick(barButton("btnPlay"), Qt::LeftButton);
    // The pressed state and the signal are separate results, so the wait ends when both are there.
    // State 1 is playing, 0 is paused.
    ASSERT_TRUE(testsupport::waitWithEvents(
        [&] { return bar()->getPressedPlayButtons() == 1 && forwardPlay.size() > 0; }));
    // The wait accepts any number above zero; this rejects a click that starts playback twice.
    EXPECT_EQ(forwardPlay.size(), 1);

    QTest::mouseClick(barButton("btnFaster"), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return speed.size() == 1; }));
    // The first argument of the first emission: one step up from normal speed is 2.
    EXPECT_EQ(speed.at(0).at(0).toInt(), 2);

    QTest::mouseClick(barButton("btnPause"), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitWithEvents(
        [&] { return bar()->getPressedPlayButtons() == 0 && pausePlay.size() > 0; }));
}

TEST_F(PlaybackBarTest, DraggingTheTimeLineSeeksTheControlBetweenTheScrollsStartAndEnd) {
    enterPlayback();
    IfPlaybackStreamingControl* control = window->getPlaybackControl();
    const QDateTime target = control->getPlayTime().addSecs(-3600);

    // Stands in for a drag by emitting its signals in the order start, position, end.
    emit bar()->scrollStart();
    emit bar()->scrollProgressBar(target);
    emit bar()->scrollEnd(1);

    // The play clock goes on from there once the end of the scroll plays again.
    EXPECT_LE(std::abs(control->getPlayTime().secsTo(target)), 2);
}

TEST_F(PlaybackBarTest, TheSegmentHandlesSitOnTheRowOfTheEnlargedPort) {
    const struct {
        int mode;
        int port;
    } cases[] = {{kFourPorts, 2}, {kNinePorts, 7}};
    enterPlayback();
    // The window needs real geometry, since the scroll bar's value and the rows in view are
    // checked below.
    window->resize(1280, 720);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QTest::mouseClick(barButton("btnSegment"), Qt::LeftButton);
    for (const auto& each : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << each.mode << ", port " << each.port);
        // Starting at port 0 makes row index and port number equal, so the handles' row can be
        // compared with the port.
        showPage(each.mode, 0);
        window->setupProgressBar();
        EXPECT_EQ(rowsWithHandles(), std::vector<int>{0});

        toggleEnlarged(each.port);

        EXPECT_EQ(rowsWithHandles(), std::vector<int>{each.port});
        // The scroll value serves as the index of the top row. A row is in view when it is not
        // below that value and is less than the value plus kVisibleRows.
        const int firstShown = timeLine()->rowTable()->verticalScrollBar()->value();
        EXPECT_LE(firstShown, each.port);
        EXPECT_GT(firstShown + UiProgressBar::kVisibleRows, each.port) << "the row is in view";
        toggleEnlarged(each.port);
        // Back on the page the handles belong to the top row in view, which need not be row 0
        // after the scrolling.
        EXPECT_EQ(rowsWithHandles(), std::vector<int>{timeLine()->rowTable()->verticalScrollBar()->value()});
    }
}

// While playback runs the time axis moves under the handles; handles dragged together still mark one instant,
// which the window refuses as a clip.
TEST_F(PlaybackBarTest, HandlesDraggedTogetherWhilePlayingAskForALongerSegment) {
    // The message compared at the end is the English text, so the translations are loaded first.
    loadErrorTexts(ENGLISH_TRANSLATION_FILE);
    enterPlayback();
    showPage(kOnePort, 0);
    ViewPortChannelInfo& node = (*window->getViewPage()->getChannelTable())[0];
    // The record is completed before setupProgressBar, so that the row is built for an enabled,
    // connected camera.
    node.nvrUuid = QUuid::createUuid();
    node.cameraEnable = 1;
    node.connetOrDisplayMode = ViewPortChannelInfo::kConnect;
    window->setupProgressBar();
    window->resize(1280, 720);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QTest::mouseClick(barButton("btnSegment"), Qt::LeftButton);
    QLabel* left = timeLine()->segmentHandle(0);
    QLabel* right = timeLine()->segmentHandle(1);
    const QDateTime start = bar()->getCurrentDateTime();
    for (int second = 1; second <= 90; ++second) {
        // Ninety ticks at 1.3, 2.3 and so on up to 90.3 seconds after the start; events run after
        // each so that its effects are in place before the next.
        bar()->onUpdateDateTime(start.addMSecs(second * 1000 + 300));
        QCoreApplication::processEvents();
    }

    QWidget* rows = timeLine()->rowTable()->viewport();
    const QPoint grip = left->mapTo(rows, left->rect().center());
    // Moves the left handle to 10 pixels before the right one. With the handles at 100 and 300 the
    // shift is 190, which puts the left one at 290.
    const QPoint touching = grip + QPoint(right->x() - 10 - left->x(), 0);
    // The mouse events go to the table's viewport, so both points are in its coordinates, not the
    // handle's.
    QTest::mousePress(rows, Qt::LeftButton, {}, grip);
    QTest::mouseMove(rows, touching);
    QTest::mouseRelease(rows, Qt::LeftButton, {}, touching);
    ASSERT_EQ(left->x() + 10, right->x()) << "the left handle stops at the right one";
    // Has to exist before the click, because a modal box holds up the click until it is answered.
    ModalBoxAnswerer answerer;
    QTest::mouseClick(barButton("btnOutput"), Qt::LeftButton);

    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes().at(0).text, QStringLiteral("Video segment duration must be longer than 1 second !!!"));
}

} // namespace
} // namespace mainwindowtest
