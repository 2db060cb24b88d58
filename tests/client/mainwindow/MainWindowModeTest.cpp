// The one place where the mode changes, and the start mode of an instance for another monitor.
#include "MainWindowFixture.h"
#include "QtMessageCapture.h"
#include "ToolBarActionShown.h"

#include <QAction>
#include <QGuiApplication>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>

#include "preview_playback/UiNewPageTab.h"
#include "render/D3DRender.h"
#include "widgets/BaseToolButton.h"
#include "widgets/UiBasePushButton.h"
#include "widgets/UiCommonToolBar.h"
#include "widgets/UiPageHeader.h"
#include "widgets/UiPushButton.h"
#include "widgets/UiToolButton.h"

namespace mainwindowtest {
namespace {

// Checks how a window's current mode and start mode show in its widgets. The table-driven cases
// call toolBarExchange on a given screen and compare the mode, the shown tool bar actions, the
// page tabs and the renderer's picture setting, while the other tests call setMode and look at the
// mode buttons and the stacked page. Tests for a further monitor skip themselves unless this
// variable is set. One test of the ordinary run starts them again in a child with three offscreen
// screens and the variable set.
constexpr const char* kThreeScreensVariable = "MAIN_WINDOW_THREE_SCREENS";

// Which of the common tool bar's mode-dependent actions are shown, in the order Bookmark, Backup, Entire
// Screen, AutoScan, Alarm Log.
struct ActionsShown {
    bool bookmark;
    bool backup;
    bool fullScreen;
    bool autoScan;
    bool alarm;
    // A field added to the struct must be compared here as well, or a difference in it passes
    // EXPECT_EQ unnoticed.
    bool operator==(const ActionsShown& other) const {
        return bookmark == other.bookmark && backup == other.backup && fullScreen == other.fullScreen &&
               autoScan == other.autoScan && alarm == other.alarm;
    }
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay beside
// ActionsShown; without it a failed comparison would print only raw bytes.
void PrintTo(const ActionsShown& shown, std::ostream* out) {
    *out << "{bookmark " << shown.bookmark << ", backup " << shown.backup << ", full screen "
         << shown.fullScreen << ", auto scan " << shown.autoScan << ", alarm " << shown.alarm << "}";
}

// The values are matched to the fields by position. All five are bool, so two swapped lines would
// still compile and report the wrong action.
ActionsShown actionsShown(const UiCommonToolBar* bar) {
    return {actionShown(bar, bar->getBookmarkButton()->getButton()),
            actionShown(bar, bar->getBackupButton()->getButton()),
            actionShown(bar, bar->getFullScreenButton()->getButton()),
            actionShown(bar, bar->getAutoScanButton()->getButton()),
            actionShown(bar, bar->getAlarmButton()->getButton())};
}

// One row: the screen index is set, modeBefore is entered unless it is -1, then mode is entered;
// shown and resultingMode must hold afterwards. The name becomes part of the test's name, so it
// must be unique and a valid identifier part.
struct ExchangeCase {
    const char* name;
    int screen;
    // Run first, -1 for none.
    int modeBefore;
    int mode;
    ActionsShown shown;
    int resultingMode;
};

// Mode 2 leaves bookmark and backup as the mode before set them: shown after 1, hidden after 0.
// The alarm action is shown in modes 0 and 1 on screen 0 but not on screen 1.
const ExchangeCase kExchangeCases[] = {
    {"PreviewOnTheFirstScreen", 0, -1, 0, {false, false, true, true, true}, 0},
    {"PreviewOnAnotherScreen", 1, -1, 0, {false, false, true, true, false}, 0},
    {"Playback", 0, -1, 1, {true, true, true, false, true}, 1},
    {"PlaybackOnAnotherScreen", 1, -1, 1, {true, true, true, false, false}, 1},
    {"SetupAfterPlaybackKeepsBookmarkAndBackup", 0, 1, 2, {true, true, false, false, false}, 2},
    {"SetupAfterPreviewKeepsBookmarkAndBackup", 0, 0, 2, {false, false, false, false, false}, 2},
    {"AnUnknownModeKeepsTheModeInForce", 0, 1, 7, {true, true, true, false, true}, 1},
};

class MainWindowToolBarExchange : public MainWindowFixture,
                                  public ::testing::WithParamInterface<ExchangeCase> {};

TEST_P(MainWindowToolBarExchange, FollowsTheModeWithTheCommonToolBar) {
    const ExchangeCase& exchange = GetParam();
    makeWindow();
    window->onSetScreenIndex(exchange.screen);
    if (exchange.modeBefore >= 0) {
        window->toolBarExchange(exchange.modeBefore);
    }
    window->toolBarExchange(exchange.mode);

    EXPECT_EQ(window->getCurrentMode(), exchange.resultingMode);
    EXPECT_EQ(actionsShown(window->getPageFrame()->getCommonToolBar()), exchange.shown);
    // Compared with the resulting mode, not the requested one: asking for 7 after 1 ends in 1, so
    // the tabs must still be hidden.
    EXPECT_EQ(window->getPageFrame()->getPageHeader()->tabBar()->isHidden(), exchange.resultingMode == 1);
    EXPECT_FALSE(child<QWidget>("widgetTab")->isHidden());
    // Only live pictures keep coming: elsewhere a still picture may be zoomed into.
    ASSERT_NE(window->getD3DRender(), nullptr);
    EXPECT_EQ(window->getD3DRender()->keepsWholePictures(), exchange.resultingMode != 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, MainWindowToolBarExchange, ::testing::ValuesIn(kExchangeCases),
                         [](const ::testing::TestParamInfo<ExchangeCase>& info) { return info.param.name; });

TEST_F(MainWindowFixture, TheScreenIndexTakesEffectInTheModeInForce) {
    makeWindow();
    window->toolBarExchange(1);
    // No toolBarExchange follows, so onSetScreenIndex itself has to refresh the actions while the
    // mode stays 1.
    window->onSetScreenIndex(1);
    EXPECT_EQ(window->getCurrentMode(), 1);
    EXPECT_FALSE(actionsShown(window->getPageFrame()->getCommonToolBar()).alarm);
    window->onSetScreenIndex(0);
    EXPECT_TRUE(actionsShown(window->getPageFrame()->getCommonToolBar()).alarm);
}

TEST_F(MainWindowFixture, StartModeOnlyStoresAnUnknownMode) {
    makeWindow();
    // 5 can be read back, but the buttons and the page stay as construction left them: preview
    // checked, page 0.
    window->setMode(5);
    EXPECT_EQ(window->getStartMode(), 5);
    EXPECT_TRUE(child<QPushButton>("btnPreview")->isChecked());
    EXPECT_FALSE(child<QPushButton>("btnPlayback")->isChecked());
    EXPECT_EQ(child<QStackedWidget>("stackModeControl")->currentIndex(), 0);
}

// Here setMode moves the check mark and the page in both directions without disabling the button
// of the other mode, unlike in a window on monitor 2.
TEST_F(MainWindowFixture, StartModeOfTheFirstMonitorLeavesBothButtonsEnabled) {
    makeWindow();
    window->setMode(1);
    EXPECT_TRUE(child<QPushButton>("btnPlayback")->isChecked());
    EXPECT_FALSE(child<QPushButton>("btnPreview")->isChecked());
    EXPECT_TRUE(child<QPushButton>("btnPreview")->isEnabled());
    EXPECT_EQ(child<QStackedWidget>("stackModeControl")->currentIndex(), 1);
    window->setMode(0);
    EXPECT_TRUE(child<QPushButton>("btnPreview")->isChecked());
    EXPECT_FALSE(child<QPushButton>("btnPlayback")->isChecked());
    EXPECT_TRUE(child<QPushButton>("btnPlayback")->isEnabled());
    EXPECT_EQ(child<QStackedWidget>("stackModeControl")->currentIndex(), 0);
}

TEST_F(MainWindowFixture, StartModeOfAnotherMonitorRunsOnThreeScreens) {
    // The filter takes in the whole suite below, so a test added to MainWindowOnThreeScreens runs
    // in the child without a change here.
    EXPECT_TRUE(testsupport::runTestsOnOffscreenScreens(
        writeScreens(3, 1280, 1024), "MainWindowOnThreeScreens.*", kThreeScreensVariable, "1"));
}

class MainWindowOnThreeScreens : public MainWindowFixture {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty(kThreeScreensVariable)) {
            GTEST_SKIP() << "runs in the three-screen child of "
                            "MainWindowFixture.StartModeOfAnotherMonitorRunsOnThreeScreens";
        }
        // Stops the test before it makes a window for a monitor that the child was not given.
        ASSERT_EQ(QGuiApplication::screens().size(), 3);
    }
};

// An extra monitor's tool bars have no E-Map, event log or POS log button: the window connects only the
// buttons there are.
TEST_F(MainWindowOnThreeScreens, AnExtraMonitorsWindowConnectsNoMissingButton) {
    // Must exist before the window is made, as the connections are set up then. QObject::connect
    // with a null sender or receiver does not crash; it only prints a warning with the text looked
    // for below.
    testsupport::QtMessageCapture warnings(QtWarningMsg);

    makeWindow(2);

    for (const QString& warning : warnings.messages()) {
        EXPECT_FALSE(warning.contains(QStringLiteral("invalid nullptr parameter"))) << warning.toStdString();
    }
}

// On this monitor the button of the mode not chosen is disabled: setMode(1) disables preview, and
// setMode(0) enables it again and disables playback.
TEST_F(MainWindowOnThreeScreens, PlaybackOnMonitorTwoDisablesThePreviewButton) {
    makeWindow(2);
    window->setMode(1);
    auto* preview = child<QPushButton>("btnPreview");
    auto* playback = child<QPushButton>("btnPlayback");
    EXPECT_FALSE(preview->isEnabled());
    EXPECT_FALSE(preview->isChecked());
    EXPECT_TRUE(playback->isChecked());
    EXPECT_TRUE(playback->isEnabled());
    EXPECT_EQ(child<QStackedWidget>("stackModeControl")->currentIndex(), 1);

    window->setMode(0);
    EXPECT_TRUE(preview->isEnabled());
    EXPECT_TRUE(preview->isChecked());
    EXPECT_FALSE(playback->isEnabled());
    EXPECT_EQ(child<QStackedWidget>("stackModeControl")->currentIndex(), 0);
}

} // namespace
} // namespace mainwindowtest
