// The mode buttons with their rights, the change actions of live view and playback, the compact mode and the
// left panel's collapse by the common tool bar's enlarge button.
#include "MainWindowFixture.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include "ModalBoxAnswerer.h"
#include "QtMessageCapture.h"
#include "StoredClientUser.h"
#include "ToolBarActionShown.h"
#include "interface/setup/user/CmsUserStore.h"
#include "interface/shell/CurrentUser.h"
#include "preview_playback/UiCompactToolBar.h"
#include "preview_playback/UiNewPageTab.h"
#include "render/IfPlaybackStreamingControl.h"
#include "widgets/BaseToolButton.h"
#include "widgets/PlaybackToolBar.h"
#include "widgets/PreviewToolBar.h"
#include "widgets/UiBasePushButton.h"
#include "widgets/UiCommonToolBar.h"
#include "widgets/UiPushButton.h"
#include "widgets/UiToolButton.h"

namespace mainwindowtest {
namespace {

// Switches the window between live view and playback through the form's buttons, the hidden tabs
// and the compact tool bar, and checks the page, the mode, the check marks and the left panel
// after each step. The user "viewer" lacks the playback right, so the same click can be tried with
// and without it. Captured traces tell whether a change action ran at all, which the page alone
// cannot show. The two QMargins constants tell an open left panel from a collapsed one.
constexpr int kLiveView = 0;
constexpr int kPlayback = 1;
const QMargins kPanelMargins(15, 0, 15, 15);
const QMargins kNoMargins(0, 0, 0, 0);
const QString kWarningText = QStringLiteral("Sorry !!! You are not authorized to perform this function !!");

// The lines a change of mode traces with its total time ("....Total preview action =12 msc").
QString totalLines(const testsupport::QtMessageCapture& traces) {
    // An empty result means no trace held "Total ", which the tests take as proof that no change
    // action ran.
    return traces.messages().filter(QStringLiteral("Total ")).join(QLatin1Char('\n'));
}

class MainWindowModes : public MainWindowFixture {
protected:
    // "viewer" may not play back.
    void SetUp() override { storeClientUser(QStringLiteral("viewer"), QStringLiteral("pw"), false); }

    // The user is set only once the window exists. The check on the name catches a login that did
    // not take, which would make the tests of rights say nothing.
    MainWindow* makeWindowAs(const char* user) {
        makeWindow();
        setCurrentUser(QString::fromLatin1(user));
        EXPECT_EQ(getCurrentUserName(), QString::fromLatin1(user));
        return window.get();
    }
    QPushButton* previewButton() const { return child<QPushButton>("btnPreview"); }
    QPushButton* playbackButton() const { return child<QPushButton>("btnPlayback"); }
    int page() const { return child<QStackedWidget>("stackModeControl")->currentIndex(); }
    QWidget* leftPanel() const { return child<QWidget>("widgetTab"); }
    QMargins panelMargins() const { return child<QHBoxLayout>("horizontalLayout")->contentsMargins(); }
    UiCommonToolBar* commonBar() const { return window->getPageFrame()->getCommonToolBar(); }
    QPushButton* enlargeButton() const { return commonBar()->getEnlargeButton(); }
    bool enlargeShown() const { return actionShown(commonBar(), enlargeButton()); }
    bool commonActionShown(UiToolButton* button) const { return actionShown(commonBar(), button->getButton()); }
};

TEST_F(MainWindowModes, ConstructionEntersLiveViewWithTheToolBarsInThePageLayouts) {
    makeWindow();

    EXPECT_EQ(page(), kLiveView);
    EXPECT_EQ(window->getCurrentMode(), kLiveView);
    EXPECT_TRUE(commonActionShown(commonBar()->getAutoScanButton())) << "the live-view tool bar state";
    EXPECT_FALSE(commonActionShown(commonBar()->getBookmarkButton()));
    const struct {
        const char* page;
        QWidget* toolBar;
        QVBoxLayout* layout;
    } pages[] = {{"previewTab", window->getPreviewToolBar(), window->getPreviewPageLayout()},
                 {"playbackTab", window->getPlaybackToolBar(), window->getPlaybackPageLayout()}};
    // Both pages must be built alike: the tool bar inside the page and in its layout, with a
    // filler as the last item.
    for (const auto& each : pages) {
        SCOPED_TRACE(each.page);
        ASSERT_NE(each.layout, nullptr);
        EXPECT_TRUE(child<QWidget>(each.page)->isAncestorOf(each.toolBar));
        // indexOf gives -1 for a widget that is not an item of this very layout, which being a
        // descendant of the page does not rule out.
        EXPECT_GE(each.layout->indexOf(each.toolBar), 0);
        EXPECT_EQ(each.toolBar->height(), 38);
        // The filler expands vertically and so takes the height the 38-pixel tool bar leaves,
        // keeping the bar from being stretched or centred.
        QWidget* filler = each.layout->itemAt(each.layout->count() - 1)->widget();
        ASSERT_NE(filler, nullptr);
        EXPECT_EQ(filler->styleSheet(), QStringLiteral("QWidget{background:white;}"));
        EXPECT_EQ(filler->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    }
    QWidget* pageFrame = window->getPageFrame();
    EXPECT_TRUE(window->getScrollArea()->widget()->isAncestorOf(pageFrame)) << "the page frame is the right side";
    EXPECT_FALSE(pageFrame->isHidden());
}

TEST_F(MainWindowModes, PlaybackWithoutTheRightWarnsAndStaysOnLiveView) {
    makeWindowAs("viewer");
    // Has to exist before the click: the warning is modal and would hold up the test until someone
    // closed it.
    ModalBoxAnswerer answerer;
    testsupport::QtMessageCapture traces;

    QTest::mouseClick(playbackButton(), Qt::LeftButton);

    EXPECT_EQ(totalLines(traces), QString()) << "no change action ran";
    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes()[0].title, QStringLiteral("Warning"));
    EXPECT_EQ(answerer.boxes()[0].text, kWarningText);
    // A click on a checkable button checks it before the slot runs, so the refusal has to take the
    // check mark back.
    EXPECT_FALSE(playbackButton()->isChecked());
    EXPECT_EQ(page(), kLiveView);
    EXPECT_EQ(window->getCurrentMode(), kLiveView);
}

TEST_F(MainWindowModes, TheHiddenTabsAskTheSameRightAndGoBackToThePageInForce) {
    makeWindowAs("viewer");
    ModalBoxAnswerer answerer;

    // Calls the slot directly with the refused page's index; the page in force must be back when
    // it returns.
    window->on_tabModeControl_currentChanged(kPlayback);

    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes()[0].text, kWarningText);
    EXPECT_EQ(page(), kLiveView);
    EXPECT_EQ(window->getCurrentMode(), kLiveView);
}

TEST_F(MainWindowModes, PreviewInLiveViewOnlyChecksTheButtons) {
    makeWindowAs("viewer");
    // The check marks are first set the wrong way round, so that the expectations below can only
    // hold if the click puts them right.
    previewButton()->setChecked(false);
    playbackButton()->setChecked(true);
    testsupport::QtMessageCapture traces;

    QTest::mouseClick(previewButton(), Qt::LeftButton);

    EXPECT_EQ(totalLines(traces), QString());
    EXPECT_TRUE(previewButton()->isChecked());
    EXPECT_FALSE(playbackButton()->isChecked());
    EXPECT_EQ(page(), kLiveView);
}

// The administrator has the right, so the click goes through: both the playback action and the tab
// change trace their totals, and page, mode and check marks follow.
TEST_F(MainWindowModes, PlaybackStartsTwoMinutesBackAndPreviewComesBack) {
    makeWindowAs(CmsUserStore::builtInAdministratorName);
    testsupport::QtMessageCapture traces;

    QTest::mouseClick(playbackButton(), Qt::LeftButton);

    const QString printed = totalLines(traces);
    EXPECT_TRUE(printed.contains(QStringLiteral("....Total playback action ="))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral(".......Total tabModeControl ="))) << printed.toStdString();
    EXPECT_EQ(page(), kPlayback);
    EXPECT_EQ(window->getCurrentMode(), kPlayback);
    EXPECT_TRUE(playbackButton()->isChecked());
    EXPECT_FALSE(previewButton()->isChecked());
    // secsTo counts from the play time to now, so a play time in the past gives a positive number:
    // 120 for two minutes, with 2 seconds for the time the switch takes.
    const qint64 lead = window->getPlaybackControl()->getPlayTime().secsTo(QDateTime::currentDateTime());
    EXPECT_NEAR(lead, 120, 2);
    EXPECT_TRUE(commonActionShown(commonBar()->getBookmarkButton())) << "the playback tool bar state";

    // Drops the lines of the switch to playback, so the preview total below can only come from the
    // second click.
    traces.clear();
    QTest::mouseClick(previewButton(), Qt::LeftButton);
    EXPECT_TRUE(totalLines(traces).contains(QStringLiteral("....Total preview action =")));
    EXPECT_EQ(page(), kLiveView);
    EXPECT_EQ(window->getCurrentMode(), kLiveView);
    EXPECT_FALSE(playbackButton()->isChecked());
}

// The compact tool bar offers the mode that is not shown.
TEST_F(MainWindowModes, TheCompactToolBarsModeButtonsSwitchAsTheFormsDo) {
    makeWindowAs(CmsUserStore::builtInAdministratorName);
    window->EnableCompact();
    UiCompactToolBar* bar = window->getCompactToolBar();

    bar->getPlaybackButton()->getButton()->click();
    EXPECT_EQ(window->getCurrentMode(), kPlayback);
    EXPECT_TRUE(playbackButton()->isChecked());

    bar->getPreviewButton()->getButton()->click();
    EXPECT_EQ(window->getCurrentMode(), kLiveView);
    EXPECT_TRUE(previewButton()->isChecked());

    // The window stays the same while the user changes, so the right has to be asked at the click
    // and not kept from an earlier one.
    setCurrentUser(QStringLiteral("viewer"));
    ModalBoxAnswerer answerer;
    bar->getPlaybackButton()->getButton()->click();
    EXPECT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(window->getCurrentMode(), kLiveView);
}

// The parameter is the mode in which the compact layout is entered; it must still be in force
// after each step.
class MainWindowCompactMode : public MainWindowModes, public ::testing::WithParamInterface<int> {};

TEST_P(MainWindowCompactMode, HidesTheLeftPanelUntilTurnedOffAgain) {
    makeWindowAs(CmsUserStore::builtInAdministratorName);
    window->show();
    if (GetParam() == kPlayback) {
        window->on_btnPlayback_clicked();
    }
    ASSERT_EQ(window->getCurrentMode(), GetParam());

    // EnableCompact is a toggle: this call hides the panel and removes the margins, and the second
    // one below brings back the panel, the margins 15, 0, 15, 15 and the enlarge button.
    window->EnableCompact();
    EXPECT_TRUE(leftPanel()->isHidden());
    EXPECT_EQ(panelMargins(), kNoMargins);
    EXPECT_FALSE(enlargeShown());
    EXPECT_EQ(window->getCurrentMode(), GetParam());

    // Calls the enlarge button's slot directly, since the button itself is hidden in the compact
    // layout and cannot be clicked.
    window->leftTabCornerButtonClicked();
    EXPECT_TRUE(leftPanel()->isHidden()) << "the enlarge button does nothing in compact mode";
    EXPECT_EQ(panelMargins(), kNoMargins);

    window->EnableCompact();
    EXPECT_FALSE(leftPanel()->isHidden());
    EXPECT_EQ(panelMargins(), kPanelMargins);
    EXPECT_TRUE(enlargeShown());
    EXPECT_EQ(window->getCurrentMode(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Modes, MainWindowCompactMode, ::testing::Values(kLiveView, kPlayback),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == kLiveView ? "LiveView" : "Playback";
                         });

TEST_F(MainWindowModes, TheEnlargeButtonCollapsesAndExpandsTheLeftPanel) {
    makeWindow();
    window->show();
    // The simulated mouse click needs a window that is really on the screen; isHidden would do
    // without, isVisible does not.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(enlargeButton()->isVisible());

    QTest::mouseClick(enlargeButton(), Qt::LeftButton);
    EXPECT_TRUE(leftPanel()->isHidden());
    EXPECT_EQ(panelMargins(), kNoMargins);
    // The button's pictures tell the state: the shrink pair while the panel is collapsed, the
    // enlarge picture once it is open again.
    EXPECT_TRUE(enlargeButton()->styleSheet().contains(QStringLiteral("./images/Tab/shrink-up.png")));
    EXPECT_TRUE(enlargeButton()->styleSheet().contains(QStringLiteral("./images/Tab/shrink-dw.png")));

    QTest::mouseClick(enlargeButton(), Qt::LeftButton);
    EXPECT_FALSE(leftPanel()->isHidden());
    EXPECT_EQ(panelMargins(), kPanelMargins);
    EXPECT_TRUE(enlargeButton()->styleSheet().contains(QStringLiteral("./images/Tab/enlarge-up.png")));
}

TEST_F(MainWindowModes, SetupInCompactModeShowsTheLeftPanelWithTheLiveViewActions) {
    makeWindow();
    window->EnableCompact();
    ASSERT_TRUE(leftPanel()->isHidden());

    // In the normal layout mode 2 hides full screen, auto scan and the alarm action. Entered from
    // the compact layout it opens the left panel again and these three are shown.
    window->toolBarExchange(2);

    EXPECT_FALSE(leftPanel()->isHidden());
    EXPECT_TRUE(commonActionShown(commonBar()->getFullScreenButton()));
    EXPECT_TRUE(commonActionShown(commonBar()->getAutoScanButton()));
    EXPECT_TRUE(actionShown(commonBar(), commonBar()->getAlarmButton()->getButton()));
}

} // namespace
} // namespace mainwindowtest
