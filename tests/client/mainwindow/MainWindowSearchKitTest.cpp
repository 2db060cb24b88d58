// The tool kit of the playback page: the search menu opens the intelligent-search and event-search panels in
// one shared tool window, one panel deleting the other; the kit floats at each panel's size; a picked result
// plays its port on the page, after asking when the port now shows another camera. Against the recorder
// emulator through the real SDK, whose event search answers one day three seconds late.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "FourLiveCamerasFixture.h"
#include "ModalBoxAnswerer.h"
#include "QueuedSignalSpy.h"
#include "WaitWithEvents.h"
#include "interface/search/PlaybackCallbackTarget.h"
#include "preview_playback/UiViewItemWidget.h"
#include "preview_playback/UiViewOutputWidget.h"
#include "render/IfPlaybackStreamingControl.h"
#include "search/UiEventSearch.h"
#include "search/UiIntelligentSearch.h"
#include "search/UiIntelligentSearchItem.h"
#include "search/UiVisualSearch.h"
#include "widgets/PlaybackToolBar.h"
#include "widgets/UiProcessDialog.h"
#include "widgets/UiTitleBarButton.h"
#include "widgets/UiTitleWidget.h"
#include "widgets/UiToolMenu.h"

namespace mainwindowtest {
namespace {

using namespace std::chrono_literals;

// These are division modes as updateDisplay takes them and getDivisionMode returns them, not
// counts of ports. A port shown alone reads back as mode 0.
constexpr int kFourPorts = 1;
constexpr int kNinePorts = 2;
// Zero-based. Port 1 leaves room inside the first four ports for a second port to focus (kPort + 1
// = 2) and for a channel that does not match (kPort + 2 = 3).
constexpr int kPort = 1;
// 20 March 2024 as the recorder's wall-clock seconds; its event listing is answered three seconds late.
constexpr long long kMarch20 = 1710892800;
// In seconds, so the late listing runs from 1710892800 to 1710979200.
constexpr long long kDay = 86400;

// Builds the emulator's delay rule as request path, equals sign, milliseconds:
// /Quor/PB/list/LINUX-1710892800-0/LINUX-1710979200-0/1.0.m3u8=3000. The search in the last test
// has to cover exactly this day and port to get the late answer.
std::string delayedListing() {
    return "/Quor/PB/list/LINUX-" + std::to_string(kMarch20) + "-0/LINUX-" + std::to_string(kMarch20 + kDay) +
           "-0/" + std::to_string(kPort) + ".0.m3u8=3000";
}

// Starts each test on the playback page in four-port mode, with the cameras assigned to the ports
// and port kPort focused. The tool kit does not exist yet at that point; the first panel opened
// creates it.
class SearchKitTest : public FourLiveCamerasFixture {
protected:
    std::vector<std::string> emulatorOptions() const override {
        return {"--missing-empty-days", "--delay", delayedListing()};
    }

    void SetUp() override {
        FourLiveCamerasFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the lines below would run on a fixture that is half set up.
        if (HasFatalFailure()) {
            return;
        }
        window->on_btnPlayback_clicked();
        ASSERT_EQ(window->getCurrentMode(), 1);
        // Ties the ports to the recorder's channels. The tests rely on port 1 holding channel 1,
        // which decides whether a result matches its port or the question is asked.
        page()->setChannelTable(nodes.data(), static_cast<int>(nodes.size()));
        // The four-port mode again would move on to ports 4 to 7.
        window->updateDisplay(kNinePorts);
        window->updateDisplay(kFourPorts);
        ASSERT_EQ(page()->getStartChannel(), 0);
        // The focused port is the one that the intelligent search puts into rectangle mode.
        page()->onViewPortSelected(page()->getPort(kPort));
    }

    UiViewPageWidget* page() const { return window->getViewPage(); }
    UiSplitterToolWidget* toolKit() const { return window->getToolKitWindow(); }
    // Gives the kit's content only if it is of the asked type. Null therefore means either that no
    // kit exists yet or that the other panel is in it, so a non-null result also proves which
    // panel is shown.
    template <typename Panel>
    Panel* panel() const {
        return toolKit() != nullptr ? qobject_cast<Panel*>(toolKit()->getFloatContentWidget()) : nullptr;
    }
    IfPlaybackStreamingControl* control() const { return window->getPlaybackControl(); }
    QVBoxLayout* playbackColumn() const { return window->getPlaybackPageLayout(); }
};

TEST_F(SearchKitTest, TheSearchMenuListsTheThreeSearchesAndIntelligentSearchOpensItsPanelInTheKit) {
    PlaybackToolBar* bar = window->getPlaybackToolBar();
    QStringList texts;
    for (QAction* action : bar->getSearchMenu()->actions()) {
        texts << action->toolTip();
    }
    EXPECT_EQ(texts, (QStringList{"Event Search", "Visual Search", "Intelligent Search"}));
    // The kit is created on demand, so before the first search it is null rather than hidden.
    EXPECT_EQ(toolKit(), nullptr);

    bar->getIntelligentSearchAction()->trigger();

    ASSERT_NE(panel<UiIntelligentSearch>(), nullptr);
    EXPECT_FALSE(toolKit()->isHidden());
    // The layout's last item, at count() - 1, is the filler, so the kit belongs one place before
    // it.
    EXPECT_EQ(playbackColumn()->indexOf(toolKit()), playbackColumn()->count() - 2) << "just before the filler";

    bar->getEventSearchAction()->trigger();

    EXPECT_NE(panel<UiEventSearch>(), nullptr);
}

TEST_F(SearchKitTest, VisualSearchClosesTheKitAndAKitPanelDeletesTheVisualSearchWindow) {
    PlaybackToolBar* bar = window->getPlaybackToolBar();
    bar->getEventSearchAction()->trigger();
    ASSERT_FALSE(toolKit()->isHidden());

    bar->getVisualSearchAction()->trigger();

    // The visual search is a child of the main window and not content of the kit, so it is looked
    // up there. The QPointer turns null when the window is deleted, which the end of the test
    // reads.
    QPointer<UiVisualSearch> visualSearch = window->findChild<UiVisualSearch*>();
    ASSERT_FALSE(visualSearch.isNull());
    // The kit is only hidden here and still exists; the next panel shows it again.
    EXPECT_TRUE(toolKit()->isHidden());

    bar->getIntelligentSearchAction()->trigger();

    // No events are processed between the trigger and this check, so the window must be gone by
    // the time the trigger returns.
    EXPECT_TRUE(visualSearch.isNull());
    EXPECT_NE(panel<UiIntelligentSearch>(), nullptr);
    EXPECT_FALSE(toolKit()->isHidden());
}

TEST_F(SearchKitTest, OpeningOnePanelDeletesTheOtherBothWays) {
    window->openEventSearch();
    QPointer<UiEventSearch> eventSearch = panel<UiEventSearch>();
    ASSERT_FALSE(eventSearch.isNull());
    // Kept to compare later: switching panels must exchange the content and leave the kit itself
    // in place.
    UiSplitterToolWidget* kit = toolKit();

    window->openIntelligentSearch();

    EXPECT_TRUE(eventSearch.isNull());
    QPointer<UiIntelligentSearch> intelligentSearch = panel<UiIntelligentSearch>();
    ASSERT_FALSE(intelligentSearch.isNull());
    EXPECT_EQ(toolKit(), kit) << "one kit serves both panels";

    // Opening the panel that is already shown must not rebuild it. A new instance would have
    // cleared this QPointer even though panel() still found one.
    window->openIntelligentSearch();
    EXPECT_FALSE(intelligentSearch.isNull()) << "the panel shown is kept";

    window->openEventSearch();

    EXPECT_TRUE(intelligentSearch.isNull());
    EXPECT_NE(panel<UiEventSearch>(), nullptr);
    EXPECT_EQ(toolKit(), kit);
}

TEST_F(SearchKitTest, TheKitFloatsAtEachPanelsSizeAndOnlyMoves) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    window->openIntelligentSearch();

    toolKit()->floattingWindow();

    QPointer<UiSplitterToolWidget> floating = toolKit()->getFloatWindow();
    ASSERT_FALSE(floating.isNull());
    EXPECT_EQ(floating->size(), QSize(650, 690));
    // QRect::center rounds down for even sizes: a width of 650 gives x + 324. One pixel of
    // difference on each axis is therefore allowed, 2 in the sum.
    EXPECT_LE((floating->geometry().center() - screen.center()).manhattanLength(), 2) << "centred";
    EXPECT_TRUE(floating->isMovable());
    EXPECT_FALSE(floating->isResizable());
    EXPECT_NE(qobject_cast<UiIntelligentSearch*>(floating->getContentWidget()), nullptr);

    // The kit is still floating when the other panel is asked for, so this covers docking back and
    // exchanging the content in one step.
    window->openEventSearch();

    EXPECT_FALSE(toolKit()->isFloating()) << "the kit docks back for the new panel";
    EXPECT_EQ(toolKit()->getFloatWindow(), nullptr);
    // The kit has already let go of the floating window, but the window itself is deleted only
    // once events run, hence the wait.
    EXPECT_TRUE(testsupport::waitWithEvents([&] { return floating.isNull(); }));
    // Floating again must use the new panel's size, 780 by 708, and not keep the 650 by 690 of the
    // first.
    toolKit()->floattingWindow();
    floating = toolKit()->getFloatWindow();
    ASSERT_FALSE(floating.isNull());
    EXPECT_EQ(floating->size(), QSize(780, 708));
    EXPECT_TRUE(floating->isMovable());
    EXPECT_FALSE(floating->isResizable());
    EXPECT_NE(qobject_cast<UiEventSearch*>(floating->getContentWidget()), nullptr);
}

// The operator's double click on the port's picture, to whichever widget lies on top of it.
void doubleClickPicture(UiViewPageWidget& page, int port) {
    QWidget* output = page.getPort(port)->getOutputWidget();
    // childAt returns the visible child at the centre, or null when nothing covers the output
    // widget. A rectangle overlay left behind would be found here and take the double click, so
    // the page would not change its view.
    QWidget* top = output->childAt(output->rect().center());
    QTest::mouseDClick(top != nullptr ? top : output, Qt::LeftButton);
}

// The panel outlives its closed window; its port leaves rectangle mode (the overlay that takes the double
// click goes), also when the operator focuses another port meanwhile, and opening the panel again brings the
// mode back on the focused port.
TEST_F(SearchKitTest, ClosingTheIntelligentSearchWindowFloatingOrDockedEndsRectangleMode) {
    // The lambdas refer to the fixture, so each round closes whatever kit is current at that
    // moment.
    const struct {
        const char* way;
        std::function<void()> close;
    } ways[] = {
        {"the floating window's close button",
         [&] {
             toolKit()->floattingWindow();
             // An ASSERT inside a lambda leaves only the lambda. If no floating window appears,
             // the test goes on to the check that the kit is hidden and stops there.
             ASSERT_NE(toolKit()->getFloatWindow(), nullptr);
             QTest::mouseClick(toolKit()->getFloatWindow()->getTitleWidget()->closeButton(), Qt::LeftButton);
         }},
        {"the docked window closed by the visual search",
         [&] { window->getPlaybackToolBar()->getVisualSearchAction()->trigger(); }},
    };
    const auto inRectangleMode = [&](int port) {
        return page()->getPort(port)->getOutputWidget()->isSearchRectMode();
    };
    for (const auto& each : ways) {
        SCOPED_TRACE(each.way);
        // The first round ends with port kPort + 1 focused, so the focus is put back before the
        // panel opens again.
        page()->onViewPortSelected(page()->getPort(kPort));
        window->openIntelligentSearch();
        ASSERT_TRUE(inRectangleMode(kPort));

        each.close();

        ASSERT_TRUE(toolKit()->isHidden());
        // The mode may end only after the close call has returned, so events are processed for up
        // to five seconds.
        EXPECT_TRUE(testsupport::waitWithEvents([&] { return !inRectangleMode(kPort); }, 5s));
        doubleClickPicture(*page(), kPort);
        EXPECT_TRUE(page()->isSingleMode()) << "the double click does not enlarge the port";
        doubleClickPicture(*page(), kPort);
        EXPECT_FALSE(page()->isSingleMode()) << "the double click does not go back to four ports";
        QTest::mouseClick(page()->getPort(kPort + 1)->getOutputWidget(), Qt::LeftButton);
        // Lets a queued reaction to the focus change run first; otherwise the check below could
        // pass merely because nothing had happened yet.
        QCoreApplication::processEvents();
        EXPECT_FALSE(inRectangleMode(kPort + 1)) << "a port focused while the panel is closed";

        window->openIntelligentSearch();

        // The mode follows the focus at the moment of opening: port 2, clicked while the panel was
        // closed, and not port 1, where the mode was before.
        EXPECT_TRUE(inRectangleMode(kPort + 1));
    }
}

TEST_F(SearchKitTest, AMotionResultForAPortNowShowingAnotherCameraAsksAndCancelChangesNothing) {
    window->openIntelligentSearch();
    const QDateTime clockBefore = control()->getPlayTime();
    testsupport::QueuedSignalSpy forwardPlay(control(), &IfPlaybackStreamingControl::forwardPlay);
    UiIntelligentSearchItem result;
    // The hit belongs to channel 3 but was found on port 1, which now shows channel 1. This
    // difference brings up the question.
    result.setResultSource(recorder.dvrId, kPort + 2, kPort);
    // Five minutes away from the clock, so a seek made by mistake would show clearly against the
    // tolerance of two seconds below.
    result.setFindTime(clockBefore.addSecs(-300));
    // Must exist before the signal is emitted: the box is modal and holds up the emit until it is
    // answered.
    ModalBoxAnswerer answerer(QMessageBox::Cancel);

    emit panel<UiIntelligentSearch>()->playbackIntelligentSearch(&result);

    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes()[0].title, QStringLiteral("Question"));
    EXPECT_EQ(answerer.boxes()[0].text, QStringLiteral("channel information not match!"));
    // A play start may come late, so its absence means something only after some time with events
    // running.
    QTest::qWait(500);
    EXPECT_EQ(page()->getDivisionMode(), kFourPorts);
    EXPECT_EQ(page()->getStartChannel(), 0);
    EXPECT_EQ(forwardPlay.size(), 0);
    EXPECT_LE(std::abs(control()->getPlayTime().secsTo(clockBefore)), 2);
}

TEST_F(SearchKitTest, AMotionResultAnsweredYesPlaysItsPortFromTheHitsTime) {
    window->openIntelligentSearch();
    // The hit lies 300 seconds back, far outside the two seconds allowed below, so a clock that
    // was left alone fails the check.
    const QDateTime hit = QDateTime::currentDateTime().addSecs(-300);
    testsupport::QueuedSignalSpy forwardPlay(control(), &IfPlaybackStreamingControl::forwardPlay);
    UiIntelligentSearchItem result;
    result.setResultSource(recorder.dvrId, kPort + 2, kPort);
    result.setFindTime(hit);
    ModalBoxAnswerer answerer(QMessageBox::Yes);

    emit panel<UiIntelligentSearch>()->playbackIntelligentSearch(&result);

    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(page()->getSingleChannel(), kPort);
    EXPECT_LE(std::abs(control()->getPlayTime().secsTo(hit)), 2)
        << "the clock is at the hit, not where it was";
    // Playing starts asynchronously. Both the signal and the state are required: the signal shows
    // that a start was asked for, the state that the control is playing forward.
    EXPECT_TRUE(testsupport::waitWithEvents([&] {
        return forwardPlay.size() > 0 && control()->getPlayState() == IfPlaybackStreamingControl::kForward;
    }));
}

TEST_F(SearchKitTest, AnEventResultAnsweredYesShowsItsPortAloneSeeksToItsTimeAndPlaysForward) {
    window->openEventSearch();
    const QDateTime at = QDateTime::currentDateTime().addSecs(-300);
    testsupport::QueuedSignalSpy forwardPlay(control(), &IfPlaybackStreamingControl::forwardPlay);
    ModalBoxAnswerer answerer(QMessageBox::Yes);

    // Channel 3 is reported for port 1, the same mismatch as in the motion tests, but the event
    // panel passes the values in the signal itself instead of a result item.
    emit panel<UiEventSearch>()->playbackEventSearch(recorder.dvrId, kPort + 2, at, true, kPort);

    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes()[0].title, QStringLiteral("Question"));
    EXPECT_EQ(answerer.boxes()[0].text, QStringLiteral("channel information not match!"));
    EXPECT_EQ(page()->getDivisionMode(), 0);
    EXPECT_EQ(page()->getSingleChannel(), kPort);
    // Showing one port moves the start channel to that port, so port 0 is hidden although it
    // belonged to the four shown before.
    EXPECT_EQ(page()->getStartChannel(), kPort);
    EXPECT_FALSE(page()->getPort(kPort)->isHidden());
    EXPECT_TRUE(page()->getPort(0)->isHidden());
    EXPECT_LE(std::abs(control()->getPlayTime().secsTo(at)), 2);
    EXPECT_TRUE(testsupport::waitWithEvents([&] {
        return forwardPlay.size() > 0 && control()->getPlayState() == IfPlaybackStreamingControl::kForward;
    }));
}

TEST_F(SearchKitTest, AMatchingResultPlaysWithoutAsking) {
    window->openEventSearch();
    testsupport::QueuedSignalSpy forwardPlay(control(), &IfPlaybackStreamingControl::forwardPlay);
    ModalBoxAnswerer answerer;

    // Channel and port are both 1, as in the channel table, so there is nothing to ask.
    emit panel<UiEventSearch>()->playbackEventSearch(recorder.dvrId, kPort, QDateTime::currentDateTime().addSecs(-300),
                                                     true, kPort);

    // The handler has run by now, and a question would have been recorded by the answerer.
    EXPECT_TRUE(answerer.boxes().isEmpty());
    EXPECT_EQ(page()->getSingleChannel(), kPort);
    EXPECT_TRUE(testsupport::waitWithEvents([&] { return forwardPlay.size() > 0; }));
}

// What an event search leaves behind for the library's late calls once its panel is gone: its kind with the
// target cut. Such a call, and calls without a record or target, reach nothing.
TEST(SearchResultCallback, AKindZeroCallWhoseSearchWasDeletedIsDropped) {
    PlaybackCallbackTarget cut;
    cut.kind = PlaybackCallbackTarget::kEventSearch;
    cut.target = nullptr;
    KyvEventSearchInfo record{};
    record.userData = &cut;
    // Zero-initialised, so its userData is null: a record that carries no target at all, unlike
    // the one above, whose target object exists but points nowhere.
    KyvEventSearchInfo withoutTarget{};

    EXPECT_EQ(searchResultCallback(KYVCODE_S_OKAY, reinterpret_cast<intptr_t>(&record), 0), 0);
    EXPECT_EQ(searchResultCallback(KYVCODE_S_OKAY, reinterpret_cast<intptr_t>(&withoutTarget), 0), 0);
    // The record travels as an integer, so 0 stands for a null record and must be caught before
    // anything is read from it.
    EXPECT_EQ(searchResultCallback(KYVCODE_S_OKAY, 0, 0), 0);
}

// The panel goes while its search runs: the search is stopped, and the recorder's late answer reaches no
// deleted object.
TEST_F(SearchKitTest, DeletingTheEventSearchPanelWhileItSearchesLeavesItsLateAnswerNothingToReach) {
    window->openEventSearch();
    UiEventSearch* eventSearch = panel<UiEventSearch>();
    ASSERT_NE(eventSearch, nullptr);
    eventSearch->findChild<QCheckBox*>("cbxVideoLoss")->setChecked(false);
    eventSearch->findChild<QCheckBox*>("cbxMotion")->setChecked(true);
    eventSearch->findChild<QCheckBox*>("cbxIva")->setChecked(false);
    // The span from 20 March 00:00 to 21 March 00:00 gives the two times in the delayed path. Any
    // other span would miss the delay, and the answer could arrive before the panel is deleted.
    const QDate day(2024, 3, 20);
    eventSearch->findChild<QDateEdit*>("dateStart")->setDate(day);
    eventSearch->findChild<QTimeEdit*>("timeStart")->setTime(QTime(0, 0));
    eventSearch->findChild<QDateEdit*>("dateEnd")->setDate(day.addDays(1));
    eventSearch->findChild<QTimeEdit*>("timeEnd")->setTime(QTime(0, 0));
    QTest::mouseClick(eventSearch->findChild<QPushButton*>("btnSearch"), Qt::LeftButton);
    // Proves that the panel is deleted in the middle of a search; without a running search the
    // rest of the test would show nothing.
    ASSERT_FALSE(eventSearch->findChild<UiProcessDialog*>()->isHidden()) << "the search runs";
    QPointer<UiEventSearch> deleted = eventSearch;

    window->openIntelligentSearch();
    ASSERT_TRUE(deleted.isNull());

    // The listing is answered three seconds after it was asked for; its call reaches no panel.
    const auto asked = [&] {
        // The record is read afresh on each poll because the emulator may add the request after
        // the panel has gone.
        for (const std::string& line : testsupport::RecorderEmulatorProcess::readRecord(recordPath)) {
            if (line.find("/Quor/PB/list/LINUX-" + std::to_string(kMarch20)) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(testsupport::waitWithEvents(asked)) << "the day's listing was not asked for";
    // Counted from the moment the request was seen, so the answer due after 3000 ms falls inside
    // the wait with about a second to spare.
    QTest::qWait(4000);
    // The late answer must leave the panel that took over the kit in place.
    EXPECT_NE(panel<UiIntelligentSearch>(), nullptr);
}

} // namespace
} // namespace mainwindowtest
