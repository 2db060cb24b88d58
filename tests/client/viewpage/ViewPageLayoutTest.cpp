// The view page's layout and selection: division modes, paging through port groups, the enlarged port, the
// selection rules of the page kinds and the port rectangles, on the offscreen platform.
#include "ViewPageFixture.h"

#include "preview_playback/UiViewItemWidget.h"
#include "widgets/UiTitleBarButton.h"

#include <QGridLayout>
#include <QTest>

#include <vector>

namespace {

using viewpagetest::PageSignals;
using viewpagetest::ViewPageFixture;

// The ports come in rising order whatever their place in the grid, so a wrapped group lists its
// low ports first.
std::vector<int> visiblePorts(const UiViewPageWidget& page) {
    std::vector<int> shown;
    for (int port = 0; port < page.getPortCount(); ++port) {
        if (page.isPortVisible(port)) {
            shown.push_back(port);
        }
    }
    return shown;
}

// Both ends are included: range(0, 15) has 16 ports.
std::vector<int> range(int first, int last) {
    std::vector<int> ports;
    for (int port = first; port <= last; ++port) {
        ports.push_back(port);
    }
    return ports;
}

// Each test makes its own page as a local, because the first mode and the kind are chosen on
// construction. Such a page is gone before TearDown ends the connection manager.
class ViewPageLayout : public ViewPageFixture {
protected:
    // A page shown at 800 x 600, laid out.
    static void showAt800x600(UiViewPageWidget& page) {
        page.resize(800, 600);
        page.show();
        // Places the ports at once, so that a test can read their rectangles without running the
        // event loop.
        page.layout()->activate();
    }
};

TEST_F(ViewPageLayout, ChoosingTheShownModeAgainPagesThroughTheGroupsAndNoChangeKeepsTheGroup) {
    UiViewPageWidget page(3, 36, nullptr);
    showAt800x600(page);
    EXPECT_EQ(visiblePorts(page), range(0, 15));

    // Mode 3 shows 16 ports, so 36 ports make groups that start at 0, 16 and 32. The call returns
    // the first port of the group it ends on.
    EXPECT_EQ(page.switchViewDivisionMode(3, 0, ViewPageLivePreview), 16);
    EXPECT_EQ(visiblePorts(page), range(16, 31));
    EXPECT_EQ(page.switchViewDivisionMode(3, 0, ViewPageLivePreview), 32);
    // The last group leaves the grid's other twelve cells to the fillers.
    EXPECT_EQ(visiblePorts(page), range(32, 35));
    // With 1 as the second argument the call keeps the group instead of stepping.
    EXPECT_EQ(page.switchViewDivisionMode(3, 1, ViewPagePlayback), 32);
    EXPECT_EQ(visiblePorts(page), range(32, 35));
    // The step after 32 would be 48, past the last port, so paging returns to 0.
    EXPECT_EQ(page.switchViewDivisionMode(3, 0, ViewPageLivePreview), 0);
    EXPECT_EQ(visiblePorts(page), range(0, 15));

    // Mode -1 keeps the mode and steps to the next group.
    EXPECT_EQ(page.switchViewDivisionMode(-1), 16);
    EXPECT_EQ(page.getStartChannel(), 16);
    EXPECT_EQ(page.switchViewDivisionMode(3, 1, ViewPagePlayback), 16);
    EXPECT_EQ(visiblePorts(page), range(16, 31));
    EXPECT_EQ(page.getDivisionMode(), 3);
}

TEST_F(ViewPageLayout, TheModeThatShowsEveryPortIsNotLaidOutAgain) {
    UiViewPageWidget page(7, 36, nullptr);
    page.show();
    PageSignals seen(page);
    EXPECT_EQ(page.switchViewDivisionMode(7, 0, ViewPageLivePreview), 0);
    EXPECT_EQ(page.switchViewDivisionMode(-1, 0, ViewPageLivePreview), 0);
    // No signal at all shows that the page did not go through a layout change.
    EXPECT_TRUE(seen.all().isEmpty());
    EXPECT_EQ(visiblePorts(page), range(0, 35));

    // This kind has 16 ports and mode 3 shows 16, so here too there is no second group to page to.
    UiViewPageWidget visualSearch(UiViewPageWidget::VisualSearchPage, nullptr);

    visualSearch.show();
    EXPECT_EQ(visualSearch.getDivisionMode(), 3);
    EXPECT_EQ(visualSearch.switchViewDivisionMode(3, 0, ViewPageLivePreview), 0);
    EXPECT_EQ(visiblePorts(visualSearch), range(0, 15));
}

TEST_F(ViewPageLayout, FirstModesOutsideOneToSevenLayOutModeZero) {
    for (const int first : {9, -1, 0}) {
        SCOPED_TRACE(first);
        UiViewPageWidget page(first, 36, nullptr);
        page.show();
        EXPECT_EQ(page.getDivisionMode(), 0);
        EXPECT_EQ(visiblePorts(page), std::vector<int>{0});
        // Mode 0 shows one port but is not single mode, which stands for a port enlarged out of a
        // larger mode.
        EXPECT_FALSE(page.isSingleMode());
        EXPECT_EQ(page.selectedPort(), -1);
    }
}

TEST_F(ViewPageLayout, PagesOfEachKindGetTheirPortsTitlesAndLook) {
    UiViewPageWidget live(1, 36, nullptr);
    EXPECT_EQ(live.getPortCount(), 36);
    EXPECT_EQ(live.getPortTitle(0), QStringLiteral("CH 1"));
    EXPECT_EQ(live.getPortTitle(35), QStringLiteral("CH 36"));
    EXPECT_EQ(live.getPortTitle(36), QString());
    EXPECT_EQ(live.objectName(), QStringLiteral("viewPage"));
    // The selector carries the object name, so the background stays on the page and does not
    // spread to the frames inside it.
    EXPECT_EQ(live.styleSheet(), QStringLiteral("QFrame#viewPage{background-color: rgb(107,107,107);}"));
    EXPECT_NE(live.getChannelTable(), nullptr);
    EXPECT_NE(live.getPort(0)->getIndicatorButton(UiViewItemWidget::VoiceButton), nullptr);
    EXPECT_TRUE(live.acceptDrops());
    EXPECT_EQ(live.frameShape(), QFrame::NoFrame);

    // The kinds differ from the numbered live page in several ways at once: their titles read
    // "ViewPort n", they have no voice button and their ports take no drops. Only the visual
    // search page lacks a channel table.
    const struct {
        int kind;
        int ports;
        bool table;
        int mode;
    } kinds[] = {{UiViewPageWidget::VisualSearchPage, 16, false, 3}, {UiViewPageWidget::SmallLivePreviewPage, 36, true, 0}};
    for (const auto& each : kinds) {
        SCOPED_TRACE(each.kind);
        UiViewPageWidget page(each.kind, nullptr);
        page.show();
        EXPECT_EQ(page.getPortCount(), each.ports);
        EXPECT_EQ(page.getPortTitle(each.ports - 1), QStringLiteral("ViewPort %1").arg(each.ports));
        EXPECT_EQ(page.getChannelTable() != nullptr, each.table);
        EXPECT_EQ(page.getDivisionMode(), each.mode);
        EXPECT_EQ(page.objectName(), QString());
        EXPECT_EQ(page.getPort(0)->getIndicatorButton(UiViewItemWidget::VoiceButton), nullptr);
        EXPECT_FALSE(page.getPort(0)->acceptDrops());
    }
}

TEST_F(ViewPageLayout, ADoubleClickInModeZeroChangesNoLayoutButReportsClickAndDoubleClick) {
    UiViewPageWidget page(0, 36, nullptr);
    showAt800x600(page);
    PageSignals seen(page);
    emit page.getPort(0)->portDoubleClick(page.getPort(0));

    EXPECT_FALSE(page.isSingleMode());
    EXPECT_EQ(page.getDivisionMode(), 0);
    EXPECT_EQ(visiblePorts(page), std::vector<int>{0});
    // sendLivePlaybackShowID is absent, unlike when a port is enlarged, because the one port
    // already fills the page.
    EXPECT_EQ(seen.all(), (QStringList{"clickViewItem(0)", "doubleclickViewItem(0)"}));
}

TEST_F(ViewPageLayout, ADoubleClickEnlargesAPortAndTheNextGroupStepsThroughSinglePorts) {
    UiViewPageWidget page(3, 36, nullptr);
    showAt800x600(page);
    // Steps to ports 16 to 31, so that the return from port 21 can be told from a return to the
    // first group.
    page.switchViewDivisionMode(3);
    ASSERT_EQ(page.getStartChannel(), 16);
    // One port takes drops and its neighbour does not, so the test can see that each port gets its
    // own setting back and not one common value.
    page.getPort(20)->setDropEnabled(true);
    page.getPort(21)->setDropEnabled(false);

    PageSignals seen(page);
    emit page.getPort(20)->portDoubleClick(page.getPort(20));
    EXPECT_TRUE(page.isSingleMode());
    EXPECT_EQ(page.getSingleChannel(), 20);
    EXPECT_EQ(visiblePorts(page), std::vector<int>{20});
    EXPECT_EQ(seen.all(), (QStringList{"sendLivePlaybackShowID(20)", "clickViewItem(20)", "doubleclickViewItem(20)"}));
    // Drops are off only while the layout changes.
    EXPECT_TRUE(page.getPort(20)->acceptDrops());
    EXPECT_FALSE(page.getPort(21)->acceptDrops());

    // The page steps from port 20 to port 21, yet the return value is 16: it still names the start
    // of the group behind the enlarged port.
    EXPECT_EQ(page.switchViewDivisionMode(-1, 0, ViewPageLivePreview), 16);
    EXPECT_EQ(visiblePorts(page), std::vector<int>{21});

    // A second double click returns to the group that was shown.
    emit page.getPort(21)->portDoubleClick(page.getPort(21));
    EXPECT_FALSE(page.isSingleMode());
    EXPECT_EQ(page.getSingleChannel(), -1);
    EXPECT_EQ(visiblePorts(page), range(16, 31));
}

TEST_F(ViewPageLayout, TheNextSinglePortAfterTheLastIsPortZero) {
    UiViewPageWidget page(1, 36, nullptr);
    page.show();
    emit page.getPort(35)->portDoubleClick(page.getPort(35));
    ASSERT_TRUE(page.isSingleMode());
    // The port after 35 would be 36, which does not exist, so the step wraps to 0.
    EXPECT_EQ(page.switchViewDivisionMode(-1, 0, ViewPageLivePreview), 0);
    EXPECT_EQ(page.getSingleChannel(), 0);
    EXPECT_EQ(visiblePorts(page), std::vector<int>{0});
}

TEST_F(ViewPageLayout, LeavingTheEnlargedPortInModeSevenStartsAtPortZero) {
    UiViewPageWidget page(7, 36, nullptr);
    page.show();
    emit page.getPort(30)->portDoubleClick(page.getPort(30));
    EXPECT_EQ(visiblePorts(page), std::vector<int>{30});
    emit page.getPort(30)->portDoubleClick(page.getPort(30));
    // Mode 7 has a single group of all ports, so its start is 0 and not the port that was
    // enlarged.
    EXPECT_EQ(page.getStartChannel(), 0);
    EXPECT_EQ(visiblePorts(page), range(0, 35));
}

TEST_F(ViewPageLayout, ChoosingTheCurrentModeInSingleModeStepsFromTheFirstGroupOnce) {
    UiViewPageWidget page(3, 36, nullptr);
    page.show();
    page.switchViewDivisionMode(3);
    page.switchViewDivisionMode(3);
    ASSERT_EQ(page.getStartChannel(), 32);
    emit page.getPort(33)->portDoubleClick(page.getPort(33));
    ASSERT_TRUE(page.isSingleMode());

    // The group behind the enlarged port started at 32, and a step from there would wrap to 0. The
    // result is 16 because leaving single mode this way counts from the first group: 0 + 16.
    EXPECT_EQ(page.switchViewDivisionMode(3, 0, ViewPageLivePreview), 16);
    EXPECT_FALSE(page.isSingleMode());
    EXPECT_EQ(visiblePorts(page), range(16, 31));
}

TEST_F(ViewPageLayout, LargePortModesWrapAfterTheLastPort) {
    UiViewPageWidget page(1, 36, nullptr);
    page.show();
    page.setLayoutState(false, -1, 1, 30, ViewPageLivePreview);
    // The second argument 1 keeps first port 30 while the mode changes from 1 to 5.
    EXPECT_EQ(page.switchViewDivisionMode(5, 1, ViewPageLivePreview), 30);
    // Mode 5 shows 13 ports. From port 30 on, six remain up to 35, and the other seven are 0 to 6;
    // they are listed first because visiblePorts counts upwards.
    std::vector<int> expected = range(0, 6);
    for (int port : range(30, 35)) {
        expected.push_back(port);
    }
    EXPECT_EQ(visiblePorts(page), expected);
    auto* grid = qobject_cast<QGridLayout*>(page.layout());
    int row = 0;
    int column = 0;
    int rowSpan = 0;
    int columnSpan = 0;
    grid->getItemPosition(grid->indexOf(page.getPort(30)), &row, &column, &rowSpan, &columnSpan);
    // The rectangle holds column, row, column span and row span, so the first port of the group
    // covers two by two cells in the top left corner.
    EXPECT_EQ(QRect(column, row, columnSpan, rowSpan), QRect(0, 0, 2, 2));
    grid->getItemPosition(grid->indexOf(page.getPort(6)), &row, &column, &rowSpan, &columnSpan);
    // Port 6 is the last of the 13 and sits in the bottom right cell of a four by four grid: one
    // large port takes 4 cells and 12 small ones take the other 12.
    EXPECT_EQ(QRect(column, row, columnSpan, rowSpan), QRect(3, 3, 1, 1));
    // Stepping moves the large port by one.
    EXPECT_EQ(page.switchViewDivisionMode(5, 0, ViewPageLivePreview), 31);
}

TEST_F(ViewPageLayout, ShowSinglePortShowsOnePortInModeZeroAndSelectsIt) {
    UiViewPageWidget page(3, 36, nullptr);
    page.show();
    PageSignals seen(page);
    page.showSinglePort(1, 9);
    EXPECT_EQ(page.getDivisionMode(), 0);
    EXPECT_FALSE(page.isSingleMode());
    // The single channel is set to 9 although the page is not in single mode, so getSingleChannel
    // alone does not tell whether a port is enlarged.
    EXPECT_EQ(page.getSingleChannel(), 9);
    EXPECT_EQ(page.getStartChannel(), 9);
    EXPECT_EQ(page.selectedPort(), 9);
    EXPECT_EQ(visiblePorts(page), std::vector<int>{9});
    EXPECT_EQ(seen.all(), QStringList{"clickViewItem(9)"});
}

TEST_F(ViewPageLayout, APressSelectsOnePortOnTheLivePage) {
    UiViewPageWidget page(1, 36, nullptr);
    showAt800x600(page);
    PageSignals seen(page);
    QTest::mousePress(page.getPort(2), Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mousePress(page.getPort(3), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(page.selectedPort(), 3);
    EXPECT_TRUE(page.isPortSelected(3));
    EXPECT_FALSE(page.isPortSelected(2));
    EXPECT_EQ(seen.all(), (QStringList{"clickViewItem(2)", "clickViewItem(3)"}));
    // A null port is ignored and must not clear the selection.
    page.onViewPortSelected(nullptr);
    EXPECT_EQ(page.selectedPort(), 3);
}

TEST_F(ViewPageLayout, OnTheVisualSearchPageAFirstPressSelectsAndASecondOpens) {
    UiViewPageWidget page(UiViewPageWidget::VisualSearchPage, nullptr);
    showAt800x600(page);
    PageSignals seen(page);
    // Two presses on different ports each count as a first press: they move the selection and send
    // nothing.
    QTest::mousePress(page.getPort(4), Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mousePress(page.getPort(6), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(page.selectedPort(), 6);
    EXPECT_TRUE(page.isPortSelected(6));
    EXPECT_FALSE(page.isPortSelected(4));
    EXPECT_TRUE(seen.all().isEmpty());

    QTest::mousePress(page.getPort(6), Qt::LeftButton, {}, QPoint(50, 50));
    // Opening is reported as a double click, although the test sends only a second press on the
    // port that is already selected.
    EXPECT_EQ(seen.all(), QStringList{"doubleclickViewItem(6)"});
}

TEST_F(ViewPageLayout, PortRectanglesFollowTheGridAndHiddenPortsHaveNone) {
    UiViewPageWidget page(1, 36, nullptr);
    showAt800x600(page);
    // Mode 1 divides 800 x 600 into two by two ports of 400 x 300, with no margin or gap between
    // them.
    const QRect expected[] = {{0, 0, 400, 300}, {400, 0, 400, 300}, {0, 300, 400, 300}, {400, 300, 400, 300}};
    for (int port = 0; port < 4; ++port) {
        SCOPED_TRACE(port);
        EXPECT_EQ(page.getPortGeometry(port, false), expected[port]);
        const QRect video = page.getPortGeometry(port, true);
        // The video area lies below the port's 20-pixel title bar.
        EXPECT_TRUE(expected[port].contains(video));
        EXPECT_GE(video.top(), expected[port].top() + 20);
    }
    // Ports 4 and 35 exist but are not shown, while -1 and 36 are outside the page; all four give
    // the same answer.
    for (const int port : {4, 35, -1, 36}) {
        SCOPED_TRACE(port);
        const QRect none = page.getPortGeometry(port, false);
        // The corners of an empty QRect: with no width or height, right and bottom lie one before
        // left and top, at -1.
        EXPECT_EQ(QList<int>({none.left(), none.top(), none.right(), none.bottom()}), QList<int>({0, 0, -1, -1}));
        EXPECT_FALSE(page.isPortVisible(port));
    }
}

TEST_F(ViewPageLayout, AResizeOfTheShownPageIsReported) {
    UiViewPageWidget page(1, 36, nullptr);
    showAt800x600(page);
    // Recording starts after the page is shown, so its first sizing is not counted.
    PageSignals seen(page);
    page.resize(640, 480);
    EXPECT_EQ(seen.named("sendResizeEvent"), QStringList{"sendResizeEvent()"});
    page.hide();
    page.resize(800, 600);
    // The count stays at 1, since resizing the hidden page sends nothing.
    EXPECT_EQ(seen.named("sendResizeEvent").size(), 1);
}

TEST_F(ViewPageLayout, PortOperationsIgnorePortsOutsideThePage) {
    UiViewPageWidget page(1, 36, nullptr);
    page.show();
    page.setPortTitle(2, QStringLiteral("Gate"));
    page.setPortTitle(36, QStringLiteral("Nowhere"));
    EXPECT_EQ(page.getPortTitle(2), QStringLiteral("Gate"));
    page.setPortEnabled(2, false);
    // Ports -1 and 36 lie just outside the valid range on either side; the calls have to return
    // without touching any port.
    page.setPortEnabled(-1, false);
    EXPECT_FALSE(page.getPort(2)->isEnabled());

    page.setPortIndicatorChecked(2, UiViewItemWidget::MotionButton, true);
    page.setPortIndicatorChecked(2, -1, true);
    EXPECT_TRUE(page.isPortIndicatorChecked(2, UiViewItemWidget::MotionButton));
    // An unknown button or port reads as not checked.
    EXPECT_FALSE(page.isPortIndicatorChecked(2, -1));
    EXPECT_FALSE(page.isPortIndicatorChecked(40, UiViewItemWidget::MotionButton));

    // Checking an indicator from outside has no other effect.
    PageSignals seen(page);
    // Clicking the voice button would send sendAudioSignal and set the audio port; setting its
    // look must do neither.
    page.setPortIndicatorChecked(3, UiViewItemWidget::VoiceButton, true);
    page.setPortIndicatorChecked(3, UiViewItemWidget::LivePlaybackButton, true);
    EXPECT_TRUE(seen.all().isEmpty());
    EXPECT_EQ(page.getAudioPort(), -1);

    page.setIndicatorsHidden(true);
    EXPECT_FALSE(page.areIndicatorsShown());
    // isHidden asks about the button's own state, so the answer does not depend on whether its
    // port is shown.
    EXPECT_TRUE(page.getPort(0)->getIndicatorButton(UiViewItemWidget::MotionButton)->isHidden());
    EXPECT_TRUE(page.getPort(0)->getIndicatorButton(UiViewItemWidget::LivePlaybackButton)->isHidden());

    // The page passes the menu and drop settings on to its ports; port 5 is checked because mode 1
    // does not show it.
    page.setContextMenuEnabled(false);
    EXPECT_EQ(page.getPort(5)->contextMenuPolicy(), Qt::NoContextMenu);
    page.setDropEnabled(false);
    EXPECT_FALSE(page.acceptDrops());
    EXPECT_FALSE(page.getPort(5)->acceptDrops());
}

} // namespace
