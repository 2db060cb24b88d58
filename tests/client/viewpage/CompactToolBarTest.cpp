// The compact tool bar: its buttons and their order, the preview and playback switch, the split signal
// and the alarm blink with its restart pause.
#include "preview_playback/UiCompactToolBar.h"
#include "widgets/BaseToolButton.h"
#include "widgets/UiBasePushButton.h"
#include "widgets/UiPushButton.h"
#include "widgets/UiToolButton.h"

#include <QAction>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The bar's widgets in the order of its actions.
std::vector<QWidget*> widgetsInOrder(const QToolBar& bar) {
    // Actions are listed in the order they were added, whatever the layout direction, so the
    // result does not depend on where the widgets are drawn.
    std::vector<QWidget*> widgets;
    for (QAction* action : bar.actions()) {
        widgets.push_back(bar.widgetForAction(action));
    }
    return widgets;
}

// The mode is an index and not a port count: mode 3 has 16 ports and mode 4 has 8. The image name
// is expected as the button's object name, the text as its tool tip.
struct SplitCase {
    int mode;
    const char* imageName;
    const char* text;
};

class CompactSplitButton : public ::testing::TestWithParam<SplitCase> {};

TEST_P(CompactSplitButton, IsNamedAfterItsPortCountAndEmitsItsMode) {
    const SplitCase& split = GetParam();
    UiCompactToolBar bar(nullptr);
    bar.show();
    UiToolButton* button = bar.getSplitButton(split.mode);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->objectName(), QLatin1String(split.imageName));
    EXPECT_EQ(button->getAction()->toolTip(), QLatin1String(split.text));
    QSignalSpy chosen(&bar, &UiCompactToolBar::updateDispaly);
    QTest::mouseClick(button->getButton(), Qt::LeftButton);
    ASSERT_EQ(chosen.size(), 1);
    // The signal must carry the mode, so the 8 port button sends 4 and not 8.
    EXPECT_EQ(chosen.at(0).at(0).toInt(), split.mode);
}

INSTANTIATE_TEST_SUITE_P(Modes, CompactSplitButton,
                         ::testing::Values(SplitCase{0, "1ch", "1 Channel"}, SplitCase{1, "4ch", "4 Channel"},
                                           SplitCase{2, "9ch", "9 Channel"}, SplitCase{3, "16ch", "16 Channel"},
                                           SplitCase{4, "8ch", "8 Channel"}, SplitCase{5, "13ch", "13 Channel"},
                                           SplitCase{7, "36ch", "36 Channel"}),
                         [](const ::testing::TestParamInfo<SplitCase>& info) {
                             // The mode is unique among the cases, which keeps the generated test
                             // names distinct.
                             return "Mode" + std::to_string(info.param.mode);
                         });

TEST(CompactToolBar, HasNoButtonForTheTwentyFivePortLayoutNorForUnknownModes) {
    UiCompactToolBar bar(nullptr);
    // Mode 6 is the gap between 5 and 7, while -1 and 8 lie just outside the range. The answer is
    // null and not some default button, so callers have to check it.
    for (int mode : {6, -1, 8}) {
        EXPECT_EQ(bar.getSplitButton(mode), nullptr) << mode;
    }
}

TEST(CompactToolBar, PlacesItsWidgetsRightToLeftInTheFixedOrder) {
    UiCompactToolBar bar(nullptr);
    EXPECT_EQ(bar.layoutDirection(), Qt::RightToLeft);
    // With the right-to-left direction the first entry sits at the right end. The split buttons
    // follow falling mode numbers, not port counts, which puts 8 ports (mode 4) ahead of 16 ports
    // (mode 3).
    const std::vector<QWidget*> expected{
        bar.getPreviewButton()->getButton(),  bar.getPlaybackButton()->getButton(),
        bar.getSnapshotButton()->getButton(), bar.getAutoScanButton()->getButton(),
        bar.getFullScreenButton()->getButton(), bar.getAlarmButton()->getButton(),
        bar.getSplitButton(7)->getButton(),   bar.getSplitButton(5)->getButton(),
        bar.getSplitButton(4)->getButton(),   bar.getSplitButton(3)->getButton(),
        bar.getSplitButton(2)->getButton(),   bar.getSplitButton(1)->getButton(),
        bar.getSplitButton(0)->getButton()};
    EXPECT_EQ(widgetsInOrder(bar), expected);
    EXPECT_TRUE(bar.getAutoScanButton()->getAction()->isCheckable());
    EXPECT_TRUE(bar.getFullScreenButton()->getAction()->isCheckable());
    EXPECT_FALSE(bar.getSnapshotButton()->getAction()->isCheckable());
}

TEST(CompactToolBar, PlaybackAndPreviewSwapWhichButtonsAreShown) {
    UiCompactToolBar bar(nullptr);
    bar.show();
    // The bar starts in preview, and the visible switch is the one leading to the other state.
    // Auto scan belongs to preview and disappears during playback.
    EXPECT_FALSE(bar.getPreviewAction()->isVisible());
    EXPECT_TRUE(bar.getPlaybackAction()->isVisible());
    EXPECT_TRUE(bar.getAutoScanAction()->isVisible());

    QTest::mouseClick(bar.getPlaybackButton()->getButton(), Qt::LeftButton);
    EXPECT_TRUE(bar.getPreviewAction()->isVisible());
    EXPECT_FALSE(bar.getPlaybackAction()->isVisible());
    EXPECT_FALSE(bar.getAutoScanAction()->isVisible());

    QTest::mouseClick(bar.getPreviewButton()->getButton(), Qt::LeftButton);
    EXPECT_FALSE(bar.getPreviewAction()->isVisible());
    EXPECT_TRUE(bar.getPlaybackAction()->isVisible());
    EXPECT_TRUE(bar.getAutoScanAction()->isVisible());
}

TEST(CompactToolBar, OffNoticeWhileRedRestoresTheNormalImageAtTheNextTick) {
    UiCompactToolBar bar(nullptr);
    UiBasePushButton* alarm = bar.getAlarmButton()->getButton();
    QSignalSpy stopped(&bar, &UiCompactToolBar::stopAlarmTimer);
    // Ticks are made by calling the timeout slot, so this test needs no running timer. The first
    // tick switches to the alternate image.
    bar.onRefreshAlarmTriggerTimeout();
    ASSERT_TRUE(alarm->isShowingAlternate());

    // The off notice merely leaves a request; the image and the stop signal change at the next
    // tick.
    bar.onRefreshAlarmTrigger(false);
    EXPECT_TRUE(alarm->isShowingAlternate());
    EXPECT_EQ(stopped.size(), 0);
    bar.onRefreshAlarmTriggerTimeout();
    EXPECT_FALSE(alarm->isShowingAlternate());
    EXPECT_EQ(stopped.size(), 1);

    bar.onRefreshAlarmTriggerTimeout();
    EXPECT_TRUE(alarm->isShowingAlternate()) << "the stop request is used up by one tick";
}

TEST(CompactToolBar, AlarmRestartsTheBlinkOnlyMoreThanTwoSecondsAfterItStopped) {
    UiCompactToolBar bar(nullptr);
    UiBasePushButton* alarm = bar.getAlarmButton()->getButton();
    QSignalSpy started(&bar, &UiCompactToolBar::startAlarmTimer);
    bar.onRefreshAlarmTrigger(false);
    QElapsedTimer sinceStop;
    // The clock starts before the tick that ends the blink, so it never shows less than the time
    // since the stop. A reading under 2000 thus proves that the notice came within the pause.
    sinceStop.start();
    bar.onRefreshAlarmTriggerTimeout();

    QTest::qWait(1000);
    bar.onRefreshAlarmTrigger(true);
    // On a loaded machine the wait can outlast two seconds; only a notice within them must be refused.
    if (sinceStop.elapsed() < 2000) {
        EXPECT_EQ(started.size(), 0);
    }

    // This wait alone exceeds two seconds, and together with the first one about 3100 ms have
    // passed since the stop.
    QTest::qWait(2100);
    bar.onRefreshAlarmTrigger(true);
    ASSERT_EQ(started.size(), 1);
    // The queued start runs the timer, whose first tick turns the icon red.
    EXPECT_TRUE(QTest::qWaitFor([alarm] { return alarm->isShowingAlternate(); }, 60000));
    // A notice during a running blink must not emit a second start.
    bar.onRefreshAlarmTrigger(true);
    EXPECT_EQ(started.size(), 1) << "a running blink is not started again";
}

} // namespace
