// The main window's alarm-log, event-log, device-log, PTZ and E-Map windows: where each opens on the main
// window's monitor and on another one, the sizes they float at, and what the alarm reset and the PTZ channel
// switch tell the rest of the window. Run on three 1920 x 1080 screens.
#include "MainWindowFixture.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QGridLayout>
#include <QTableView>
#include <QVBoxLayout>

#include <functional>
#include <string>

#include "interface/setup/user/CmsUserStore.h"
#include "interface/shell/CurrentUser.h"
#include "preview_playback/UiCompactToolBar.h"
#include "preview_playback/UiNewPageTab.h"
#include "preview_playback/UiPtzPanel.h"
#include "preview_playback/UiPtzPresetSettingPanel.h"
#include "setup/UiDeviceLogWidget.h"
#include "widgets/BaseToolButton.h"
#include "widgets/PlaybackToolBar.h"
#include "widgets/PreviewToolBar.h"
#include "widgets/UiBasePushButton.h"
#include "widgets/UiCommonToolBar.h"
#include "widgets/UiPushButton.h"
#include "widgets/UiTitleWidget.h"
#include "widgets/UiToolButton.h"

namespace mainwindowtest {
namespace {

// Runs the tool-window tests in child processes that have three offscreen screens. Each
// ToolWindowsOnThreeScreens test starts one child for one fixture name and sets an environment
// variable; without that variable the fixtures skip themselves. In the child a test opens a tool
// window through a slot or a button, finds its docked panel by title, and then checks its place in
// the page's column or the floating copy the panel hands out. The panel outlives being floated, so
// most checks start from it and reach the copy through getFloatWindow().
constexpr const char* kThreeScreensVariable = "MAIN_WINDOW_TOOL_WINDOWS_THREE_SCREENS";
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

// The titles start with a space, and toolWindow() compares the whole text, so the space has to
// stay.
const QString kAlarmLogTitle = QStringLiteral(" Alarm Log Viewer");
const QString kEventLogTitle = QStringLiteral(" Event Log Viewer");
const QString kEmapTitle = QStringLiteral(" E-Map");
const QString kPtzTitle = QStringLiteral(" PTZ");

// Each fixture below runs in a child of its own on three screens, within the child's time limit.
class ToolWindowsOnThreeScreens : public MainWindowFixture {
protected:
    // The filter puts ".*" straight after the fixture name, so "MainWindowToolWindows.*" picks
    // that fixture alone and not MainWindowToolWindowsDocked, whose name merely begins the same
    // way. The variable set to "1" is what lets the child's SetUp go past its skip.
    bool runOnThreeScreens(const char* fixture) const {
        return testsupport::runTestsOnOffscreenScreens(writeScreens(3, kScreenWidth, kScreenHeight),
                                                       std::string(fixture) + ".*", kThreeScreensVariable,
                                                       "1");
    }
};

TEST_F(ToolWindowsOnThreeScreens, DockedWindows) {
    EXPECT_TRUE(runOnThreeScreens("MainWindowToolWindowsDocked"));
}

TEST_F(ToolWindowsOnThreeScreens, FloatingWindows) {
    EXPECT_TRUE(runOnThreeScreens("MainWindowToolWindowsFloating"));
}

TEST_F(ToolWindowsOnThreeScreens, SignalsAndDeviceLog) {
    EXPECT_TRUE(runOnThreeScreens("MainWindowToolWindows"));
}

TEST_F(ToolWindowsOnThreeScreens, ToolBarButtons) {
    EXPECT_TRUE(runOnThreeScreens("MainWindowToolWindowButtons"));
}

class MainWindowToolWindows : public MainWindowFixture {
protected:
    // Both the skip and a failed screen count leave SetUp early, and the test body then does not
    // run, so no test meets a missing window or screen.
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty(kThreeScreensVariable)) {
            GTEST_SKIP() << "runs in a three-screen child of ToolWindowsOnThreeScreens";
        }
        ASSERT_EQ(QGuiApplication::screens().size(), 3);
        makeWindow();
        // Set once per test; rebuild() makes its later windows without setting the user again.
        setCurrentUser(QString::fromLatin1(CmsUserStore::builtInAdministratorName));
        window->show();
    }

    // Gives a case a window without panels left by the case before. Raw pointers into the old
    // window dangle afterwards, so they have to be fetched again.
    void rebuild() {
        destroyWindow();
        makeWindow();
        window->show();
    }
    // The docked panel of that title (its floating copies carry the title too); null while none exists.
    UiSplitterToolWidget* toolWindow(const QString& title) const {
        for (UiSplitterToolWidget* tool : window->findChildren<UiSplitterToolWidget*>()) {
            // A floating copy refers back to its docked panel, so a null here tells the panel from
            // its copies.
            if (tool->getDockedPanel() == nullptr && tool->getTitleWidget()->getTitle() == title) {
                return tool;
            }
        }
        return nullptr;
    }
    QVBoxLayout* pageLayout(int mode) const {
        return mode == 1 ? window->getPlaybackPageLayout() : window->getPreviewPageLayout();
    }
    // The filler is the column's last item and a docked window belongs directly above it: in a
    // column of four items the filler is at 3 and the window at 2.
    static int fillerIndex(QVBoxLayout* layout) { return layout->count() - 1; }
    // Only playback needs a click; for mode 0 the new window must already be in live view, which
    // the assertion checks. A fatal assertion leaves just this helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void enterMode(int mode) {
        if (mode == 1) {
            window->on_btnPlayback_clicked();
        }
        ASSERT_EQ(window->getCurrentMode(), mode);
    }
    static QRect screenGeometry(int monitor) { return QGuiApplication::screens().at(monitor)->geometry(); }
};

// These three add nothing but a name, by which each child process can filter its share of the
// tests.
class MainWindowToolWindowsDocked : public MainWindowToolWindows {};
class MainWindowToolWindowsFloating : public MainWindowToolWindows {};
class MainWindowToolWindowButtons : public MainWindowToolWindows {};

struct OwnMonitorCase {
    const char* name;
    int mode;
    QString title;
    std::function<void(MainWindow&)> open;
    // A default QSize is invalid and makes the test skip the floating part, as in the PTZ case.
    QSize floatingSize;
};

TEST_F(MainWindowToolWindowsDocked, OnTheOwnMonitorAWindowDocksInThePagesColumnAndFloatsResizableAtItsSize) {
    const OwnMonitorCase cases[] = {
        {"alarm log in playback", 1, kAlarmLogTitle, [](MainWindow& w) { w.openAlarmLog(); },
         QSize(650, 660)},
        {"event log in live view", 0, kEventLogTitle, [](MainWindow& w) { w.openEventLog(); },
         QSize(680, 639)},
        {"e-map in live view", 0, kEmapTitle, [](MainWindow& w) { w.previewEmap(); }, QSize(990, 610)},
        {"e-map in playback", 1, kEmapTitle, [](MainWindow& w) { w.previewEmap(); }, QSize(990, 610)},
        {"PTZ in live view", 0, kPtzTitle, [](MainWindow& w) { w.openPtz(); }, QSize()},
    };
    for (const OwnMonitorCase& entry : cases) {
        SCOPED_TRACE(entry.name);
        rebuild();
        ASSERT_NO_FATAL_FAILURE(enterMode(entry.mode));

        entry.open(*window);

        UiSplitterToolWidget* tool = toolWindow(entry.title);
        ASSERT_NE(tool, nullptr);
        QVBoxLayout* column = pageLayout(entry.mode);
        EXPECT_EQ(column->indexOf(tool), fillerIndex(column) - 1);
        EXPECT_FALSE(tool->isFloating());
        // isHidden() reports the panel's own state, whereas isVisible() would also depend on its
        // parents being shown.
        EXPECT_FALSE(tool->isHidden());
        if (!entry.floatingSize.isValid()) {
            continue;
        }
        tool->floattingWindow();
        // A QPointer turns null if the copy is deleted, so the checks that follow cannot read a
        // dead window.
        QPointer<UiSplitterToolWidget> copy = tool->getFloatWindow();
        ASSERT_FALSE(copy.isNull());
        EXPECT_EQ(copy->size(), entry.floatingSize);
        // The copy is centred on the screen, not on the main window. With the screen's origin at
        // 0, 0 the centre is 959, 539, which puts the 650 x 660 alarm log at 635, 210.
        EXPECT_EQ(copy->geometry().center(), screenGeometry(0).center());
        EXPECT_TRUE(copy->isResizable());
        EXPECT_TRUE(copy->isMovable());
    }
}

// Where a log panel's server label stands in its conditions' grid, and whether its "No." column shows.
struct LogLayout {
    int labelColumn;
    bool numberShown;

    bool operator==(const LogLayout& other) const {
        return labelColumn == other.labelColumn && numberShown == other.numberShown;
    }
};

// Finds the parts by object name, so it works on the docked panel and on its floating copy alike.
// A function that returns a value cannot use ASSERT macros, so a missing part is recorded with
// ADD_FAILURE and answered with column -1, which matches neither expected layout.
LogLayout logLayoutOf(const QWidget& panel) {
    auto* grid = panel.findChild<QGridLayout*>(QStringLiteral("gridLayout"));
    auto* label = panel.findChild<QWidget*>(QStringLiteral("labelServer"));
    auto* table = panel.findChild<QTableView*>(QStringLiteral("tableSearch"));
    if (grid == nullptr || label == nullptr || table == nullptr) {
        ADD_FAILURE() << "no conditions grid, server label or result table";
        return {-1, false};
    }
    int row = 0;
    int column = 0;
    int rows = 0;
    int columns = 0;
    // The call fills in all four values, though only the column is used.
    grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
    return {column, !table->isColumnHidden(0)};
}

// A log panel opened in a mode.
struct LogPanelCase {
    const char* name;
    int mode;
    QString title;
    std::function<void(MainWindow&)> open;
};

// Opened docked the first time, a log panel has its docked layout (labels above the fields, no "No." column);
// floated out, the floating one.
TEST_F(MainWindowToolWindowsDocked, ALogOpenedDockedShowsTheDockedLayoutFromTheStart) {
    const LogPanelCase cases[] = {
        {"event log", 0, kEventLogTitle, [](MainWindow& w) { w.openEventLog(); }},
        {"alarm log", 1, kAlarmLogTitle, [](MainWindow& w) { w.openAlarmLog(); }},
    };
    for (const LogPanelCase& entry : cases) {
        SCOPED_TRACE(entry.name);
        // The layout at the very first opening is what counts, so each case needs a window in
        // which the log was never opened.
        rebuild();
        ASSERT_NO_FATAL_FAILURE(enterMode(entry.mode));

        entry.open(*window);

        UiSplitterToolWidget* tool = toolWindow(entry.title);
        ASSERT_NE(tool, nullptr);
        ASSERT_FALSE(tool->isFloating());
        // Docked, the label stands in grid column 2 with the number column hidden. In the copy,
        // checked below, it stands in column 1 and the numbers show.
        EXPECT_EQ(logLayoutOf(*tool), (LogLayout{2, false}));
        tool->floattingWindow();
        QPointer<UiSplitterToolWidget> copy = tool->getFloatWindow();
        ASSERT_FALSE(copy.isNull());
        EXPECT_EQ(logLayoutOf(*copy), (LogLayout{1, true}));
    }
}

// A named step done on the main window before what a case checks.
struct WindowStepCase {
    const char* name;
    std::function<void(MainWindow&)> step;
};

TEST_F(MainWindowToolWindowsFloating, WithThePageColumnHiddenTheAlarmLogFloatsAtOnceAtItsSize) {
    const WindowStepCase cases[] = {
        {"collapsed column", [](MainWindow& w) { w.leftTabCornerButtonClicked(); }},
        {"compact mode", [](MainWindow& w) { w.EnableCompact(); }},
    };
    for (const WindowStepCase& entry : cases) {
        SCOPED_TRACE(entry.name);
        rebuild();
        // Both steps take the page's column out of view, so there is nowhere visible to dock when
        // the log opens.
        entry.step(*window);

        window->openAlarmLog();

        UiSplitterToolWidget* tool = toolWindow(kAlarmLogTitle);
        ASSERT_NE(tool, nullptr);
        // The docked panel still exists and itself reports that it floats, although the test never
        // called floattingWindow().
        EXPECT_TRUE(tool->isFloating());
        QPointer<UiSplitterToolWidget> copy = tool->getFloatWindow();
        ASSERT_FALSE(copy.isNull());
        EXPECT_TRUE(copy->isVisible());
        EXPECT_EQ(copy->size(), QSize(650, 660));
        EXPECT_TRUE(copy->isResizable());
    }
}

struct OtherMonitorCase {
    const char* name;
    QString title;
    std::function<void(MainWindow&)> open;
};

TEST_F(MainWindowToolWindowsFloating,
       OnAnotherMonitorAWindowFloatsFixedOverTheWholeScreenAlsoWhenOpenedAgain) {
    const OtherMonitorCase cases[] = {
        {"alarm log", kAlarmLogTitle,
         [](MainWindow& w) {
             // The index counts screens from 0, so 2 is the third one. It has to be set before the
             // window opens, because the opening is what places it.
             w.onSetAlarmLogIndex(2);
             w.openAlarmLog();
         }},
        {"event log", kEventLogTitle,
         [](MainWindow& w) {
             w.onSetEventLogIndex(2);
             w.openEventLog();
         }},
        {"e-map role", kEmapTitle,
         [](MainWindow& w) {
             w.onSetEmapIndex(2);
             w.openRoleEmap();
         }},
    };
    for (const OtherMonitorCase& entry : cases) {
        SCOPED_TRACE(entry.name);
        rebuild();
        // The second round runs on the same window without a rebuild, so it meets the panel and
        // copy of the first and must end in the same state.
        for (int opening = 1; opening <= 2; ++opening) {
            SCOPED_TRACE(opening);
            entry.open(*window);

            UiSplitterToolWidget* tool = toolWindow(entry.title);
            ASSERT_NE(tool, nullptr);
            EXPECT_TRUE(tool->isFloating());
            QPointer<UiSplitterToolWidget> copy = tool->getFloatWindow();
            ASSERT_FALSE(copy.isNull());
            EXPECT_TRUE(copy->isVisible());
            // The copy covers the full 1920 x 1080 of the third screen, unlike on the main
            // window's monitor, where it has a size of its own and can be moved and resized.
            EXPECT_EQ(copy->geometry(), screenGeometry(2));
            EXPECT_FALSE(copy->isResizable());
            EXPECT_FALSE(copy->isMovable());
            EXPECT_EQ(copy->getFloatWindow(), nullptr) << "one copy, not a chain";
        }
    }
}

// The pad's "PTZ Settings" popup goes with live view; the pad itself, floating on another monitor, stays.
TEST_F(MainWindowToolWindowsFloating, LeavingLiveViewClosesThePresetPopupAndKeepsAPadOnAnotherMonitor) {
    const WindowStepCase cases[] = {
        {"playback", [](MainWindow& w) { w.on_btnPlayback_clicked(); }},
        {"setup", [](MainWindow& w) { w.SwitchToSetupPage(); }},
    };
    for (const WindowStepCase& entry : cases) {
        SCOPED_TRACE(entry.name);
        rebuild();
        window->openPtz();
        UiSplitterToolWidget* pad = toolWindow(kPtzTitle);
        ASSERT_NE(pad, nullptr);
        auto* padPanel = pad->findChild<UiPtzPanel*>();
        ASSERT_NE(padPanel, nullptr);
        // Opens the popup through the pad's own settings button, while the pad is still docked.
        padPanel->on_btnSetting_clicked();
        auto* presets = window->findChild<UiPtzPresetSettingPanel*>();
        ASSERT_NE(presets, nullptr);
        // The panel sits inside the popup, so window() fetches the top-level widget, the one that
        // is shown and hidden. The QPointer lets the test tell a hidden popup from a deleted one:
        // it must still exist after the step.
        QPointer<QWidget> popup = presets->window();
        ASSERT_TRUE(popup->isVisible());
        pad->floattingWindow();
        QPointer<UiSplitterToolWidget> copy = pad->getFloatWindow();
        ASSERT_FALSE(copy.isNull());
        // Moves the copy 100 pixels into the second screen. The next line confirms by the copy's
        // centre that it counts as being there, since a pad left on the main window's monitor
        // would be a different case.
        copy->move(screenGeometry(1).topLeft() + QPoint(100, 100));
        ASSERT_EQ(QGuiApplication::screenAt(copy->geometry().center()), QGuiApplication::screens().at(1));

        entry.step(*window);

        ASSERT_FALSE(popup.isNull());
        EXPECT_FALSE(popup->isVisible());
        ASSERT_FALSE(copy.isNull());
        EXPECT_TRUE(copy->isVisible());
    }
}

TEST_F(MainWindowToolWindowsFloating, TheEmapRoleOnAnotherMonitorDisablesTheEmapButtonsOfBothToolBars) {
    // The index comes first, so that the role opens on the third screen rather than beside the
    // main window.
    window->onSetEmapIndex(2);
    window->openRoleEmap();

    // Both tool bars are checked although only one mode is active, so the button is already
    // disabled when the user changes to playback.
    EXPECT_FALSE(window->getPreviewToolBar()->getEmapButton()->getButton()->isEnabled());
    EXPECT_FALSE(window->getPlaybackToolBar()->getEmapButton()->getButton()->isEnabled());
}

TEST_F(MainWindowToolWindows, AnAlarmResetOfAllRecordersStopsBothBlinksAndOneOfARecorderIsOnlyForwarded) {
    UiCommonToolBar* common = window->getPageFrame()->getCommonToolBar();
    UiCompactToolBar* compact = window->getCompactToolBar();
    QSignalSpy commonStops(common, &UiCommonToolBar::stopAlarmTimer);
    QSignalSpy compactStops(compact, &UiCompactToolBar::stopAlarmTimer);
    QSignalSpy forwarded(window.get(), &MainWindow::receiveResetAlarmNotify);
    const QUuid recorder = QUuid::createUuid();
    // A tick turns both icons red; only an "off" notice makes the next tick stop.
    common->onRefreshAlarmTriggerTimeout();
    compact->onRefreshAlarmTriggerTimeout();

    // A reset that names one recorder must leave the blinking on, so the ticks after it send no
    // stop.
    window->onReceiveAlarmReset(recorder);
    common->onRefreshAlarmTriggerTimeout();
    compact->onRefreshAlarmTriggerTimeout();
    EXPECT_EQ(commonStops.size(), 0);
    EXPECT_EQ(compactStops.size(), 0);

    // A null QUuid stands for all recorders; it alone turns the alarm off, and each tool bar then
    // stops at its next tick.
    window->onReceiveAlarmReset(QUuid());
    common->onRefreshAlarmTriggerTimeout();
    compact->onRefreshAlarmTriggerTimeout();
    EXPECT_EQ(commonStops.size(), 1);
    EXPECT_EQ(compactStops.size(), 1);

    // Both resets are passed on in the order they came, the one with the null id included.
    ASSERT_EQ(forwarded.size(), 2);
    EXPECT_EQ(forwarded.at(0).at(0).value<QUuid>(), recorder);
    EXPECT_EQ(forwarded.at(1).at(0).value<QUuid>(), QUuid());
}

TEST_F(MainWindowToolWindows, TheDeviceLogTakesThePlaceOfAWindowDockedInTheLiveViewColumnOnce) {
    window->openEventLog();
    // Held by QPointer because the device log deletes this panel; its turning null is the proof.
    QPointer<UiSplitterToolWidget> docked = toolWindow(kEventLogTitle);
    ASSERT_FALSE(docked.isNull());
    QVBoxLayout* column = window->getPreviewPageLayout();
    ASSERT_EQ(column->indexOf(docked), fillerIndex(column) - 1);

    window->openDeviceLog();

    EXPECT_TRUE(docked.isNull()) << "the docked window is deleted";
    auto* deviceLog = window->findChild<UiDeviceLogWidget*>();
    ASSERT_NE(deviceLog, nullptr);
    EXPECT_EQ(column->indexOf(deviceLog), fillerIndex(column) - 1);
    // With stretch 1 the device log takes a share of the column's spare height.
    EXPECT_EQ(column->stretch(column->indexOf(deviceLog)), 1);
    EXPECT_FALSE(deviceLog->isHidden());
    // Taken after the first opening, so the second one must neither add an item to the column nor
    // move the log from its place above the filler.
    const int count = column->count();

    window->openDeviceLog();
    EXPECT_EQ(column->count(), count);
    EXPECT_EQ(column->indexOf(deviceLog), fillerIndex(column) - 1);

    window->openEventLog();
    // The old panel is gone, so a panel found under this title can only be a new one.
    EXPECT_FALSE(toolWindow(kEventLogTitle)->isHidden()) << "the event log is made anew";
}

TEST_F(MainWindowToolWindows, TheDeviceLogFloatsAt1024By223CentredOnTheMainWindow) {
    // Puts the window off the screen's centre: its own centre is at 899, 499, the first screen's
    // at 959, 539 if that screen starts at 0, 0. Centring on the screen instead would miss the
    // tolerance below.
    window->setGeometry(100, 50, 1600, 900);
    window->openDeviceLog();
    auto* deviceLog = window->findChild<UiDeviceLogWidget*>();
    ASSERT_NE(deviceLog, nullptr);

    deviceLog->onFloating();

    QPointer<UiSplitterToolWidget> copy = deviceLog->getFloatWindow();
    ASSERT_FALSE(copy.isNull());
    EXPECT_TRUE(copy->isWindow());
    EXPECT_TRUE(copy->isVisible());
    EXPECT_EQ(copy->size(), QSize(1024, 223));
    const QPoint centre = window->mapToGlobal(window->rect().center());
    // manhattanLength() adds the horizontal and vertical distance, so a limit of 2 allows one
    // pixel of rounding in each direction.
    EXPECT_LE((copy->geometry().center() - centre).manhattanLength(), 2);
}

TEST_F(MainWindowToolWindows, TheDeviceLogDocksUnderTheViewAndGoesWithTheWindow) {
    window->openDeviceLog();
    auto* deviceLog = window->findChild<UiDeviceLogWidget*>();
    ASSERT_NE(deviceLog, nullptr);

    deviceLog->onDock();

    // getFloatWindow() also hands out the copy that onDock() places under the view; isWindow()
    // tells the two apart, being false for a copy embedded in the main window.
    QPointer<UiSplitterToolWidget> copy = deviceLog->getFloatWindow();
    ASSERT_FALSE(copy.isNull());
    EXPECT_FALSE(copy->isWindow());
    EXPECT_EQ(copy->maximumHeight(), 174);
    EXPECT_FALSE(copy->isHidden());
    destroyWindow();
    // The embedded copy must not outlive the main window, and the QPointer shows that it was
    // deleted along with it.
    EXPECT_TRUE(copy.isNull());
}

TEST_F(MainWindowToolWindows, APtzSwitchWithNoCameraOnTheSelectedPortTellsThePadNoChannel) {
    window->openPtz();
    ASSERT_EQ(window->getViewPage()->selectedPort(), -1);
    QSignalSpy focus(window.get(), &MainWindow::viewItemFocusChanged);

    window->switchPtzChannel(true);

    ASSERT_EQ(focus.size(), 1);
    // In order: recorder, channel, the flag passed to switchPtzChannel() and a fixed true. With no
    // port selected both numbers are -1. The next test omits the flag and gets false.
    EXPECT_EQ(focus.at(0), (QVariantList{-1, -1, true, true}));
}

struct PtzPortCase {
    const char* name;
    int32_t channel;
    int32_t connectOrDisplayMode;
    int expectedRecorder;
};

TEST_F(MainWindowToolWindows, APtzSwitchNamesTheRecorderOnlyForAConnectedCameraTheOperatorMaySee) {
    constexpr int kPort = 2;
    constexpr int kRecorderIndex = 4;
    // The channel is passed on unchanged in every row; only the recorder drops to -1. The row with
    // channel 6 and mode 0 gives {-1, 6, false, true}. 0x8001 is the connected value 1 with 0x8000
    // added, and that added bit alone withholds the recorder.
    const PtzPortCase cases[] = {
        {"empty port", -1, 1, -1},
        {"connected", 6, 1, kRecorderIndex},
        {"disconnected by the operator", 6, 0, -1},
        {"not to be shown", 6, 0x8001, -1},
    };
    window->openPtz();
    UiViewPageWidget* page = window->getViewPage();
    // The switch works on the selected port, so the port has to be selected before the rows run.
    page->onViewPortSelected(page->getPort(kPort));
    ASSERT_EQ(page->selectedPort(), kPort);
    ViewPortChannelInfo& node = (*page->getChannelTable())[kPort];
    for (const PtzPortCase& entry : cases) {
        SCOPED_TRACE(entry.name);
        // The recorder is filled in for the empty port too, so the -1 expected there follows from
        // the missing channel and not from a missing recorder.
        node.NVR_ID = kRecorderIndex;
        node.NVR_CH_ID = entry.channel;
        node.connetOrDisplayMode = entry.connectOrDisplayMode;
        // Made after the selection and anew for each row, so it counts just the signal of the
        // switch below.
        QSignalSpy focus(window.get(), &MainWindow::viewItemFocusChanged);

        window->switchPtzChannel();

        ASSERT_EQ(focus.size(), 1);
        EXPECT_EQ(focus.at(0), (QVariantList{entry.expectedRecorder, entry.channel, false, true}));
    }
}

struct ButtonCase {
    const char* name;
    int mode;
    std::function<void(MainWindow&)> click;
    QString title;
};

// Emits each button's clicked signal instead of calling the window's slot, so a lost connection
// between a button and its window fails here.
TEST_F(MainWindowToolWindowButtons, TheToolBarButtonsOpenTheirWindows) {
    const ButtonCase cases[] = {
        {"live-view PTZ", 0, [](MainWindow& w) { emit w.getPreviewToolBar()->getPtzButton()->clicked(); },
         kPtzTitle},
        {"live-view E-Map", 0, [](MainWindow& w) { emit w.getPreviewToolBar()->getEmapButton()->clicked(); },
         kEmapTitle},
        {"live-view event log", 0,
         [](MainWindow& w) { emit w.getPreviewToolBar()->getEventLogButton()->clicked(); }, kEventLogTitle},
        {"playback E-Map", 1, [](MainWindow& w) { emit w.getPlaybackToolBar()->getEmapButton()->clicked(); },
         kEmapTitle},
        {"alarm", 0,
         [](MainWindow& w) { emit w.getPageFrame()->getCommonToolBar()->getAlarmButton()->clicked(); },
         kAlarmLogTitle},
    };
    for (const ButtonCase& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Two rows open a window titled E-Map; without a new window the second could find the
        // panel of the first and pass although its button did nothing.
        rebuild();
        ASSERT_NO_FATAL_FAILURE(enterMode(entry.mode));

        entry.click(*window);

        UiSplitterToolWidget* tool = toolWindow(entry.title);
        ASSERT_NE(tool, nullptr);
        EXPECT_FALSE(tool->isHidden());
    }
}

} // namespace
} // namespace mainwindowtest
