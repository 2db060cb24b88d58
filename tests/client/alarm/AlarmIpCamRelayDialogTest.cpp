// The IP-camera relay action dialog offscreen over the real capability reader: which cameras and relays it
// lists, how the status cells show and toggle the block's words, and what a save and a Cancel write.
#include <QApplication>
#include <QSignalSpy>

#include <algorithm>

#include <cstring>
#include <memory>
#include <vector>

#include "AlarmIpCamSensorDialogFixture.h"
#include "setup/alarm/UiAlarmActionIpCamRelayDialog.h"

namespace alarmipcamsensortest {
namespace {

constexpr int kRelayStatus = UiAlarmActionIpCamRelayDialog::kStatusColumn;

class AlarmIpCamRelayDialogTest : public AlarmIpCamSensorDialogFixture {
protected:
    void SetUp() override {
        AlarmIpCamSensorDialogFixture::SetUp();
        relayBlock = &rule->actions.cameraRelay;
        // A value no dialog action should touch; the test with forty relays checks that it is
        // still 7 after a save.
        relayBlock->relayCount = 7;
    }
    void TearDown() override {
        // The dialog was given pointers to the rule's block and the cameras, so it goes before the
        // base fixture is torn down.
        relays.reset();
        AlarmIpCamSensorDialogFixture::TearDown();
    }

    // The four cameras of the sensor fixture; camera 2 (M1) has the relays "Siren" and "Lamp".
    void seedRelayCameras() {
        // Record 2 is the camera the dialog lists as "Camera: 3", because records count from 0 and
        // labels from 1.
        seedFourCameras();
        const char* names[] = {"Siren", "Lamp"};
        for (int relay = 0; relay < 2; ++relay) {
            std::strcpy(records[2].ip.relays.points.names[relay], names[relay]);
        }
    }
    void openRelays() {
        relays = std::make_unique<UiAlarmActionIpCamRelayDialog>();
        shown = relays.get();
        relays->setSettingTarget(relayBlock, &cameras);
        relays->initSetting(0);
        relays->show();
        QApplication::processEvents();
    }
    std::vector<char> blockBytes() const {
        const char* bytes = reinterpret_cast<const char*>(relayBlock);
        return std::vector<char>(bytes, bytes + sizeof(AlarmCameraRelayBlock));
    }

    AlarmCameraRelayBlock* relayBlock = nullptr;
    std::unique_ptr<UiAlarmActionIpCamRelayDialog> relays;
};

TEST_F(AlarmIpCamRelayDialogTest, ListsTheIpCamerasWithRelaysAndTheirNamedRelays) {
    seedRelayCameras();
    openRelays();

    EXPECT_EQ(entries(), QStringList{"Camera: 3 (P1 - M1 IP: 10.0.0.5)"});
    // The table stays empty until a camera is selected in the list.
    EXPECT_TRUE(visibleColumn(0).isEmpty());
    selectEntry(0);
    EXPECT_EQ(visibleColumn(0), (QStringList{"1", "2"}));
    EXPECT_EQ(visibleColumn(1), (QStringList{"Siren", "Lamp"}));
    EXPECT_EQ(table()->horizontalHeaderItem(kRelayStatus)->text(), "Status");
}

TEST_F(AlarmIpCamRelayDialogTest, StatusShowsTheWordAsReadAndOnlyStatusClicksToggleIt) {
    seedRelayCameras();
    // The first index is the camera, the second the relay. A stored 2 shows as "On" just as a 1
    // does, which lets the save test tell a word kept as read from one written anew.
    relayBlock->relays[2][0] = 2;
    relayBlock->relays[2][1] = 0;
    openRelays();
    selectEntry(0);
    QSignalSpy modified(relays.get(), &UiAlarmActionIpCamRelayDialog::alarmModified);
    EXPECT_EQ(visibleColumn(kRelayStatus), (QStringList{"On", "Off"}));

    // Clicks on the number and name columns must change neither state nor flag.
    clickCell(0, 0);
    clickCell(1, 1);
    EXPECT_EQ(visibleColumn(kRelayStatus), (QStringList{"On", "Off"}));
    EXPECT_FALSE(relays->isModified());
    EXPECT_EQ(modified.count(), 0);

    clickCell(1, kRelayStatus);
    EXPECT_EQ(visibleColumn(kRelayStatus), (QStringList{"On", "On"}));
    EXPECT_TRUE(relays->isModified());
    EXPECT_EQ(modified.count(), 1);
}

TEST_F(AlarmIpCamRelayDialogTest, ASaveWritesEveryListedRowAndNoOtherWord) {
    seedRelayCameras();
    relayBlock->relays[2][0] = 2;
    relayBlock->relays[2][1] = 0;
    relayBlock->relays[2][2] = 5;
    relayBlock->relays[3][0] = 9;
    openRelays();
    selectEntry(0);
    // Taken before the click, so the one word patched in below is the only difference allowed.
    std::vector<char> expected = blockBytes();

    clickCell(1, kRelayStatus);
    relays->saveSetting();

    // Row 0 keeps the 2 it was read with; row 1 became 1; camera 3 and relay 3 have no row.
    const int32_t one = 1;
    // Each camera has 32 relay words, so camera 2, relay 1 is word 2 * 32 + 1 = 65, which lies 260
    // bytes into the relays.
    std::memcpy(expected.data() + offsetof(AlarmCameraRelayBlock, relays) + sizeof(int32_t) * (2 * 32 + 1), &one,
                sizeof one);
    EXPECT_EQ(blockBytes(), expected);
    EXPECT_FALSE(relays->isModified());

    // Two clicks take the relay from "On" to "Off" and back. The cell looks as before, but the
    // original 2 is gone: a toggled relay is stored as 1.
    clickCell(0, kRelayStatus);
    clickCell(0, kRelayStatus);
    relays->saveSetting();
    EXPECT_EQ(relayBlock->relays[2][0], 1);
}

TEST_F(AlarmIpCamRelayDialogTest, CancelShowsTheStoredStatesAndLeavesNothingToSave) {
    seedRelayCameras();
    relayBlock->relays[2][0] = 1;
    openRelays();
    selectEntry(0);
    const std::vector<char> before = blockBytes();

    clickCell(0, kRelayStatus);
    clickCell(1, kRelayStatus);
    EXPECT_EQ(visibleColumn(kRelayStatus), (QStringList{"Off", "On"}));
    // Both cells now differ from the block, one in each direction, so Cancel has to restore an
    // "On" as well as an "Off".
    relays->reject();
    selectEntry(0);

    EXPECT_EQ(visibleColumn(kRelayStatus), (QStringList{"On", "Off"}));
    EXPECT_FALSE(relays->isModified());
    // Were an edit still pending after Cancel, this save would bring it into the block.
    relays->saveSetting();
    EXPECT_EQ(blockBytes(), before);
}

TEST_F(AlarmIpCamRelayDialogTest, FortyRelaysAndFortyCamerasStayWithinTheBlock) {
    seedIpCamera(35, "10.0.0.36", "M40");
    // Index 35 is the last camera that gets an entry; the count of 40 tempts the dialog to go on
    // past it.
    cameras.count = 40;
    openRelays();
    ASSERT_EQ(entries(), QStringList{"Camera: 36 (P1 - M40 IP: 10.0.0.36)"});
    selectEntry(0);
    // The table ends at 32 rows, the number of relay words the block has for a camera.
    ASSERT_EQ(table()->rowCount(), 32);

    for (int row = 0; row < table()->rowCount(); ++row) {
        // Clicks go by position, so a row outside the visible part has to be scrolled into view
        // first.
        table()->scrollToItem(table()->item(row, kRelayStatus));
        clickCell(row, kRelayStatus);
    }
    relays->saveSetting();

    // The second pointer is one past the camera's last relay, so the count covers exactly its 32
    // words, all of which must have become 1.
    EXPECT_EQ(std::count(&relayBlock->relays[35][0], &relayBlock->relays[35][32], 1), 32);
    EXPECT_EQ(relayBlock->relayCount, 7);
    EXPECT_TRUE(guardIntact());
}

} // namespace
} // namespace alarmipcamsensortest
