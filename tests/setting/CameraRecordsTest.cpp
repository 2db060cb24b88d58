// The camera family: the channel list, one channel and its blocks, the recording schedules of every channel
// and the camera queries, against the emulator and through the record descriptions.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ReplyItem.h"
#include "SettingBlocks.h"
#include "SettingLibraryTest.h"

using namespace settingtest;

namespace {

// Calls the library's get, set and action functions for camera settings and checks both ends: the
// record the caller holds and the XML body posted to the emulator. Tests that talk to the emulator
// call startRecorder first, seeding its store or its replies through the arguments; tests of reply
// parsing use readInto, which hands one item to a block and needs no recorder. A camera number of
// -1 marks a free list entry, while 0 is a real camera. Expected strings give requests as
// group/uid and items as name:type:index:value. Starting values such as -9 or 77 are sentinels
// that show what a read left alone.
constexpr int kCameraList = 2000000;
constexpr int kCameraNumbers = 2000001;
constexpr int kCamera = 2100000;
constexpr int kAllRecordSchedules = 6000001;
const std::string kSeedFile = std::string(QUOR_SETTING_DATA) + "/four-camera-channels.txt";
const std::string kReplyFile = std::string(QUOR_SETTING_DATA) + "/camera-action-replies.txt";

// The member groups a camera read asks for, in the recorder's order.
const std::vector<std::string> kReadGroups = {"2100001", "2100002", "2110001", "2110002", "2110003", "2110004",
                                              "2110005", "2120001", "2120002", "2120003", "2120004", "2121001",
                                              "2121002", "2122001", "2122002", "2130001", "2130003"};

// Zeroed first because a read fills just the items it receives, so untouched members compare as 0.
// The default number of -1 keeps the record from passing for camera 0.
std::unique_ptr<CameraSettingRecord> freshCamera(int32_t cameraNumber = -1) {
    auto camera = zeroedRecord<CameraSettingRecord>();
    camera->cameraNumber = cameraNumber;
    return camera;
}

// A channel whose camera has one sensor and one relay, so that every block of it goes out.
std::unique_ptr<CameraSettingRecord> wholeCamera(int32_t cameraNumber) {
    auto camera = freshCamera(cameraNumber);
    // An empty sensor or relay list drops its two blocks from a write: with both lists empty a
    // channel sends 13 blocks, and with these counts it sends 17.
    for (CameraIoList* list : {&camera->ip.sensors, &camera->ip.relays}) {
        list->points.count = 1;
        list->names.count = 1;
    }
    camera->ip.streams.streamCount = 1;
    return camera;
}

// The number is set after the clearing, since 0 would claim the entry for camera 0. A free entry
// can be taken by a camera that has none yet, as the read of the recording schedules shows.
std::vector<CameraSettingRecord> freshCameras(size_t count) {
    std::vector<CameraSettingRecord> cameras(count);
    std::memset(cameras.data(), 0, cameras.size() * sizeof(CameraSettingRecord));
    for (CameraSettingRecord& camera : cameras)
        camera.cameraNumber = -1;
    return cameras;
}

class CameraRecordsTest : public SettingLibraryTest {
protected:
    // Matches a whole line of the store, written as group/uid/item with the item's attributes and
    // then its value, for example 2130001/5/54/type=80:4.
    bool listed(const std::string& line) {
        const std::vector<std::string> listing = storeListing();
        return std::find(listing.begin(), listing.end(), line) != listing.end();
    }
};

TEST_F(CameraRecordsTest, AChannelReadLandsAtItsBytes) {
    startRecorder({"--setting-file", kSeedFile});
    auto camera = freshCamera(1);
    int index = 1;

    ASSERT_EQ(1, kyvGetSettingInfo(settings(), kCamera, &index, camera.get()));

    // Raw offsets pin the record's memory layout independently of the C++ member names: the camera
    // number at 0, the channel name at 8 and so on. A member inserted or resized before offset
    // 95672 shifts the later values and fails here, even if the checks by name below still pass.
    EXPECT_EQ("(1, b'Yard', b'RTSP', b'Bullet-4', 1, 6)",
              decodeRecord(camera.get(), sizeof *camera,
                           "(struct.unpack_from('<i', d, 0)[0], d[8:12], d[1080:1084], d[1340:1348], "
                           "struct.unpack_from('<i', d, 1604)[0], struct.unpack_from('<i', d, 95672)[0])"));
    EXPECT_EQ(std::string("yard-pass"), camera->connection.password);
    EXPECT_EQ(std::string("Back yard"), camera->general.k31);
    EXPECT_EQ(3, camera->ip.streams.streamCount);
    EXPECT_EQ(std::string("H.264 2"), camera->ip.streams.codecName[2]);
    EXPECT_EQ(2, camera->ip.sensors.points.count);
    EXPECT_EQ(std::string("card-1-1"), camera->ip.sensors.names.k66[1]);
    EXPECT_EQ(std::string("Relay 1.0"), camera->ip.relays.points.names[0]);
    EXPECT_EQ(1, camera->schedule.week.days[0][8]);
}

// The count starts at 0 and the room is 36, so the bound has to come from the 3 in the reply.
// Index 1 is below 3 and stores its 9; index 5 has room but is not below 3, so its 7 is dropped
// and the entry stays free.
TEST_F(CameraRecordsTest, TheListReadStoresNumbersOnlyBelowTheCountJustReceived) {
    // In a seed line, -1 in the uid place belongs to a request sent without a uid, as this list
    // read is.
    startRecorder({"--setting", "2000001/-1/70:3", "--setting", "2000001/-1/121/index=1:9", "--setting",
                   "2000001/-1/121/index=5:7"});
    std::vector<CameraSettingRecord> cameras = freshCameras(36);
    CameraSettingList list{0, 36, cameras.data()};

    ASSERT_EQ(1, kyvGetSettingInfo(settings(), kCameraNumbers, nullptr, &list));

    EXPECT_EQ(3, list.count);
    EXPECT_EQ(9, cameras[1].cameraNumber);
    EXPECT_EQ(-1, cameras[5].cameraNumber);
}

// The trigger block 2130002 is not part of a channel read, so the caller's trigger values must
// survive it: the 77 in the list entry and the 5 in the single record are still there afterwards.
// The read of all recording schedules is what brings the triggers in.
TEST_F(CameraRecordsTest, GroupReadsAskForTheSeventeenMembersAndLeaveTheTriggersAlone) {
    startRecorder({"--setting-file", kSeedFile});
    std::vector<CameraSettingRecord> cameras = freshCameras(4);
    cameras[0].cameraNumber = 0;
    cameras[0].schedule.triggers.durationSeconds = 77;
    // Count 1, room 4: a camera read looks for entries below the count, unlike the number list,
    // which sets the count itself.
    CameraSettingList list{1, 4, cameras.data()};
    auto camera = freshCamera(2);
    camera->schedule.triggers.sensorFlags[0] = 5;
    int index = 2;

    ASSERT_EQ(1, kyvGetSettingInfo(settings(), kCameraList, nullptr, &list));
    ASSERT_EQ(1, kyvGetSettingInfo(settings(), kCamera, &index, camera.get()));

    std::string listGroups, cameraGroups;
    // The list read sends the groups without a uid and so asks for the cameras together; the
    // single read puts uid 2 on each group.
    for (const std::string& group : kReadGroups) {
        listGroups += group + "/ ";
        cameraGroups += group + "/2 ";
    }
    const std::vector<std::string> bodies = postedBodies();
    ASSERT_EQ(2u, bodies.size());
    EXPECT_EQ(listGroups, requestsOf(bodies[0]));
    EXPECT_EQ(cameraGroups, requestsOf(bodies[1]));
    EXPECT_EQ("17", xpath(bodies[1], "count(/Action[@name=12]/Request[@name=34]/Item[@name=0])"));
    // The list holds one channel: the other cameras' items find no entry.
    EXPECT_EQ(std::string("Lobby"), cameras[0].connection.channelName);
    EXPECT_EQ(-1, cameras[1].cameraNumber);
    EXPECT_EQ(77, cameras[0].schedule.triggers.durationSeconds);
    EXPECT_EQ(5, camera->schedule.triggers.sensorFlags[0]);
    EXPECT_EQ(std::string("Till analog"), camera->general.k31);
}

// Reads and writes both cover 17 blocks, but not the same ones: a write adds the triggers 2130002
// and leaves out the general block 2100002, which has to be written through its own group.
// channelOn is set to 1 so that the omission cannot be put down to a block of zeros.
TEST_F(CameraRecordsTest, AChannelWriteSendsEveryBlockButTheGeneralOne) {
    startRecorder();
    auto camera = wholeCamera(3);
    camera->general.channelOn = 1;
    int index = 3;

    ASSERT_EQ(1, kyvSetSettingInfo(settings(), kCamera, &index, camera.get()));

    const std::string body = onlyBody();
    EXPECT_EQ("2100001/3 2110001/3 2110002/3 2110003/3 2110004/3 2110005/3 2120001/3 2120002/3 2120003/3 "
              "2120004/3 2121001/3 2121002/3 2122001/3 2122002/3 2130001/3 2130002/3 2130003/3 ",
              requestsOf(body));
    EXPECT_EQ("0", xpath(body, "count(//Request[@group=2100002])"));
}

// The count decides first: 0 succeeds with nothing to send, a negative count returns 0, and 3
// against a room of 2 is an invalid parameter. One bad value in one camera refuses the whole list,
// so camera 4 is not sent alone either.
TEST_F(CameraRecordsTest, ListWritesSendEachChannelUnderItsNumberOrNothing) {
    startRecorder();
    std::vector<CameraSettingRecord> cameras = freshCameras(2);
    cameras[0].cameraNumber = 4;
    cameras[1].cameraNumber = 6;
    CameraSettingList list{0, 2, cameras.data()};

    EXPECT_EQ(1, kyvSetSettingInfo(settings(), kCameraList, nullptr, &list));
    list.count = -1;
    EXPECT_EQ(0, kyvSetSettingInfo(settings(), kCameraList, nullptr, &list));
    list.count = 3;
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, kyvSetSettingInfo(settings(), kCameraList, nullptr, &list));
    list.count = 2;
    cameras[1].schedule.triggers.motion = 1;
    // Trigger flags go out as one character each, so a 10 does not fit. [35][31] is the last flag
    // of the last row, which shows that the check reaches the end of the table.
    cameras[1].schedule.triggers.cameraSensors[35][31] = 10;
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, kyvSetSettingInfo(settings(), kCameraList, nullptr, &list));
    // Covers the four calls above, and lets onlyBody below take the next post as the single one.
    EXPECT_TRUE(postedBodies().empty());

    cameras[1].schedule.triggers.cameraSensors[35][31] = 1;
    ASSERT_EQ(1, kyvSetSettingInfo(settings(), kCameraList, nullptr, &list));
    // Their sensor and relay lists are empty: 13 blocks each.
    const std::string body = onlyBody();
    EXPECT_EQ("13", xpath(body, "count(/Action/Request[@uid=4])"));
    EXPECT_EQ("13", xpath(body, "count(/Action/Request[@uid=6])"));
    EXPECT_EQ("0", xpath(body, "count(/Action/Request[@group=2100002])"));
    EXPECT_EQ("1", xpath(body, "string(//Request[@group=2130002][@uid=6]/Item[@name=38][@type=53])"));
}

// Action 69 takes the camera for its number and the connection block for its items, and its
// request names the group 2100001. Action 70 needs nothing but the number: its request has no
// group, uid 4 and the single item 0, so the second pointer may be null.
TEST_F(CameraRecordsTest, ConnectionActionsGoUnderTheCameraNumber) {
    startRecorder();
    auto camera = freshCamera(4);
    camera->connection.connection = 1;
    std::strcpy(camera->connection.ipAddress, "10.0.0.4");
    std::strcpy(camera->connection.password, "secret");
    std::strcpy(camera->connection.protocolName, "ONVIF");

    ASSERT_EQ(1, kyvControlSettingAction(settings(), 69, camera.get(), &camera->connection));
    ASSERT_EQ(1, kyvControlSettingAction(settings(), 70, camera.get(), nullptr));

    const std::vector<std::string> bodies = postedBodies();
    ASSERT_EQ(2u, bodies.size());
    EXPECT_EQ("15 45", xpath(bodies[0], "concat(/Action/@name, \" \", /Action/Request/@name)"));
    EXPECT_EQ("2100001/4 ", requestsOf(bodies[0]));
    // Members left cleared are sent too: an empty text goes out as an item with no value, such as
    // 69:::, and a zero number as 0.
    EXPECT_EQ("120:::1 69::: 55:::10.0.0.4 86:::0 123::: 75:::secret 20:113::0 126:::0 124:113::0 "
              "124:114::ONVIF 66:113::0 66:114:: 139:::0 38:103::0 ",
              itemsOf(bodies[0]));
    EXPECT_EQ("15 54 /4 1", xpath(bodies[1], "concat(/Action/@name, \" \", /Action/Request/@name, \" \", "
                                             "/Action/Request/@group, \"/\", /Action/Request/@uid, \" \", "
                                             "count(//Item[@name=0]))"));
    EXPECT_EQ("1", xpath(bodies[1], "count(//Item)"));
}

// The 9 in the record must not leave the library: no request carries a uid. The bare request 2 has
// to come first, followed by the blocks as requests 35, all in one body. A whole camera is used so
// that the sensor and relay blocks are not skipped and the count reaches 17.
TEST_F(CameraRecordsTest, AddingAChannelSendsTheBareItemThenTheChannelWithoutItsNumber) {
    startRecorder();
    auto camera = wholeCamera(9);

    ASSERT_EQ(1, kyvControlSettingAction(settings(), 57, camera.get(), nullptr));

    const std::string body = onlyBody();
    EXPECT_EQ("1", xpath(body, "count(/Action[@name=15]/Request[1][@name=2][not(@group)][not(@uid)]/Item)"));
    EXPECT_EQ("17", xpath(body, "count(/Action/Request[@name=35][not(@uid)])"));
    EXPECT_EQ("0", xpath(body, "count(//Request[@uid])"));
}

// Each stream adds eight rows to five fixed items, so two streams give 5 + 2 * 8 = 21 items. k110
// is set to 8 to show that it is not sent.
TEST_F(CameraRecordsTest, StreamRowsGoOutForTheStreamsThereAre) {
    startRecorder();
    CameraStreamBlock streams{};
    streams.k110 = 8;
    streams.streamCount = 2;
    std::strcpy(streams.codecName[1], "sub");
    // A slot joins two 32-bit halves as high * 2^32 + low, with low taken as unsigned: {-1, 1}
    // gives 4294967296 + 4294967295 = 8589934591, the first number of the row, and {400, 0} gives
    // 400, the last.
    streams.k97t115[1][0] = {-1, 1};
    streams.k97t115[1][3] = {400, 0};
    CameraStreamBlock tooMany = streams;
    // Too many streams are cut to three rather than refused: 5 + 3 * 8 = 29 items, the last rows
    // under index 2.
    tooMany.streamCount = 9;

    ASSERT_EQ(1, kyvSetSettingInfo(settings(), 2120002, nullptr, &streams));
    ASSERT_EQ(1, kyvSetSettingInfo(settings(), 2120002, nullptr, &tooMany));

    const std::vector<std::string> bodies = postedBodies();
    ASSERT_EQ(2u, bodies.size());
    EXPECT_EQ("71:::0 127:::0 120:::0 137:::0 70:82::2 38:82:0:0 38:82:1:0 20::0: 20::1:sub 44::0:0 44::1:0 "
              "98:44:0:0 98:44:1:0 65:13:0:0 65:13:1:0 93::0:0 93::1:0 97:115:0:0-0-0-0 "
              "97:115:1:8589934591-0-0-400 98:115:0:0 98:115:1:0 ",
              itemsOf(bodies[0]));
    EXPECT_EQ("29", xpath(bodies[1], "count(//Item)"));
    EXPECT_EQ("1", xpath(bodies[1], "count(//Item[@name=97][@index=2][@unit=7])"));
    EXPECT_EQ("0", xpath(bodies[1], "count(//Item[@name=110])"));
}

// A text such as 10-20-300-400 fills the four slots of the region named by its index, writing the
// low half and leaving the high half as it was. Type and unit must both fit: the reply for region
// 0 has unit 4 and the one for region 2 has type 50, and neither is stored.
TEST_F(CameraRecordsTest, MultiNumberRepliesFillTheLowHalvesOfTheirRegion) {
    CameraMotionRegionBlock motion{};
    // Unequal sentinels, -7 low and 5 high, tell an untouched slot from one whose low half was
    // stored.
    for (auto& region : motion.regions)
        for (NumberSlot64& slot : region)
            slot = {-7, 5};

    readInto(&motion, 2110004, 97, "index=1 type=53 unit=7 ", "10-20-300-400");
    readInto(&motion, 2110004, 97, "index=3 type=53 unit=7 ", "1-1-1-1");
    readInto(&motion, 2110004, 97, "index=0 type=53 unit=4 ", "1-1-1-1");
    readInto(&motion, 2110004, 97, "index=2 type=50 unit=7 ", "1-1-1-1");
    // Index 3 is past the last region word, and the check on reserved below shows whether its 9
    // spilled over.
    readInto(&motion, 2110004, 102, "index=3 ", "9");
    readInto(&motion, 2110004, 102, "index=2 ", "6");

    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ((std::vector<int32_t>{10, 20, 300, 400}[i]), motion.regions[1][i].low) << i;
        EXPECT_EQ(5, motion.regions[1][i].high) << i;
        EXPECT_EQ(-7, motion.regions[0][i].low) << i;
        EXPECT_EQ(-7, motion.regions[2][i].low) << i;
    }
    EXPECT_EQ(6, motion.regionWords[2]);
    EXPECT_EQ(0, motion.reserved);

    CameraMaskRegionBlock masks{};
    // Fewer numbers than slots are accepted: 1-2 sets the first two, and the third keeps its 0.
    readInto(&masks, 2110005, 97, "index=4 type=76 unit=7 ", "1-2");
    readInto(&masks, 2110005, 65, "", "3");
    readInto(&masks, 2110005, 65, "type=22 ", "4");
    EXPECT_EQ(1, masks.k76Regions[4][0].low);
    EXPECT_EQ(2, masks.k76Regions[4][1].low);
    EXPECT_EQ(0, masks.k76Regions[4][2].low);
    EXPECT_EQ(4, masks.k65);
}

// The second word is written as item 53 but read from item 31. Both are seeded, with 8 and 9, so a
// read that took item 53 would not give 9. The switch comes back as the 1 stored by the write.
TEST_F(CameraRecordsTest, AnalogAudioGoesOutAsOneKindAndComesBackAsAnother) {
    startRecorder({"--setting", "2110003/-1/31:9", "--setting", "2110003/-1/53:8"});
    AnalogCameraAudioBlock audio{1, 5};

    ASSERT_EQ(1, kyvSetSettingInfo(settings(), 2110003, nullptr, &audio));
    AnalogCameraAudioBlock back{};
    ASSERT_EQ(1, kyvGetSettingInfo(settings(), 2110003, nullptr, &back));

    EXPECT_EQ("38:6::1 53:::5 ", itemsOf(postedBodies()[0]));
    EXPECT_EQ(1, back.audioOn);
    EXPECT_EQ(9, back.audioWord);
}

// A write marks sensor items with type 75 and relay items with type 69, but a read into the relay
// blocks takes both types. The count limits the rows that go out and is not sent itself, although
// a reply can set it through item 70.
TEST_F(CameraRecordsTest, CameraSensorsAndRelaysGoOutWithTheirTypeAndReadEither) {
    startRecorder();
    auto camera = freshCamera(0);
    CameraIoList& sensors = camera->ip.sensors;
    sensors.points.count = 2;
    sensors.points.k38[1] = 1;
    std::strcpy(sensors.points.names[0], "door");
    CameraIoList& relays = camera->ip.relays;
    relays.points.count = 2;

    ASSERT_EQ(1, kyvSetSettingInfo(settings(), 2121001, nullptr, &sensors.points));
    ASSERT_EQ(1, kyvSetSettingInfo(settings(), 2122001, nullptr, &relays.points));

    const std::vector<std::string> bodies = postedBodies();
    ASSERT_EQ(2u, bodies.size());
    EXPECT_EQ("38:75:0:0 38:75:1:1 69::0:door 69::1: ", itemsOf(bodies[0]));
    EXPECT_EQ("38:69:0:0 38:69:1:0 69::0: 69::1: ", itemsOf(bodies[1]));

    readInto(&relays.points, 2122001, 38, "type=75 index=3 ", "6");
    readInto(&relays.points, 2122001, 70, "type=69 ", "4");
    // The arrays hold 96 entries, so index 96 is the first one out of range and is dropped.
    readInto(&relays.points, 2122001, 38, "type=75 index=96 ", "6");
    EXPECT_EQ(6, relays.points.k38[3]);
    EXPECT_EQ(4, relays.points.count);
    readInto(&relays.names, 2122002, 70, "type=75 ", "3");
    // A text of 255 characters must arrive whole, with its closing zero, even in the last entry.
    readInto(&relays.names, 2122002, 31, "index=95 ", std::string(255, 'x'));
    EXPECT_EQ(3, relays.names.count);
    EXPECT_EQ(255u, std::strlen(relays.names.k31[95]));
}

// Unlike a camera list, whose count above its room is refused, a name list is cut to its 96
// entries: 200 gives 96 * 4 = 384 items, and k91[95], from the last entry, is among them. Count 0
// succeeds without posting, and -1 returns 0.
TEST_F(CameraRecordsTest, NameListsSendTheirCountCutToTheRoomOrNothing) {
    startRecorder();
    auto names = zeroedRecord<CameraIoNameBlock>();
    std::strcpy(names->k91[95], "last");

    names->count = 0;
    EXPECT_EQ(1, kyvSetSettingInfo(settings(), 2121002, nullptr, names.get()));
    names->count = -1;
    EXPECT_EQ(0, kyvSetSettingInfo(settings(), 2122002, nullptr, names.get()));
    EXPECT_TRUE(postedBodies().empty());
    names->count = 200;
    ASSERT_EQ(1, kyvSetSettingInfo(settings(), 2122002, nullptr, names.get()));

    const std::string body = onlyBody();
    EXPECT_EQ("384", xpath(body, "count(//Item)"));
    EXPECT_EQ("last", xpath(body, "string(//Item[@name=91][@index=95])"));
    EXPECT_EQ("0", xpath(body, "count(//Item[@name=70])"));
}

// Flag tables travel as strings with one character per flag and their length in the number
// attribute. The camera rows go out whole, 36 of 32 characters, even where they hold nothing but
// zeros; the sensor row is as long as sensorCount, here cut from 200 to 96.
TEST_F(CameraRecordsTest, TriggerRowsGoOutWholeAndRepliesStayInTheirRoom) {
    startRecorder();
    auto triggers = zeroedRecord<CameraRecordTriggerBlock>();
    triggers->sensorCount = 200;
    triggers->sensorFlags[95] = 1;
    triggers->cameraSensors[2][31] = 1;

    ASSERT_EQ(1, kyvSetSettingInfo(settings(), 2130002, nullptr, triggers.get()));

    const std::string body = onlyBody();
    EXPECT_EQ("36", xpath(body, "count(//Item[@name=22][@type=46][@number=32][@unit=1])"));
    EXPECT_EQ("0", xpath(body, "count(//Item[@type=46][string-length() != 32])"));
    // [2][31] is the last flag of its row, so the expected text is 31 zeros and then the 1.
    EXPECT_EQ(std::string(31, '0') + "1", xpath(body, "string(//Item[@type=46][@index=2])"));
    EXPECT_EQ("96", xpath(body, "string(//Item[@name=22][@type=75]/@number)"));
    EXPECT_EQ("1", xpath(body, "substring(//Item[@name=22][@type=75], 96, 1)"));

    auto back = zeroedRecord<CameraRecordTriggerBlock>();
    // The 8s are sentinels for the four replies below: one is too long for the sensor flags, two
    // name rows outside 0 to 35, and the last brings 40 flags for a row of 32.
    back->cameraSensors[0][0] = 8;
    back->durationSeconds = 8;
    readInto(back.get(), 2130002, 22, "type=75 number=120 unit=1 ", std::string(120, '1'));
    readInto(back.get(), 2130002, 22, "index=36 type=46 number=32 unit=1 ", std::string(32, '1'));
    readInto(back.get(), 2130002, 22, "index=-1 type=46 number=32 unit=1 ", std::string(32, '1'));
    readInto(back.get(), 2130002, 22, "index=1 type=46 number=40 unit=1 ", std::string(40, '1'));
    EXPECT_EQ(std::vector<int32_t>(96, 1), std::vector<int32_t>(back->sensorFlags, back->sensorFlags + 96));
    // The count is not taken from the length of the flag string.
    EXPECT_EQ(0, back->sensorCount);
    EXPECT_EQ(8, back->cameraSensors[0][0]);
    EXPECT_EQ(std::vector<int32_t>(32, 1),
              std::vector<int32_t>(back->cameraSensors[1], back->cameraSensors[1] + 32));
    // The eight surplus flags of row 1 would start here if they ran on into row 2.
    EXPECT_EQ(0, back->cameraSensors[2][0]);
    EXPECT_EQ(8, back->durationSeconds);
}

// The list goes out in one body, ordered by camera and not by block, with three blocks under each
// number. The triggers are included, as in a channel write.
TEST_F(CameraRecordsTest, AllRecordSchedulesGoInOneRequestCameraByCamera) {
    startRecorder();
    std::vector<CameraSettingRecord> cameras = freshCameras(3);
    cameras[0].cameraNumber = 0;
    cameras[1].cameraNumber = 5;
    cameras[2].cameraNumber = 7;
    cameras[1].schedule.preEventSeconds = 4;
    CameraSettingList list{3, 36, cameras.data()};

    ASSERT_EQ(1, kyvSetSettingInfo(settings(), kAllRecordSchedules, nullptr, &list));

    const std::string body = onlyBody();
    EXPECT_EQ("2130001/0 2130002/0 2130003/0 2130001/5 2130002/5 2130003/5 2130001/7 2130002/7 2130003/7 ",
              requestsOf(body));
    // One item per hour of the week: 7 days * 24 hours = 168.
    EXPECT_EQ("168", xpath(body, "count(//Request[@group=2130003][@uid=7]/Item[@name=100][not(@unit)])"));
    EXPECT_TRUE(listed("2130001/5/54/type=80:4"));
}

// One request set without a uid brings the schedules of the cameras. A reply looks for the entry
// with its number and otherwise takes the first free one. Entry 0 is preset to 2, so camera 2
// lands there; camera 0 then takes entry 1, camera 1 takes entry 2, and entry 3 stays free.
TEST_F(CameraRecordsTest, AllRecordSchedulesAreReadIntoTheChannelsOfTheirNumbers) {
    startRecorder({"--setting-file", kSeedFile});
    std::vector<CameraSettingRecord> cameras = freshCameras(36);
    cameras[0].cameraNumber = 2;
    // The count covers the free entries as well, so that cameras without an entry can claim one.
    CameraSettingList list{36, 36, cameras.data()};

    ASSERT_EQ(1, kyvGetSettingInfo(settings(), kAllRecordSchedules, nullptr, &list));

    EXPECT_EQ("2130001/ 2130002/ 2130003/ ", requestsOf(onlyBody()));
    EXPECT_EQ(7, cameras[0].schedule.preEventSeconds);
    EXPECT_EQ(32, cameras[0].schedule.triggers.durationSeconds);
    EXPECT_EQ(1, cameras[0].schedule.triggers.cameraSensors[2][0]);
    EXPECT_EQ(0, cameras[1].cameraNumber);
    EXPECT_EQ(1, cameras[1].schedule.triggers.sensorFlags[3]);
    EXPECT_EQ(1, cameras[2].cameraNumber);
    EXPECT_EQ(1, cameras[2].schedule.week.days[4][17]);
    EXPECT_EQ(-1, cameras[3].cameraNumber);
    // Only the schedules were asked for.
    EXPECT_EQ(0, cameras[1].connection.channelName[0]);
}

// The emulator answers the first schedule block with status 503; the call returns 0 and no entry
// is claimed.
TEST_F(CameraRecordsTest, AllRecordSchedulesReadWhoseSendFailedReturnsZero) {
    startRecorder({"--setting-status", "2130001/-1=503"});
    std::vector<CameraSettingRecord> cameras = freshCameras(2);
    CameraSettingList list{2, 2, cameras.data()};

    EXPECT_EQ(0, kyvGetSettingInfo(settings(), kAllRecordSchedules, nullptr, &list));
    EXPECT_EQ(-1, cameras[0].cameraNumber);
}

// Queries 87 and 85 fill lists in place, matching replies to entries by camera number. Query 86
// takes a pointer to the number itself, sends it as the uid and writes its words to the second
// argument.
TEST_F(CameraRecordsTest, StatusRepliesGoToTheEntriesOfTheirCameras) {
    startRecorder({"--setting-reply-file", kReplyFile});
    std::vector<CameraStatusEntry> status(36, CameraStatusEntry{-1, -9, -9, -9, -9, -9, -9});
    for (int32_t camera = 0; camera < 3; ++camera)
        status[static_cast<size_t>(camera)].cameraNumber = camera;
    CameraStatusList statusList{3, 36, status.data()};
    std::vector<CameraThreeValueEntry> values(4, CameraThreeValueEntry{-1, -9, {-9, -9, -9}, {-9, -9, -9}});
    values[0].cameraNumber = 1;
    // Count 2, room 4: camera 1 owns entry 0, entry 1 is the free one, and entry 2 lies beyond the
    // count.
    CameraThreeValueList valueList{2, 4, values.data()};
    CameraFourStatusWords words{};
    int32_t camera = 2;

    ASSERT_EQ(1, kyvControlSettingAction(settings(), 87, &statusList, nullptr));
    ASSERT_EQ(1, kyvControlSettingAction(settings(), 85, &valueList, nullptr));
    ASSERT_EQ(1, kyvControlSettingAction(settings(), 86, &camera, &words));

    EXPECT_EQ(1, status[0].connectionState);
    EXPECT_EQ(4096, status[0].bitRate);
    EXPECT_EQ(15, status[1].frameRate);
    EXPECT_EQ(1, status[2].k142);
    EXPECT_EQ(12, status[2].frameRate);
    // An item that does not arrive leaves its field alone, hence this -9 beside a stored frame
    // rate.
    EXPECT_EQ(-9, status[2].bitRate);
    EXPECT_EQ(-1, status[3].cameraNumber);
    // Camera 1 matches the first entry; camera 0 takes the first free one after it.
    EXPECT_EQ(0, values[0].k98);
    EXPECT_EQ(std::vector<int32_t>({-9, -9, -9}), std::vector<int32_t>(values[0].k140, values[0].k140 + 3));
    EXPECT_EQ(0, values[1].cameraNumber);
    EXPECT_EQ(std::vector<int32_t>({11, 12, 13}), std::vector<int32_t>(values[1].k140, values[1].k140 + 3));
    EXPECT_EQ(std::vector<int32_t>({21, 22, 23}), std::vector<int32_t>(values[1].k141, values[1].k141 + 3));
    EXPECT_EQ(-1, values[2].cameraNumber);
    EXPECT_EQ(1, words.k38t14);
    EXPECT_EQ(4, words.k38t64);

    const std::vector<std::string> bodies = postedBodies();
    ASSERT_EQ(3u, bodies.size());
    EXPECT_EQ("9 46 57/2",
              xpath(bodies[0], "string(/Action/Request/@name)") + " " +
                  xpath(bodies[1], "string(/Action/Request/@name)") + " " +
                  xpath(bodies[2], "concat(/Action/Request/@name, \"/\", /Action/Request/@uid)"));
}

TEST_F(CameraRecordsTest, CapacityRepliesStayWithinTheRoomTheCallerGave) {
    // The recorder's count comes first and is small: the room is still the one given before the call.
    startRecorder({"--setting-reply", "49=0/-1/70/type=104:2", "--setting-reply", "49=0/-1/11/index=9:6",
                   "--setting-reply", "49=0/-1/11/index=10:7", "--setting-reply", "49=0/-1/62/index=-1:7",
                   "--setting-reply", "49=0/-1/70/type=104:40"});
    // Both arrays have one element more than the room of 10, so that a store at index 10 would
    // show.
    int32_t used[11] = {};
    int32_t total[11] = {};
    CameraCapacityRecord capacity{10, used, total};

    ASSERT_EQ(1, kyvControlSettingAction(settings(), 84, &capacity, nullptr));

    EXPECT_EQ(6, used[9]);
    EXPECT_EQ(0, used[10]);
    // The one reply meant for this array has index -1 and is dropped.
    EXPECT_EQ(std::vector<int32_t>(11, 0), std::vector<int32_t>(total, total + 11));
    // The last count received, 40, is cut to the room of 10.
    EXPECT_EQ(10, capacity.count);
    EXPECT_EQ("15 49", xpath(onlyBody(), "concat(/Action/@name, \" \", /Action/Request/@name)"));
}

TEST_F(CameraRecordsTest, CapacityRepliesFromTheRecordersFile) {
    startRecorder({"--setting-reply-file", kReplyFile});
    int32_t used[10] = {};
    int32_t total[10] = {};
    CameraCapacityRecord capacity{10, used, total};

    ASSERT_EQ(1, kyvControlSettingAction(settings(), 84, &capacity, nullptr));

    // The count is the room going in and the recorder's number coming out, so a caller must set it
    // again before reusing the record; otherwise the next call would have a room of 2.
    EXPECT_EQ(2, capacity.count);
    EXPECT_EQ(8, used[0]);
    EXPECT_EQ(32 - 8, total[0] - used[0]);
    EXPECT_EQ(16, total[1]);
}

// The general block is written alone, under the uid taken from index. channelOn is 0 in the
// cleared block, so the write also switches camera 2 off while cameras 0 and 1 stay on.
TEST_F(CameraRecordsTest, AGeneralWriteComesBackThroughTheListReads) {
    startRecorder({"--setting-file", kSeedFile});
    CameraGeneralBlock general{};
    std::strcpy(general.k31, "Till off");
    int index = 2;

    ASSERT_EQ(1, kyvSetSettingInfo(settings(), 2100002, &index, &general));
    EXPECT_TRUE(listed("2100002/2/38/type=14:0"));

    std::vector<CameraSettingRecord> cameras = freshCameras(36);
    CameraSettingList list{0, 36, cameras.data()};
    // This read has to come before the camera read: it supplies the count and the numbers by which
    // the second read finds its entries. The list starts with a count of 0, which holds no entry
    // to fill.
    ASSERT_EQ(1, kyvGetSettingInfo(settings(), kCameraNumbers, nullptr, &list));
    ASSERT_EQ(4, list.count);
    ASSERT_EQ(1, kyvGetSettingInfo(settings(), kCameraList, nullptr, &list));

    // The count is 4, but the fourth entry has no camera number, and the camera read leaves it
    // cleared.
    EXPECT_EQ(std::vector<int32_t>({0, 1, 2, -1}),
              std::vector<int32_t>({cameras[0].cameraNumber, cameras[1].cameraNumber, cameras[2].cameraNumber,
                                    cameras[3].cameraNumber}));
    EXPECT_EQ(0, cameras[2].general.channelOn);
    EXPECT_EQ(std::string("Till off"), cameras[2].general.k31);
    EXPECT_EQ(1, cameras[0].general.channelOn);
    EXPECT_EQ(1, cameras[1].general.channelOn);
    EXPECT_EQ(std::string("192.168.1.20"), cameras[0].connection.ipAddress);
    EXPECT_EQ(101, cameras[2].analog.motion.regions[1][2].low);
    EXPECT_EQ(2, cameras[0].ip.streams.streamCount);
    EXPECT_EQ(0, cameras[3].general.channelOn);
}

} // namespace
