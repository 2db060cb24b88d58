// The view page's channel control with the camera tree registered as the main window registers it: drops,
// the availability update, the port menu, the voice buttons and swapping two ports.
#include "PortMenuDriver.h"
#include "ViewPageFixture.h"

#include "interface/shell/UiGlobalHolder.h"
#include "preview_playback/PreviewCameraTreeNames.h"
#include "preview_playback/UiViewItemWidget.h"
#include "preview_playback/UiViewOutputWidget.h"
#include "widgets/UiTitleBarButton.h"

#include <QPointF>

#include <algorithm>

namespace {

using viewpagetest::PageSignals;
using viewpagetest::PortMenuDriver;
using viewpagetest::ViewPageFixture;

// One id serves both the tree's recorder row and the port records, so the records name the
// recorder that the tree holds.
const QUuid kRecorder("{2b7e1516-28ae-4d2a-abf7-158809cf4f3c}");
// The bit a refresh adds to connetOrDisplayMode for a camera the tree marks invisible. The connect
// state stays beside it in the low bits: a connected camera, 1, becomes 0x8001 and a disconnected
// one, 0, becomes 0x8000.
constexpr int kNotShowable = 0x8000;

// NVR_ID 0 is the index showTree gives its recorder and camera is the id within it, so
// cameraRecord(0) is Lobby. streamCount is 2 for any camera, which need not agree with the tree
// until a refresh.
ViewPortChannelInfo cameraRecord(int camera, int connect = 1) {
    ViewPortChannelInfo record;
    record.NVR_ID = 0;
    record.NVR_CH_ID = camera;
    record.nvrUuid = kRecorder;
    record.cameraEnable = 1;
    record.connetOrDisplayMode = connect;
    record.streamCount = 2;
    return record;
}

// Each test gets a fresh page in mode 7, which shows all 36 ports, with the four-camera tree
// registered. The ports start without cameras; a test fills the records it needs with put.
class ViewPageChannel : public ViewPageFixture {
protected:
    void SetUp() override {
        page.resize(800, 600);
        page.show();
        showFourCameras(kRecorder);
    }

    // A reference into the page's own table: a write takes effect at once but sends no signal and
    // changes no title, so a test that needs the title sets it or calls updatePortTitles. port
    // must be 0 to 35.
    ViewPortChannelInfo& record(int port) { return (*page.getChannelTable())[static_cast<std::size_t>(port)]; }

    void put(int port, const ViewPortChannelInfo& value) { record(port) = value; }

    // The menu runs its own loop until the driver made before closes it; a port without a menu returns at once.
    void openMenu(int port) { emit page.getPort(port)->showMenu(page.getPort(port)->mapToGlobal(QPoint(60, 60))); }

    // Clicks the button itself, which runs the page's audio handling; setPortIndicatorChecked
    // would change only the look. A second click on the same port turns its sound off.
    void clickVoice(int port) { page.getPort(port)->getIndicatorButton(UiViewItemWidget::VoiceButton)->click(); }

    // Counts over all ports to check the rule that turning one voice button on leaves no other on.
    int voicesOn() const {
        int on = 0;
        for (int port = 0; port < page.getPortCount(); ++port) {
            on += page.isPortIndicatorChecked(port, UiViewItemWidget::VoiceButton) ? 1 : 0;
        }
        return on;
    }

    // As a member of the derived class the page is built after dataFolder and destroyed before it,
    // and it is still alive while TearDown runs.
    UiViewPageWidget page{7, 36, nullptr};
};

TEST_F(ViewPageChannel, ARecorderDroppedNearTheLastPortFillsOnlyThePortsLeft) {
    page.switchViewDivisionMode(1, 0, ViewPageLivePreview);
    PageSignals seen(page);
    // Four cameras from port 34 on would need ports 34 to 37. The last port is 35, so cameras 0
    // and 1 get a port, cameras 2 and 3 are left out, and port 33 before the drop stays empty.
    emit page.getPort(34)->setNvr(0, 4, 34, kRecorder);

    EXPECT_EQ(record(34).NVR_CH_ID, 0);
    EXPECT_EQ(record(35).NVR_CH_ID, 1);
    EXPECT_EQ(record(35).nvrUuid, kRecorder);
    EXPECT_EQ(record(33).NVR_ID, -1);
    // Each filled port is reported first, then one startPreview covers the whole drop.
    EXPECT_EQ(seen.all(), (QStringList{"channelInfoUpdated(34)", "channelInfoUpdated(35)", "startPreview(-1)",
                                       "callUpdatedPosSetting()"}));
    // The connection manager does not know the recorder: the ports keep their records under empty titles.
    EXPECT_EQ(page.getPortTitle(34), QStringLiteral("CH 35"));
    EXPECT_EQ(record(34).cameraEnable, 0);
}

TEST_F(ViewPageChannel, ARecorderDropReportsTheWholeGroupOfTheSmallModes) {
    // Modes 0, 1, 2, 4 and 5 report every port of their group, 13 of them in mode 5, though the
    // recorder brings only two cameras. Modes 3, 6 and 7 report just the two ports that were
    // filled.
    const struct {
        int mode;
        int reported;
    } cases[] = {{0, 1}, {1, 4}, {2, 9}, {4, 8}, {5, 13}, {3, 2}, {6, 2}, {7, 2}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.mode);
        // Sets the mode and first port 0 outright, so no case starts from the group the one before
        // it left.
        page.setLayoutState(false, -1, each.mode, 0, ViewPageLivePreview);
        PageSignals seen(page);
        page.setNvr(0, 2, 0, kRecorder);
        EXPECT_EQ(seen.named("channelInfoUpdated").size(), each.reported);
    }
}

TEST_F(ViewPageChannel, ACameraDroppedOnTheDigitalPtzPortSwitchesItOff) {
    put(3, cameraRecord(0));
    {
        // The driver has to exist before openMenu, which does not return until the menu is closed.
        PortMenuDriver driver({QStringLiteral("Digital PTZ")});
        openMenu(3);
        ASSERT_TRUE(driver.opened());
    }
    ASSERT_EQ(page.getDigitalPtzPort(), 3);
    ASSERT_TRUE(page.getPort(3)->isDigitalPtz());

    PageSignals seen(page);
    emit page.getPort(3)->setCamera(0, 1, 3, kRecorder);
    EXPECT_EQ(page.getDigitalPtzPort(), -1);
    EXPECT_FALSE(page.getPort(3)->isDigitalPtz());
    EXPECT_EQ(record(3).NVR_CH_ID, 1);
    // A single camera's drop starts the preview before it reports the port, the reverse of the
    // order after a recorder's drop. channelWork is used because the overlay notices are not part
    // of this check.
    EXPECT_EQ(seen.channelWork(), (QStringList{"startPreview(-1)", "channelInfoUpdated(3)", "callUpdatedPosSetting()"}));
}

TEST_F(ViewPageChannel, TheRefreshFollowsTheTreeAndKeepsTheOperatorsChoice) {
    put(0, cameraRecord(0));
    // Yard is visible and enabled in the tree but disconnected on its port. The refreshes below
    // must leave that 0 alone, since the tree does not decide the connect state.
    put(1, cameraRecord(1, 0));
    put(2, cameraRecord(2));
    page.updatePortTitles(-1, ViewPageNodeRefresh);
    EXPECT_EQ(page.getPortTitle(0), QStringLiteral("Lobby"));
    EXPECT_EQ(record(0).connetOrDisplayMode, 1);
    EXPECT_EQ(record(1).connetOrDisplayMode, 0);
    EXPECT_EQ(page.getPortTitle(2), QStringLiteral("Till"));
    // Till is the analog camera, for which the tree is given no stream count; the refresh takes
    // the record's 2 down to 1.
    EXPECT_EQ(record(2).streamCount, 1);

    showFourCameras(kRecorder, 0);
    page.updatePortTitles(-1, ViewPageNodeRefresh);
    // Lobby is now invisible, but its 1 survives under the added bit. That is why the next
    // refresh, with Lobby visible again, can return to 1 without the operator connecting it anew.
    EXPECT_EQ(record(0).connetOrDisplayMode, 0x8001);
    EXPECT_EQ(record(1).connetOrDisplayMode, 0);

    showFourCameras(kRecorder, 1);
    page.updatePortTitles(-1, ViewPageNodeRefresh);
    EXPECT_EQ(record(0).connetOrDisplayMode, 1);
    EXPECT_EQ(record(0).cameraEnable, 1);
}

TEST_F(ViewPageChannel, TheUpdateTypesSetTheConnectState) {
    // Assign sets the connect state afresh: 0 becomes 1 for a visible camera, and 1 becomes plain
    // 0x8000 for an invisible one. Refresh only adds or removes the 0x8000 bit and keeps the state
    // below it, so 0x8000 goes back to 0, not to 1.
    const struct {
        VIEW_PAGE_NODE_UPDATE_TYPE type;
        int lobbyVisible;
        int before;
        int after;
    } cases[] = {{ViewPageNodeConnect, 1, 0, 1},         {ViewPageNodeDisconnect, 1, 1, 0},
                 {ViewPageNodeAssign, 1, 0, 1},          {ViewPageNodeAssign, 0, 1, kNotShowable},
                 {ViewPageNodeRefresh, 0, 0, kNotShowable}, {ViewPageNodeRefresh, 1, 0x8000, 0}};
    for (const auto& each : cases) {
        // Type and visibility together make a different number for each case, so a failure names
        // its row.
        SCOPED_TRACE(each.type * 10 + each.lobbyVisible);
        showFourCameras(kRecorder, each.lobbyVisible);
        put(0, cameraRecord(0, each.before));
        page.updatePortTitles(-1, each.type);
        EXPECT_EQ(record(0).connetOrDisplayMode, each.after);
    }
}

TEST_F(ViewPageChannel, PortsOfARecorderNotReadyOrGoneShowTheirEmptyTitles) {
    put(0, cameraRecord(0));
    // The tree holds cameras 0 to 3, so camera 7 is one it does not have.
    put(1, cameraRecord(7));
    page.setPortTitle(1, QStringLiteral("Old"));
    page.updatePortTitles(-1, ViewPageNodeRefresh);
    // A camera the tree no longer has empties its record.
    EXPECT_EQ(record(1).NVR_ID, -1);
    EXPECT_EQ(record(1).NVR_CH_ID, -1);
    EXPECT_EQ(page.getPortTitle(1), QStringLiteral("CH 2"));

    // Not all cameras in the tree yet: the record stays.
    model->setData(model->index(0, 0), 3, 38);
    page.updatePortTitles(-1, ViewPageNodeRefresh);
    EXPECT_EQ(page.getPortTitle(0), QStringLiteral("CH 1"));
    EXPECT_EQ(record(0).cameraEnable, 0);
    EXPECT_EQ(record(0).NVR_CH_ID, 0);

    // Without a camera tree no recorder is ready.
    showFourCameras(kRecorder);
    // The full tree was put back just before, so the missing view alone makes the recorder count
    // as not ready. The record must survive this, unlike that of a camera missing from a complete
    // tree.
    UiGlobalHolder::getInstance()->setCameraTreeView(nullptr);
    page.updatePortTitles(-1, ViewPageNodeRefresh);
    EXPECT_EQ(page.getPortTitle(0), QStringLiteral("CH 1"));
    EXPECT_EQ(record(0).NVR_CH_ID, 0);
    // Updating port 0 by itself must end the same way as the update of all ports with -1.
    page.updatePortTitles(0, ViewPageNodeRefresh);
    EXPECT_EQ(page.getPortTitle(0), QStringLiteral("CH 1"));
    EXPECT_EQ(record(0).NVR_CH_ID, 0);
}

// The recorder reports more cameras than it lists (the tree's list count then says so): the listed cameras
// play, and the port of a camera it does not list keeps that camera for when the recorder lists it again.
TEST_F(ViewPageChannel, ARecorderReportingMoreCamerasThanItListsKeepsPlayingTheListedOnes) {
    put(0, cameraRecord(0));
    put(1, cameraRecord(3));
    // Camera 5 is not among the four in the tree, while cameras 0 and 3 are.
    put(2, cameraRecord(5));
    // Replaces the count of 4 that showTree wrote, so this has to come after the tree is built.
    model->setData(model->index(0, 0), cameratree::kCutCameraListCount, cameratree::kCameraListCountRole);

    page.updatePortTitles(-1, ViewPageNodeRefresh);

    EXPECT_EQ(page.getPortTitle(0), QStringLiteral("Lobby"));
    EXPECT_EQ(record(0).cameraEnable, 1);
    EXPECT_EQ(record(0).connetOrDisplayMode, 1);
    EXPECT_EQ(page.getPortTitle(1), QStringLiteral("Office"));
    EXPECT_EQ(record(1).cameraEnable, 1);
    // With a complete list this record would be emptied, as camera 7's is in the test before.
    // Under the cut list only the title falls back, to the port's own number.
    EXPECT_EQ(record(2).NVR_CH_ID, 5);
    EXPECT_EQ(record(2).nvrUuid, kRecorder);
    EXPECT_EQ(page.getPortTitle(2), QStringLiteral("CH 3"));

    // A list of none is no list to go by: every port keeps its camera.
    showTree(kRecorder, {});
    model->setData(model->index(0, 0), cameratree::kCutCameraListCount, cameratree::kCameraListCountRole);
    page.updatePortTitles(-1, ViewPageNodeRefresh);
    EXPECT_EQ(record(0).NVR_CH_ID, 0);
    EXPECT_EQ(record(0).nvrUuid, kRecorder);
    EXPECT_EQ(page.getPortTitle(0), QStringLiteral("CH 1"));
}

TEST_F(ViewPageChannel, ConnectOnADisconnectedPortConnectsEveryPortOfItsCamera) {
    // Three ports share camera 0 and port 5 holds another camera, so the test tells connecting by
    // camera from connecting one port or all.
    for (const int port : {0, 4, 9}) {
        put(port, cameraRecord(0, 0));
    }
    put(5, cameraRecord(1, 0));
    PageSignals seen(page);
    {
        PortMenuDriver driver({QStringLiteral("Connect")});
        openMenu(4);
        ASSERT_TRUE(driver.opened());
        EXPECT_EQ(driver.texts(), (QStringList{"Connect", "Stream Selection", "Digital PTZ"}));
        EXPECT_EQ(driver.item(QStringLiteral("Stream Selection"))->submenu, (QStringList{"Stream 1", "Stream 2"}));
        EXPECT_TRUE(driver.menuEnabled());
    }
    for (const int port : {0, 4, 9}) {
        EXPECT_EQ(record(port).connetOrDisplayMode, 1) << port;
    }
    EXPECT_EQ(record(5).connetOrDisplayMode, 0);
    // One startPreview serves all three ports instead of one for each.
    EXPECT_EQ(seen.channelWork(), QStringList{"startPreview(-1)"});
}

TEST_F(ViewPageChannel, TheMenuOfAnEmptyPortDoesNotOpenAndHiddenIndicatorsLeaveOnlyDigitalPtz) {
    {
        // This driver never gets a menu. The block ends it before the second openMenu, so that the
        // next menu goes to the second driver.
        PortMenuDriver driver;
        openMenu(6);
        EXPECT_FALSE(driver.opened());
    }
    put(6, cameraRecord(0));
    // A camera in the record is enough for the menu to open and for Digital PTZ to be enabled,
    // even with cameraEnable at 0.
    record(6).cameraEnable = 0;
    page.setIndicatorsHidden(true);
    PortMenuDriver driver;
    openMenu(6);
    ASSERT_TRUE(driver.opened());
    EXPECT_EQ(driver.texts(), QStringList{"Digital PTZ"});
    EXPECT_TRUE(driver.item(QStringLiteral("Digital PTZ"))->enabled);
}

TEST_F(ViewPageChannel, AnUnusablePortsMenuIsDisabled) {
    // The low bit says connected, yet the first item still reads Connect and is disabled: with the
    // 0x8000 bit set the port cannot be used. The stream submenu stays empty although the record
    // counts two streams.
    put(6, cameraRecord(0, 0x8001));
    PortMenuDriver driver;
    openMenu(6);
    ASSERT_TRUE(driver.opened());
    EXPECT_FALSE(driver.menuEnabled());
    EXPECT_FALSE(driver.item(QStringLiteral("Connect"))->enabled);
    EXPECT_TRUE(driver.item(QStringLiteral("Stream Selection"))->submenu.isEmpty());
    EXPECT_FALSE(driver.item(QStringLiteral("Digital PTZ"))->enabled);
}

TEST_F(ViewPageChannel, StreamItemsSetTheStreamAsTheOperatorsChoice) {
    const struct {
        const char* item;
        int streamCount;
        int stream;
    } cases[] = {{"Stream 1", 2, 0}, {"Stream 2", 2, 1}, {"Stream 3", 3, 2}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.item);
        put(8, cameraRecord(0));
        record(8).streamCount = each.streamCount;
        // Starts on a stream other than the one to be chosen, so the check cannot pass without the
        // menu: for stream 0 it is 1 - 0 = 1, for streams 1 and 2 it is 1 - 1 = 0.
        record(8).streamMode = 1 - std::min(each.stream, 1);
        PageSignals seen(page);
        {
            PortMenuDriver driver({QStringLiteral("Stream Selection"), QString::fromLatin1(each.item)});
            openMenu(8);
            ASSERT_TRUE(driver.opened());
        }
        EXPECT_EQ(record(8).streamMode, each.stream);
        EXPECT_EQ(record(8).userStreamSelected, 1);
        EXPECT_EQ(seen.named("switchStreaming"), QStringList{"switchStreaming(8)"});
    }
}

TEST_F(ViewPageChannel, TurningOnAVoiceButtonTurnsTheOtherOff) {
    clickVoice(5);
    ASSERT_EQ(page.getAudioPort(), 5);
    PageSignals seen(page);
    clickVoice(2);
    // The old port is switched off before the new one is switched on, so a listener never has two
    // ports with sound.
    EXPECT_EQ(seen.all(), (QStringList{"sendAudioSignal(5,0)", "sendAudioSignal(2,1)"}));
    EXPECT_EQ(page.getAudioPort(), 2);
    EXPECT_EQ(voicesOn(), 1);

    seen.clear();
    clickVoice(2);
    EXPECT_EQ(seen.all(), QStringList{"sendAudioSignal(2,0)"});
    EXPECT_EQ(page.getAudioPort(), -1);

    seen.clear();
    // Port 40 lies beyond the last port, 35, and no signal names it. The two entries expected
    // below are both for port 3.
    page.setAudio(40, 1);
    page.setAudio(3, 1);
    EXPECT_EQ(seen.all(), (QStringList{"sendAudioSignal(3,1)", "sendAudioSignal(3,1)"}));
    EXPECT_EQ(page.getAudioPort(), 3);
}

TEST_F(ViewPageChannel, SwappingMovesEverythingWithThePicture) {
    put(2, cameraRecord(0));
    put(7, cameraRecord(1));
    // put fills only the records, so the titles that are to move are set by hand.
    page.setPortTitle(2, QStringLiteral("Lobby"));
    page.setPortTitle(7, QStringLiteral("Yard"));
    page.onViewPortSelected(page.getPort(2));
    clickVoice(2);
    {
        PortMenuDriver driver({QStringLiteral("Digital PTZ")});
        openMenu(2);
    }
    ASSERT_EQ(page.getDigitalPtzPort(), 2);
    const QPointF origin(0.25, 0.25);
    const QPointF ratio(0.5, 0.5);
    ASSERT_TRUE(page.getPort(2)->getOutputWidget()->setZoomState(origin, ratio));
    page.enablePortSearchRect(7);
    ASSERT_TRUE(page.getPort(7)->getOutputWidget()->setSearchRect(QPointF(0.1, 0.2), QPointF(0.6, 0.7)));
    QPointF searchTopLeft;
    QPointF searchBottomRight;
    // The rectangle is read back before the swap and compared with itself afterwards, so the test
    // does not depend on how the widget stores the points it was given.
    ASSERT_TRUE(page.getPortCurrentSearchRect(7, &searchTopLeft, &searchBottomRight));

    PageSignals seen(page);
    QStringList atSwitch;
    // Reads the page from inside the signal: titles and selection must already have moved when
    // channelSwitched goes out, not just by the time the swap returns.
    QObject::connect(&page, &UiViewPageWidget::channelSwitched, [&] {
        atSwitch << page.getPortTitle(7) << page.getPortTitle(2) << QString::number(page.selectedPort());
    });
    emit page.getPort(2)->switchViewChannel(2, 7);

    EXPECT_EQ(atSwitch, (QStringList{"Lobby", "Yard", "7"}));
    // Selection moves first, then the swap is announced, and the sound follows last, off on port 2
    // before on at port 7.
    EXPECT_EQ(seen.channelWork(), (QStringList{"clickViewItem(7)", "channelSwitched(2,7)", "sendAudioSignal(2,0)",
                                       "sendAudioSignal(7,1)"}));
    EXPECT_EQ(page.getPortTitle(7), QStringLiteral("Lobby"));
    EXPECT_EQ(page.getPortTitle(2), QStringLiteral("Yard"));
    EXPECT_EQ(record(7).NVR_CH_ID, 0);
    EXPECT_EQ(record(2).NVR_CH_ID, 1);
    EXPECT_EQ(page.selectedPort(), 7);
    EXPECT_TRUE(page.isPortSelected(7));
    EXPECT_FALSE(page.isPortSelected(2));
    EXPECT_EQ(page.getAudioPort(), 7);
    EXPECT_TRUE(page.isPortIndicatorChecked(7, UiViewItemWidget::VoiceButton));
    EXPECT_FALSE(page.isPortIndicatorChecked(2, UiViewItemWidget::VoiceButton));

    EXPECT_EQ(page.getDigitalPtzPort(), 7);
    EXPECT_FALSE(page.getPort(2)->isDigitalPtz());
    QPointF movedOrigin;
    QPointF movedRatio;
    ASSERT_TRUE(page.getPortZoomState(7, &movedOrigin, &movedRatio));
    EXPECT_EQ(movedOrigin, origin);
    EXPECT_EQ(movedRatio, ratio);

    QPointF movedTopLeft;
    QPointF movedBottomRight;
    // The search rectangle goes the other way, from port 7 to port 2, which shows that the swap
    // exchanges both ports' states and does not just copy one over the other.
    EXPECT_FALSE(page.getPortCurrentSearchRect(7, &movedTopLeft, &movedBottomRight));
    ASSERT_TRUE(page.getPortCurrentSearchRect(2, &movedTopLeft, &movedBottomRight));
    EXPECT_EQ(movedTopLeft, searchTopLeft);
    EXPECT_EQ(movedBottomRight, searchBottomRight);
}

TEST_F(ViewPageChannel, SearchRectanglesGoOnlyOnPortsThatShowAShowableCamera) {
    put(0, cameraRecord(0));
    // Port 1 has a camera with the 0x8000 bit and port 2 has none; these are the two reasons for a
    // port to get no rectangle.
    put(1, cameraRecord(1, 0x8001));
    page.onViewPortSelected(page.getPort(0));
    page.enableSearchRect(false);
    EXPECT_TRUE(page.getPort(0)->getOutputWidget()->isSearchRectMode());
    EXPECT_FALSE(page.getPort(1)->getOutputWidget()->isSearchRectMode());
    EXPECT_FALSE(page.getPort(2)->getOutputWidget()->isSearchRectMode());

    QPointF first;
    QPointF second;
    EXPECT_TRUE(page.getSelectedSearchRect(&first, &second));
    // Nothing has been drawn yet, so the rectangle starts at the top left corner.
    EXPECT_EQ(first, QPointF(0, 0));

    // While the selected port searches, no port offers digital PTZ.
    put(3, cameraRecord(2));
    {
        PortMenuDriver driver;
        openMenu(3);
        ASSERT_TRUE(driver.opened());
        EXPECT_FALSE(driver.item(QStringLiteral("Digital PTZ"))->enabled);
    }

    page.disableSearchRect(true);
    EXPECT_FALSE(page.getPort(0)->getOutputWidget()->isSearchRectMode());
    EXPECT_FALSE(page.getSelectedSearchRect(&first, &second));
}

} // namespace
