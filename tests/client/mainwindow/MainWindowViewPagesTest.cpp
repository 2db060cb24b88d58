// The view pages of the real window: the page tabs and the two page stores, and the extra playback page.
#include "MainWindowFixture.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QStringList>
#include <QTabBar>

#include "ModalBoxAnswerer.h"
#include "interface/preview_playback/IfPOSManager.h"
#include "interface/setup/user/CmsUserStore.h"
#include "interface/shell/CurrentUser.h"
#include "preview_playback/UiNewPageTab.h"
#include "preview_playback/UiViewItemWidget.h"
#include "widgets/UiPageHeader.h"

namespace mainwindowtest {
namespace {

// The mode numbers that toolBarExchange takes and getCurrentMode returns.
constexpr int kLiveView = 0;
constexpr int kPlayback = 1;

// A port names its recorder twice: by NVR_ID, the place in the recorder list, and by nvrUuid,
// which stays the same when the list changes. The stored-ports test passes pairs that disagree.
ViewPortChannelInfo camera(const QUuid& recorder, int recorderIndex, int channel) {
    ViewPortChannelInfo node;
    node.NVR_ID = recorderIndex;
    node.NVR_CH_ID = channel;
    node.nvrUuid = recorder;
    node.connetOrDisplayMode = ViewPortChannelInfo::kConnect;
    return node;
}

// The lines the port's overlay shows once the manager holds all it keeps.
int shownPosLines(IfPOSManager& pos) {
    // Starts at the current count, so a second call on a full manager adds nothing and only the
    // display limit decides the result: one manager can give 20 and later 5.
    for (int line = pos.getLineCount(); line < IfPOSManager::kMaxLines; ++line) {
        pos.addPosData(QStringLiteral("item %1").arg(line));
    }
    // split keeps empty parts, so an empty text counts as one line, not none.
    return static_cast<int>(pos.getDisplayText().split(QLatin1Char('\n')).size());
}

class ViewPagesTest : public MainWindowFixture {
protected:
    MainWindow* makeWindowIn(int mode) {
        MainWindow* made = makeWindow();
        made->toolBarExchange(mode);
        return made;
    }
    UiPageHeader* header() const { return window->getPageFrame()->getPageHeader(); }
    UiViewPageWidget* view() const { return window->getViewPage(); }
    // What the operator's choice of the trailing tab does.
    void chooseAddTab() const { header()->setCurrentIndex(header()->count() - 1); }
    void chooseTab(int tab) const { header()->setCurrentIndex(tab); }
    // The shown page gets this camera on port 0.
    void showOnPortZero(const ViewPortChannelInfo& node) const { view()->setChannelTable(&node, 1); }
    // Reads the page on the screen. liveRecord and playbackRecord read the stores, where a page's
    // state arrives when the page is left.
    const ViewPortChannelInfo& portNode(int port) const { return (*view()->getChannelTable())[port]; }
    static ViewPageInfo record(const IfViewPageSettingManager& store, int page) {
        ViewPageInfo info;
        // EXPECT, because ASSERT cannot be used in a function that returns a value; after a failed
        // read the test goes on.
        EXPECT_TRUE(store.getPageInfo(static_cast<uint32_t>(page), &info));
        return info;
    }
    ViewPageInfo liveRecord(int page) const { return record(window->getPreviewPageSettings(), page); }
    ViewPageInfo playbackRecord(int page) const { return record(window->getPlaybackPageSettings(), page); }
    QList<int> shownPorts() const {
        QList<int> shown;
        for (int port = 0; port < view()->getPortCount(); ++port) {
            // isHidden tells whether the port itself was hidden, so the result does not depend on
            // the window being on the screen, as it would with isVisible.
            if (!view()->getPort(port)->isHidden()) {
                shown.append(port);
            }
        }
        return shown;
    }
    QList<int> voicePorts() const {
        QList<int> voiced;
        // Goes over hidden ports too, so a voice button left checked on a port out of sight is
        // found.
        for (int port = 0; port < view()->getPortCount(); ++port) {
            if (view()->isPortIndicatorChecked(port, UiViewItemWidget::VoiceButton)) {
                voiced.append(port);
            }
        }
        return voiced;
    }
    // Three live pages whose port 0 shows channel 0, 1 and 2 of one recorder; page 1 is shown.
    void openThreeLivePages(const QUuid& recorder) {
        makeWindowIn(kLiveView);
        for (int page = 0; page < 3; ++page) {
            showOnPortZero(camera(recorder, 0, page));
            // The add tab stores the page being left, so it comes after the camera is shown. A
            // third choice would open a fourth page.
            if (page < 2) {
                chooseAddTab();
            }
        }
        // Leaving page 2 is what puts its camera into record 2. The ASSERT below ends this helper
        // alone, not the calling test.
        chooseTab(0);
        ASSERT_EQ(header()->pageCount(), 3);
    }
};

TEST_F(ViewPagesTest, TheAddTabStoresThePageLeftAndShowsAResetSixteenPortPage) {
    makeWindowIn(kLiveView);
    ASSERT_EQ(header()->pageCount(), 1);
    EXPECT_EQ(header()->pageName(0), QStringLiteral("Page 1"));
    const ViewPortChannelInfo lobby = camera(QUuid::createUuid(), 0, 1);
    showOnPortZero(lobby);
    // Mode 1 shows four ports while a new page has mode 3, sixteen ports, so the stored mode and
    // the shown mode cannot be taken for each other.
    view()->switchViewDivisionMode(1, 0, ViewPageLivePreview);

    chooseAddTab();
    EXPECT_EQ(header()->pageCount(), 2);
    EXPECT_EQ(header()->currentIndex(), 1);
    EXPECT_EQ(header()->pageName(1), QStringLiteral("Page 2"));
    EXPECT_EQ(view()->getDivisionMode(), 3);
    EXPECT_EQ(shownPorts().size(), 16);
    EXPECT_EQ(portNode(0).NVR_CH_ID, -1) << "the new page starts from a reset record";
    EXPECT_TRUE(portNode(0).nvrUuid.isNull());

    // The first page is off the screen now, so its camera, mode and title can come only from the
    // record.
    const ViewPageInfo first = liveRecord(0);
    EXPECT_TRUE(first.isActive);
    EXPECT_EQ(first.divisionMode, 1);
    EXPECT_EQ(first.title, QStringLiteral("Page 1"));
    EXPECT_EQ(first.nodes[0].nvrUuid, lobby.nvrUuid);
    EXPECT_EQ(first.nodes[0].NVR_CH_ID, 1);
}

TEST_F(ViewPagesTest, SwitchingBackStoresThePageLeftAndAppliesTheChosenRecord) {
    makeWindowIn(kLiveView);
    const ViewPortChannelInfo lobby = camera(QUuid::createUuid(), 0, 1);
    showOnPortZero(lobby);
    view()->switchViewDivisionMode(1, 0, ViewPageLivePreview);
    chooseAddTab();
    const ViewPortChannelInfo yard = camera(QUuid::createUuid(), 1, 3);
    showOnPortZero(yard);
    view()->switchViewDivisionMode(2, 0, ViewPageLivePreview);
    // -1 keeps the layout and moves to the next group of ports: the record below still has mode 2,
    // but another start channel.
    view()->switchViewDivisionMode(-1, 0, ViewPageLivePreview);
    const int yardStart = view()->getStartChannel();
    ASSERT_NE(yardStart, 0) << "the nine-port page was moved on to its next group";
    header()->setPageName(1, QStringLiteral("Yard"));

    // Both pages share one view, so page 1 has to be stored before record 0 is applied; in the
    // other order the yard's camera, mode and start channel would be overwritten first.
    chooseTab(0);
    const ViewPageInfo second = liveRecord(1);
    EXPECT_TRUE(second.isActive);
    EXPECT_EQ(second.divisionMode, 2);
    EXPECT_EQ(second.startChannel, yardStart);
    EXPECT_EQ(second.title, QStringLiteral("Yard"));
    EXPECT_EQ(second.nodes[0].nvrUuid, yard.nvrUuid);

    EXPECT_EQ(view()->getDivisionMode(), 1);
    EXPECT_EQ(view()->getStartChannel(), 0);
    EXPECT_EQ(portNode(0).nvrUuid, lobby.nvrUuid);
    EXPECT_EQ(shownPorts(), QList<int>({0, 1, 2, 3}));
    EXPECT_EQ(header()->pageName(0), QStringLiteral("Page 1"));
}

TEST_F(ViewPagesTest, ClosingAPageMovesItsRecordLastAndInactive) {
    const QUuid recorder = QUuid::createUuid();
    openThreeLivePages(recorder);
    // Clicks the tab's own close button, so the whole way from the header to the store is run.
    auto* close = qobject_cast<QAbstractButton*>(header()->tabBar()->tabButton(1, QTabBar::RightSide));
    ASSERT_NE(close, nullptr);
    close->click();

    EXPECT_EQ(header()->pageCount(), 2);
    // The records begin as channels 0, 1, 2 and an unused fourth. Closing page 1 gives 0, 2,
    // unused, 1.
    const int channelAt[] = {0, 2};
    for (int page = 0; page < 2; ++page) {
        const ViewPageInfo kept = liveRecord(page);
        EXPECT_TRUE(kept.isActive) << page;
        EXPECT_EQ(kept.nodes[0].NVR_CH_ID, channelAt[page]) << page;
    }
    EXPECT_FALSE(liveRecord(2).isActive);
    const ViewPageInfo closed = liveRecord(3);
    EXPECT_FALSE(closed.isActive);
    EXPECT_EQ(closed.nodes[0].NVR_CH_ID, 1);
    EXPECT_EQ(closed.nodes[0].nvrUuid, recorder);

    // The store holds records 0 to 3, so 4 is the first index past the end, 7 lies further out and
    // -1 below the start.
    for (int page : {7, 4, -1}) {
        EXPECT_FALSE(window->onPageClose(page)) << page;
    }
}

TEST_F(ViewPagesTest, PlaybackPagesStartAsTheLivePagesInTheFourPortLayout) {
    openThreeLivePages(QUuid::createUuid());
    // Page 2 rather than page 0, so that the playback store's current page is seen to come from
    // the live one and not from a start value.
    chooseTab(2);
    window->switchPlaybackPage();

    // Four rounds for three pages: the unused record has to come across as inactive too.
    for (int page = 0; page < 4; ++page) {
        const ViewPageInfo live = liveRecord(page);
        const ViewPageInfo playback = playbackRecord(page);
        EXPECT_EQ(playback.isActive, live.isActive) << page;
        EXPECT_EQ(playback.title, live.title) << page;
        EXPECT_EQ(playback.nodes[0].NVR_CH_ID, live.nodes[0].NVR_CH_ID) << page;
        // Live pages 1 and 2 were opened in mode 3, so the 1 here is set by the switch and not
        // copied.
        EXPECT_EQ(playback.divisionMode, 1) << page;
    }
    EXPECT_EQ(window->getPlaybackPageSettings().getCurrentPage(), 2);
    EXPECT_EQ(header()->pageCount(), 3);
    EXPECT_EQ(header()->currentIndex(), 2);
    EXPECT_EQ(view()->getDivisionMode(), 1);
    EXPECT_EQ(portNode(0).NVR_CH_ID, 2);
}

// Four tabs over a store whose last two records are inactive: the tabs follow the store, and the closes
// move no record.
TEST_F(ViewPagesTest, TheLivePagesComeBackAsTheStoreHoldsThem) {
    makeWindowIn(kLiveView);
    const QUuid recorder = QUuid::createUuid();
    for (int page = 0; page < 4; ++page) {
        showOnPortZero(camera(recorder, 0, page));
        if (page < 3) {
            chooseAddTab();
        }
    }
    ASSERT_EQ(header()->pageCount(), 4);
    IfViewPageSettingManager& live = window->getPreviewPageSettings();
    // The flags change in the store alone; the header keeps its four tabs until switchPreviewPage
    // matches them to the store.
    live.setPageActive(2, false);
    live.setPageActive(3, false);
    live.setCurrentPage(1);

    window->switchPreviewPage();
    EXPECT_EQ(header()->pageCount(), 2);
    EXPECT_EQ(header()->count(), 3) << "two pages and the add tab";
    EXPECT_EQ(header()->currentIndex(), 1);
    EXPECT_EQ(portNode(0).NVR_CH_ID, 1);
    // A surplus tab must not go through the close that moves records: closing page 2 that way
    // would leave channel 3 in record 2.
    for (int page = 0; page < 3; ++page) {
        EXPECT_EQ(liveRecord(page).nodes[0].NVR_CH_ID, page) << page;
    }
    EXPECT_FALSE(liveRecord(2).isActive);
}

// The page file holds a port of a recorder that is still stored, under an old list index, and one of a
// recorder that is gone.
TEST_F(ViewPagesTest, StoredPortsFollowTheRecorderListOrKeepTheirCameraWhenItsRecorderIsNotListed) {
    StoredRecorder first;
    StoredRecorder second;
    // The recorders are stored before the window is made, which puts second at list index 1.
    store({&first, &second});
    ViewPortChannelInfo nodesSaved[2];
    {
        // In a block of its own, so this manager is gone before the window's own one reads the
        // saved pages.
        IfViewPageSettingManager pages(4, 36);
        // Index 7 is out of date; the uuid has to lead back to index 1.
        nodesSaved[0] = camera(second.dvrId, 7, 3);
        // Index 0 belongs to first, but the uuid to neither recorder: going by the index would
        // give the port a channel of the wrong recorder.
        nodesSaved[1] = camera(QUuid::createUuid(), 0, 5);
        nodesSaved[1].streamMode = 1;
        pages.setPageNodes(0, 2, nodesSaved);
        ASSERT_EQ(pages.savePages(0), 1);
    }
    makeWindow();

    const ViewPageInfo page = liveRecord(0);
    EXPECT_EQ(page.nodes[0].NVR_ID, 1);
    EXPECT_EQ(page.nodes[0].NVR_CH_ID, 3);
    EXPECT_EQ(page.nodes[0].nvrUuid, second.dvrId);
    // A damaged list must not cost the pages their cameras: the port waits for its recorder.
    const ViewPortChannelInfo& unlisted = page.nodes[1];
    EXPECT_EQ(unlisted.NVR_ID, -1);
    EXPECT_EQ(unlisted.NVR_CH_ID, 5);
    EXPECT_EQ(unlisted.nvrUuid, nodesSaved[1].nvrUuid);
    EXPECT_EQ(unlisted.streamMode, 1);
    EXPECT_EQ(unlisted.cameraEnable, 0);
}

TEST_F(ViewPagesTest, TheExtraPageOpensOnceAndIsReusedUnderItsNewName) {
    makeWindowIn(kPlayback);
    // The administrator has the playback right, without which onExtraPageAdd only warns.
    setCurrentUser(QString::fromLatin1(CmsUserStore::builtInAdministratorName));
    // Audio is on beforehand, so the -1 below shows that opening the extra page turned it off.
    view()->setAudio(5, 1);
    ASSERT_EQ(view()->getAudioPort(), 5);
    const int tabs = header()->count();
    QUuid recorder = QUuid::createUuid();
    const QDateTime time = QDateTime::currentDateTime().addSecs(-600);

    // Port 2 is named, so it is shown alone and gets the 20 POS lines of a single port.
    window->onExtraPageAdd(recorder, 2, time, QStringLiteral("POS"), true);
    EXPECT_EQ(header()->count(), tabs + 1);
    // The extra page goes in front, so the ordinary pages each move one tab to the right.
    EXPECT_EQ(header()->getExtraPageIndex(), 0);
    EXPECT_EQ(header()->currentIndex(), 0);
    EXPECT_EQ(header()->pageName(0), QStringLiteral("POS"));
    EXPECT_EQ(voicePorts(), QList<int>()) << "no port of the new extra page has audio";
    EXPECT_EQ(view()->getAudioPort(), -1);
    EXPECT_EQ(shownPorts(), QList<int>({2}));
    IfPOSManager* pos = window->getPosManager(2);
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(shownPosLines(*pos), 20);

    // Port -1 names no port: the four-port layout comes instead, and port 2's manager falls from
    // 20 lines to 5.
    window->onExtraPageAdd(recorder, -1, time, QStringLiteral("Bookmark"), true);
    EXPECT_EQ(header()->count(), tabs + 1) << "the extra page's tab is reused";
    EXPECT_EQ(header()->getExtraPageIndex(), 0);
    EXPECT_EQ(header()->pageName(0), QStringLiteral("Bookmark"));
    EXPECT_EQ(view()->getDivisionMode(), 1);
    EXPECT_EQ(shownPorts(), QList<int>({0, 1, 2, 3}));
    EXPECT_EQ(shownPosLines(*pos), 5);
    EXPECT_EQ(window->getCurrentMode(), kPlayback);
}

// A double click shows the port alone with 20 POS lines; the double click that ends it gives back 10 lines
// to the big first port of the 8-port layout and 5 to any other port.
TEST_F(ViewPagesTest, APortShownAloneHasTwentyPosLinesUntilThePageIsLaidOutAgain) {
    makeWindowIn(kLiveView);
    // Port 0 is tried in modes 4 and 3, and mode 4 with ports 0 and 5, so neither the port nor the
    // layout alone accounts for the 10 lines.
    const struct {
        int division;
        int port;
        int linesAfter;
    } cases[] = {{4, 0, 10}, {3, 0, 5}, {4, 5, 5}};
    for (const auto& each : cases) {
        SCOPED_TRACE(testing::Message() << "division mode " << each.division << ", port " << each.port);
        view()->switchViewDivisionMode(each.division, 0, ViewPageLivePreview);
        // The call is a toggle: this one shows the port alone, the same call below ends it.
        view()->switchToSinglePortFullScreen(view()->getPort(each.port));
        ASSERT_TRUE(view()->isSingleMode());
        IfPOSManager* pos = window->getPosManager(each.port);
        ASSERT_NE(pos, nullptr);
        EXPECT_EQ(shownPosLines(*pos), 20);
        view()->switchToSinglePortFullScreen(view()->getPort(each.port));
        ASSERT_FALSE(view()->isSingleMode());
        EXPECT_EQ(shownPosLines(*pos), each.linesAfter);
    }
}

TEST_F(ViewPagesTest, AnExtraPageWithoutThePlaybackRightWarnsAndKeepsTheMode) {
    makeWindowIn(kLiveView);
    auto* playbackButton = child<QPushButton>("btnPlayback");
    ASSERT_NE(playbackButton, nullptr);
    // Checked by hand, as a click would leave it, so that the refusal has something to undo.
    playbackButton->setChecked(true);
    const int tabs = header()->count();
    QUuid recorder = QUuid::createUuid();

    // Made before the call, because the warning is modal and holds onExtraPageAdd until it is
    // answered.
    ModalBoxAnswerer answerer;
    window->onExtraPageAdd(recorder, 2, QDateTime::currentDateTime(), QStringLiteral("POS"), true);
    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes().at(0).title, QStringLiteral("Warning"));
    EXPECT_EQ(answerer.boxes().at(0).text, QStringLiteral("Sorry !!! You are not authorized to perform this function !!"));
    EXPECT_FALSE(playbackButton->isChecked());
    EXPECT_EQ(window->getCurrentMode(), kLiveView);
    EXPECT_EQ(header()->count(), tabs);
    EXPECT_EQ(header()->getExtraPageIndex(), -1);
}

} // namespace
} // namespace mainwindowtest
