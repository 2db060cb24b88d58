// The POS devices with their display time and the recorder's sensors and relays: the device table by list
// and group read, one device, the points and texts of both kinds, adding a device and the whole record.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "SettingLibraryTest.h"

using namespace settingtest;

namespace {

// Holds two POS devices with the ids 2 and 4 as well as the sensors and relays. The id and
// position checks below rest on that.
const std::string kPosSeed = std::string(QUOR_SETTING_DATA) + "/pos-and-alarm-io.txt";

class PosAndAlarmIoRecordsTest : public SettingLibraryTest {
protected:
    // A head whose device table has room for `devices` free entries.
    PosDeviceTableRecord freshHead(int32_t devices) {
        // Each call replaces the entries, so a head returned by an earlier call points at freed
        // memory and must not be used again.
        devices_ = std::vector<PosDeviceRecord>(static_cast<size_t>(devices));
        std::memset(devices_.data(), 0, devices_.size() * sizeof(PosDeviceRecord));
        // -1 marks an entry as free to be taken by a device; 0 would look like an id.
        for (PosDeviceRecord& device : devices_)
            device.id = -1;
        return {{devices, devices, devices_.data()}, 0};
    }

    // Owned by the fixture because the head holds just a pointer into it. It must not be resized
    // while a head is in use.
    std::vector<PosDeviceRecord> devices_;
};

} // namespace

TEST_F(PosAndAlarmIoRecordsTest, TheDeviceTableFillsByIdOrTheFirstFreeEntryAndTakesTheDisplayTime) {
    startRecorder({"--setting-file", kPosSeed});
    // A ninth filter, one past the eight a device has. Written anyway, it would start at 236 + 8 *
    // 256 = 2284, in front of the remote address at 2292, so the address check below would be at
    // risk.
    seed("1410002/4/116/index=8:beyond\n");
    PosDeviceTableRecord head = freshHead(3);
    // Entry 1 is already given to device 4, with free entries on both sides. Device 2 takes the
    // free entry 0, device 4 goes to its own, and entry 2 has to stay free.
    devices_[1].id = 4;

    ASSERT_EQ(1, kyvGetSettingInfo(settings(), 1410000, nullptr, &head));

    EXPECT_EQ(12, head.posDisplayTime);
    EXPECT_EQ(2, devices_[0].id);
    EXPECT_STREQ("front-till", devices_[0].name);
    EXPECT_EQ(2, devices_[0].channelCount);
    EXPECT_EQ(4, devices_[1].id);
    EXPECT_STREQ("bar-till", devices_[1].name);
    EXPECT_EQ(9100, devices_[1].port);
    EXPECT_EQ(2, devices_[1].remotePortChoice);
    EXPECT_STREQ("192.168.1.40", devices_[1].remoteAddress);
    EXPECT_EQ((std::vector<int32_t>{0, 0, 0, 1}), std::vector<int32_t>(devices_[1].channels, devices_[1].channels + 4));
    EXPECT_STREQ("TOTAL", devices_[1].filters[0]);
    EXPECT_STREQ("VOID", devices_[1].filters[1]);
    EXPECT_EQ(-1, devices_[2].id);
}

TEST_F(PosAndAlarmIoRecordsTest, ADeviceGoesOutWithItsCellsAndItsFiltersButNotItsId) {
    startRecorder();
    PosDeviceRecord device{};
    // The id is set so that its absence means something: it would travel as item 121, which is
    // counted as 0 below.
    device.id = 4;
    std::strcpy(device.name, "till");
    device.channelCount = 4;
    // The four cells become the text 1101, one digit for each camera.
    const int32_t cells[] = {1, 1, 0, 1};
    std::memcpy(device.channels, cells, sizeof cells);
    device.filterCount = 9;
    // All eight filters are filled, so the count of 9 cannot be satisfied by empty ones.
    for (auto& filter : device.filters)
        std::strcpy(filter, "F");

    ASSERT_EQ(1, kyvSetSettingInfo(settings(), 1410002, nullptr, &device));

    const std::string body = onlyBody();
    const std::string items = "/Action[@name=12]/Request[@group=1410002]/Item";
    EXPECT_EQ("1101", xpath(body, "string(" + items + "[@name=17][@unit=1][@number=4])"));
    EXPECT_EQ("0", xpath(body, "count(" + items + "[@name=121])"));
    // The count names nine filters; the eight there are go out.
    EXPECT_EQ("8 7", xpath(body, "concat(count(" + items + "[@name=116]), \" \", " + items + "[@name=116][last()]/@index)"));
}

TEST_F(PosAndAlarmIoRecordsTest, ADeviceOnMoreCamerasThanThereAreSendsTheThirtySix) {
    startRecorder();
    PosDeviceRecord device{};
    // Here a count above 36 is cut and the write succeeds, unlike the network block, where 37 is
    // refused. A negative count is refused in both.
    device.channelCount = 37;
    device.channels[0] = 1;
    PosDeviceRecord negative{};
    negative.channelCount = -1;

    ASSERT_EQ(1, kyvSetSettingInfo(settings(), 1410002, nullptr, &device));
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, kyvSetSettingInfo(settings(), 1410002, nullptr, &negative));

    // The number attribute carries the cut count, 36, and matches the length of the text. That
    // there is one body also shows the negative count posted nothing.
    EXPECT_EQ("1" + std::string(35, '0'), xpath(onlyBody(), "string(//Item[@name=17][@unit=1][@number=36])"));
}

TEST_F(PosAndAlarmIoRecordsTest, PointsGoOutWordsFirstWithTheTypeOfTheirKind) {
    startRecorder();
    auto points = zeroedRecord<AlarmIoPoints>();
    // Both kinds use the same point struct, and the group decides the item type: 69 for 1430001
    // and 75 for 1420001.
    points->count = 2;
    points->k38[1] = 1;
    std::strcpy(points->names[0], "siren");

    ASSERT_EQ(1, kyvSetSettingInfo(settings(), 1430001, nullptr, points.get()));
    ASSERT_EQ(1, kyvSetSettingInfo(settings(), 1420001, nullptr, points.get()));

    const std::vector<std::string> bodies = postedBodies();
    ASSERT_EQ(2u, bodies.size());
    std::string relayItems;
    // Two points give four items: both words first, then both names, not word and name in turn.
    // The names carry no type, and the empty second name is sent as well.
    for (int i = 1; i <= 4; ++i) {
        const std::string item = "//Item[" + std::to_string(i) + "]";
        relayItems += xpath(bodies[0], "concat(" + item + "/@name, \"/\", " + item + "/@type, \"/\", " + item +
                                           "/@index, \" \")");
    }
    EXPECT_EQ("38/69/0 38/69/1 69//0 69//1 ", relayItems);
    EXPECT_EQ("2", xpath(bodies[1], "count(//Item[@name=38][@type=75])"));
}

TEST_F(PosAndAlarmIoRecordsTest, APointOutsideTheNinetySixIsIgnoredAndTheLastIsRead) {
    startRecorder();
    // Three replies in one seed: index 96 is one past the end, 95 is the last point, and -1 lies
    // before the first. Only 95 may be stored.
    seed("1420001/-1/38/type=75/index=96:7\n1420001/-1/38/type=75/index=95:5\n1420001/-1/69/index=-1:x\n");
    auto points = zeroedRecord<AlarmIoPoints>();

    ASSERT_EQ(1, kyvGetSettingInfo(settings(), 1420001, nullptr, points.get()));

    EXPECT_EQ(5, points->k38[95]);
    // Point 0 and the first name are checked because a bad index must not be bent to the start of
    // the block.
    EXPECT_EQ(0, points->k38[0]);
    EXPECT_EQ('\0', points->names[0][0]);
}

TEST_F(PosAndAlarmIoRecordsTest, WritesWithoutPointsSendNothingAndNegativeCountsAreRefused) {
    startRecorder();
    auto texts = zeroedRecord<AlarmIoTexts>();

    // No points is a success with nothing to send, not an error: the call returns 1 without
    // posting a request.
    EXPECT_EQ(1, kyvSetSettingInfo(settings(), 1420002, nullptr, texts.get()));
    texts->count = -1;
    EXPECT_EQ(0, kyvSetSettingInfo(settings(), 1430002, nullptr, texts.get()));
    // One entry is announced but there is no table behind it. The write returns 1004, and the
    // display time of 5 is held back as well. A negative point count returns 0 instead, so callers
    // see two different failure values.
    PosDeviceTableRecord head{{1, 1, nullptr}, 5};
    EXPECT_EQ(1004, kyvSetSettingInfo(settings(), 1410000, nullptr, &head));
    EXPECT_TRUE(postedBodies().empty());
}

TEST_F(PosAndAlarmIoRecordsTest, AddingADeviceSendsTheBareItemThenTheDevice) {
    startRecorder();
    PosDeviceRecord device{};
    device.id = 9;
    std::strcpy(device.name, "new-till");

    // Adding is an action with the device as its first argument. The result is one action holding
    // two requests: one with the bare item 0, and one with the device in the same group as a plain
    // write.
    ASSERT_EQ(1, kyvControlSettingAction(settings(), 63, &device, nullptr));

    const std::string body = onlyBody();
    EXPECT_EQ("1", xpath(body, "count(/Action[@name=15]/Request[@name=4]/Item[@name=0])"));
    EXPECT_EQ("new-till", xpath(body, "string(/Action[@name=15]/Request[@name=35][@group=1410002]/Item[@name=69])"));
    // The recorder picks the id of a new device, so the 9 in the record must appear neither as
    // item 121 nor as a uid.
    EXPECT_EQ("0", xpath(body, "count(//Item[@name=121]) + count(//Request[@name=35][@uid])"));
}

// The emulator keeps what a recorder keeps: an added device under the next free id, the list following
// every add and delete, and no change for an unknown id or a full list.
TEST_F(PosAndAlarmIoRecordsTest, AddedAndDeletedDevicesChangeTheRecordersList) {
    startRecorder({"--setting-file", kPosSeed});
    PosDeviceRecord device{};
    device.id = -1;
    std::strcpy(device.name, "new-till");
    device.port = 1;
    // Whole lines are compared, so an entry at another position in the list does not count as
    // found.
    const auto listed = [this](const std::string& line) {
        const std::vector<std::string> lines = storeListing();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };

    ASSERT_EQ(1, kyvControlSettingAction(settings(), 63, &device, nullptr));
    // Room for one entry more than the three devices expected, so a device too many would not be
    // lost for lack of space.
    PosDeviceTableRecord head = freshHead(4);
    ASSERT_EQ(1, kyvGetSettingInfo(settings(), 1410000, nullptr, &head));
    // The seed holds 2 and 4, and the new device gets 5. The free 3 between them is not used.
    EXPECT_EQ(5, devices_[2].id);
    EXPECT_STREQ("new-till", devices_[2].name);
    EXPECT_EQ(1, devices_[2].port);
    EXPECT_TRUE(listed("1410001/-1/70:3"));
    // Positions count from 0, so the third device stands at index 2.
    EXPECT_TRUE(listed("1410001/-1/121/index=2:5"));

    // Deleting goes by the id in the record. The devices behind the deleted one move up, so 4 goes
    // from index 1 to 0 and 5 from index 2 to 1, and the old last position disappears.
    device.id = 2;
    ASSERT_EQ(1, kyvControlSettingAction(settings(), 64, &device, nullptr));
    // An unknown id also returns 1. The checks below run after both deletes, so they show that the
    // second one changed nothing.
    device.id = 9;
    ASSERT_EQ(1, kyvControlSettingAction(settings(), 64, &device, nullptr));
    EXPECT_FALSE(listed("1410002/2/69:front-till"));
    EXPECT_TRUE(listed("1410001/-1/70:2"));
    EXPECT_TRUE(listed("1410001/-1/121/index=0:4"));
    EXPECT_TRUE(listed("1410001/-1/121/index=1:5"));
    EXPECT_FALSE(listed("1410001/-1/121/index=2:5"));

    // Sets the limit of the list to 2, the number of devices now in it. The next add still returns
    // 1, but the count stays at 2 and no device 6 is created.
    seed("1410001/-1/62:2\n");
    device.id = -1;
    ASSERT_EQ(1, kyvControlSettingAction(settings(), 63, &device, nullptr));
    EXPECT_TRUE(listed("1410001/-1/70:2"));
    EXPECT_FALSE(listed("1410002/6/121:6"));
}

TEST_F(PosAndAlarmIoRecordsTest, TheWholeRecordReadsEveryPartAndGoesBackInItsOrder) {
    startRecorder({"--setting-file", kPosSeed});
    auto record = zeroedRecord<PosAndAlarmIoRecord>();
    PosDeviceTableRecord head = freshHead(2);
    // The cleared record has no device entries of its own, so it has to be pointed at the
    // fixture's before the read; the devices are then checked through devices_.
    record->posDevices = head.posDevices;

    ASSERT_EQ(1, kyvGetSettingInfo(settings(), 1400000, nullptr, record.get()));

    EXPECT_EQ(12, record->posDisplayTime);
    EXPECT_STREQ("bar-till", devices_[1].name);
    EXPECT_EQ(4, record->sensors.points.count);
    EXPECT_STREQ("safe", record->sensors.points.names[3]);
    EXPECT_STREQ("C-103", record->sensors.texts.cardNumbers[3]);
    EXPECT_STREQ("the safe's door contact", record->sensors.texts.descriptions[3]);
    EXPECT_EQ(1, record->relays.points.k38[3]);
    EXPECT_STREQ("R-201", record->relays.texts.cardNumbers[1]);

    ASSERT_EQ(1, kyvSetSettingInfo(settings(), 1400000, nullptr, record.get()));

    // The read posted a body too, so the write is the last one.
    const std::string body = postedBodies().back();
    std::string groups;
    for (int i = 1; i <= 7; ++i)
        groups += xpath(body, "concat(/Action/Request[" + std::to_string(i) + "]/@group, \" \")");
    // The device group appears twice, once for each device. Points come before texts in both
    // kinds, and the sensors before the relays.
    EXPECT_EQ("1410003 1410002 1410002 1420001 1420002 1430001 1430002 ", groups);
}

TEST_F(PosAndAlarmIoRecordsTest, ADeviceReadFromTheRecorderKeepsItsLayoutForOutsideReaders) {
    startRecorder({"--setting-file", kPosSeed});
    PosDeviceRecord device{};
    const int32_t uid = 4;

    ASSERT_EQ(1, kyvGetSettingInfo(settings(), 1410002, const_cast<int32_t*>(&uid), &device));

    // The id takes the first four bytes, so the name starts at 4. The port is at 76, and 84 holds
    // the number of cells. Filters are 256 bytes each from 236, which puts the second one at 492.
    EXPECT_EQ("(b'bar-till', 9100, 4, b'VOID', b'192.168.1.40')",
              decodeRecord(&device, sizeof device,
                           "(d[4:12], struct.unpack_from('<i', d, 76)[0], struct.unpack_from('<i', d, 84)[0], "
                           "d[236 + 256:236 + 256 + 4], d[2292:2304])"));
}
