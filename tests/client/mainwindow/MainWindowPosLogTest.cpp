// The POS log window on the first monitor, docked in the page's column or floating, and the POS lines each
// port shows as the page is laid out.
#include "MainWindowFixture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QVBoxLayout>

#include "core/SettingUtility.h"
#include "interface/preview_playback/IfPOSManager.h"
#include "interface/setup/user/CmsUserStore.h"
#include "interface/shell/CurrentUser.h"
#include "search/UiPosViewerDialog.h"
#include "widgets/UiSplitterToolWidget.h"

namespace mainwindowtest {
namespace {

// Checks how many POS lines the ports' managers display after a layout change, and where the POS
// log window appears. The line tests lay out the page, let the window hand the limits to the
// managers, then fill these and count what they display. The window tests open the log and follow
// it between its docked panel and the floating copy. The two-screen test is started by another
// test in a child run marked by an environment variable, and skips itself without that mark.
constexpr int kNoEnlargedPort = -1;
constexpr const char* kTwoScreensVariable = "MAIN_WINDOW_POS_LOG_TWO_SCREENS";

// The lines the port's overlay shows once the manager holds all it keeps.
int shownPosLines(IfPOSManager& pos) {
    // Adds just the lines still missing, so a manager that is already full gets none. With more
    // lines held than shown, the count below is the display limit and not the amount of data.
    for (int line = pos.getLineCount(); line < IfPOSManager::kMaxLines; ++line) {
        pos.addPosData(QStringLiteral("item %1").arg(line));
    }
    return static_cast<int>(pos.getDisplayText().split(QLatin1Char('\n')).size());
}

class PosLogTest : public MainWindowFixture {
protected:
    void SetUp() override {
        makeWindow();
        setCurrentUser(QString::fromLatin1(CmsUserStore::builtInAdministratorName));
        window->show();
    }

    UiViewPageWidget* view() const { return window->getViewPage(); }
    void layOut(int division, int start, int enlarged) const {
        // kNoEnlargedPort makes the first argument false. The layout has to be set before
        // updatePosViewLine, which works from the page it is given.
        view()->setLayoutState(enlarged != kNoEnlargedPort, enlarged, division, start, ViewPageLivePreview);
        window->updatePosViewLine(view());
    }
    // The docked panel: the viewer sits in it, or in its floating copy.
    UiSplitterToolWidget* posLogWindow() const {
        // Found through the viewer's parent. If that parent is the floating copy, its docked panel
        // is returned, so callers can ask the result for getFloatWindow in either state. Null when
        // there is no viewer or its parent is another kind of widget.
        auto* viewer = window->findChild<UiPosViewerDialog*>();
        if (viewer == nullptr) {
            return nullptr;
        }
        auto* panel = qobject_cast<UiSplitterToolWidget*>(viewer->parentWidget());
        return panel != nullptr && panel->getDockedPanel() != nullptr ? panel->getDockedPanel() : panel;
    }
};

TEST_F(PosLogTest, EachLayoutGivesTheShownPortsTheirPosLines) {
    // The steps share one window and build on each other. A port alone or enlarged shows 20 lines,
    // the big port of eight shows 10, and the rest show 5.
    const struct {
        const char* what;
        int division;
        int start;
        int enlarged;
        int port;
        int lines;
    } steps[] = {
        {"one port", 0, 20, kNoEnlargedPort, 20, 20},
        {"eight ports, the big first one", 4, 0, kNoEnlargedPort, 0, 10},
        {"nine ports", 2, 9, kNoEnlargedPort, 9, 5},
        {"nine ports, one enlarged", 2, 9, 13, 13, 20},
        {"eight ports from port 16", 4, 16, kNoEnlargedPort, 16, 10},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);

        layOut(step.division, step.start, step.enlarged);

        for (int port = 0; port < kViewPortCount; ++port) {
            if (IfPOSManager* pos = window->getPosManager(port)) {
                // Also proves that limits fall back: port 20 gets 20 lines in the first step and
                // must be down to 5 in the second.
                EXPECT_EQ(shownPosLines(*pos), port == step.port ? step.lines : 5) << "port " << port;
            }
        }
    }
    // The loop passes over ports without a manager, so without this check the first step could
    // succeed with port 20 untested.
    ASSERT_NE(window->getPosManager(20), nullptr) << "the one-port page made its port's manager";
}

TEST_F(PosLogTest, ANullPageChangesNoPortsLines) {
    layOut(0, 20, kNoEnlargedPort);

    window->updatePosViewLine(nullptr);

    // Still the 20 lines of the one-port layout set before the null call.
    EXPECT_EQ(shownPosLines(*window->getPosManager(20)), 20);
}

TEST_F(PosLogTest, OnTheFirstMonitorItDocksInThePagesColumnAndFloatsWithItsOwnSize) {
    const struct {
        const char* what;
        bool playback;
    } cases[] = {{"live view", false}, {"playback", true}};
    // Live view comes first because the switch to playback is not undone; the second pass reuses
    // the same window and log.
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        if (each.playback) {
            window->on_btnPlayback_clicked();
            ASSERT_EQ(window->getCurrentMode(), 1);
        }
        QVBoxLayout* column = each.playback ? window->getPlaybackPageLayout() : window->getPreviewPageLayout();

        window->openPosLog();

        UiSplitterToolWidget* pos = posLogWindow();
        ASSERT_NE(pos, nullptr);
        // indexOf gives -1 for a widget that is not in the layout.
        EXPECT_GE(column->indexOf(pos), 0);
        EXPECT_FALSE(pos->isFloating());
        EXPECT_TRUE(pos->isVisible());

        pos->floattingWindow();

        UiSplitterToolWidget* copy = pos->getFloatWindow();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->size(), QSize(680, 680));
        EXPECT_TRUE(copy->isResizable());
        EXPECT_TRUE(copy->isMovable());
        // The same call on the copy docks the log again, which the next case needs as its starting
        // state.
        copy->floattingWindow();
        ASSERT_EQ(pos->getFloatWindow(), nullptr);
    }
}

TEST_F(PosLogTest, WithTheColumnCollapsedItFloatsAtOnce) {
    // With the column collapsed, openPosLog itself creates the floating copy; no floattingWindow
    // call is needed.
    window->leftTabCornerButtonClicked();

    window->openPosLog();

    UiSplitterToolWidget* pos = posLogWindow();
    ASSERT_NE(pos, nullptr);
    ASSERT_NE(pos->getFloatWindow(), nullptr);
    EXPECT_TRUE(pos->getFloatWindow()->isVisible());
    EXPECT_EQ(pos->getFloatWindow()->size(), QSize(680, 680));
}

TEST_F(MainWindowFixture, APosLogRoleRunsOnTwoScreens) {
    // The filter selects just the two-screen tests, and the variable set to 1 keeps them from
    // skipping.
    EXPECT_TRUE(testsupport::runTestsOnOffscreenScreens(writeScreens(2, 1280, 1024), "PosLogOnTwoScreens.*",
                                                        kTwoScreensVariable, "1"));
}

class PosLogOnTwoScreens : public PosLogTest {
protected:
    void SetUp() override {
        // Comes before the base SetUp, so a skipped run builds no window.
        if (qEnvironmentVariableIsEmpty(kTwoScreensVariable)) {
            GTEST_SKIP() << "runs in the two-screen child of MainWindowFixture.APosLogRoleRunsOnTwoScreens";
        }
        ASSERT_EQ(QGuiApplication::screens().size(), 2);
        PosLogTest::SetUp();
    }
};

TEST_F(PosLogOnTwoScreens, TheSecondMonitorsPosLogFillsItsScreenFixed) {
    // The roles must be stored before the command arrives: monitor 0 shows the preview, monitor 1
    // the POS log.
    const auto roles = openSettings(QLatin1String(kOrganisationName), QStringLiteral("CMSMonitor"));
    roles->setValue(QStringLiteral("Monitor0/APPTYPE"), QStringLiteral("PREVIEW"));
    roles->setValue(QStringLiteral("Monitor1/APPTYPE"), QStringLiteral("POS"));
    roles->sync();

    window->recvCmd(1004, QString());

    UiSplitterToolWidget* pos = posLogWindow();
    ASSERT_NE(pos, nullptr);
    UiSplitterToolWidget* copy = pos->getFloatWindow();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isVisible());
    // Takes the second screen's whole geometry, unlike the movable 680 by 680 copy on the first
    // monitor.
    EXPECT_EQ(copy->geometry(), QGuiApplication::screens().at(1)->geometry());
    EXPECT_FALSE(copy->isResizable());
    EXPECT_FALSE(copy->isMovable());
}

} // namespace
} // namespace mainwindowtest
