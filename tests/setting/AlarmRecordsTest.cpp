// The alarm family: rule lists, one rule and its blocks, the digit lists and repeated items, the rule actions
// and the test e-mail, against the emulator and through the record descriptions.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ReplyItem.h"
#include "SettingBlocks.h"
#include "SettingLibraryTest.h"
#include "WellFormedXml.h"

using namespace settingtest;

namespace {

// Checks how alarm records become request items and how reply items land in records. Writes go to
// the emulator and are judged by XPath over the posted bodies or by lines of its store listing.
// Reads either fetch whole records from the emulator or hand single items to a block with readInto
// and readGroupItem, which needs no recorder. Many tests start from a zeroed record, set a few
// marks or guard values, and then look for fields that changed when they should not have.
constexpr int kAlarmList = 3000000;
// Reading this group fills in the count and the ids of a list. A read of kAlarmList afterwards
// fills the entries that carry those ids, so the ids come first.
constexpr int kAlarmIds = 3000001;
constexpr int kRule = 3100000;
const std::string kSeedFile = std::string(QUOR_SETTING_DATA) + "/alarm-rules-5-and-7.txt";

// An id of -1 marks an entry as free for a list read. The record is allocated on the heap because
// it is large: one of its texts starts only at byte 30748.
std::unique_ptr<AlarmRuleRecord> freshRule(int32_t alarmId = -1) {
    auto rule = zeroedRecord<AlarmRuleRecord>();
    rule->alarmId = alarmId;
    return rule;
}

// A rule of some of everything: 3 cameras, 4 sensors, 2 camera sensors, 4 relays.
std::unique_ptr<AlarmRuleRecord> filledRule() {
    // The 9 differs both from the index 5 the rule is later written under and from the id 1 the
    // emulator gives it when added, so the tests show which id was used.
    auto rule = freshRule(9);
    std::strcpy(rule->header.name, "Back gate");
    std::strcpy(rule->header.description, "After hours");
    rule->header.triggerMode = 1;
    rule->schedule.days[3][9] = 1;
    rule->schedule.extraRowCount = 1;
    // A mark in the last of the 24 columns: the row must go out as 23 zeros followed by a 2.
    rule->schedule.extraRows[0][23] = 2;
    rule->reset.sensorCount = 4;
    rule->reset.resetWhenHigh[2] = 1;
    rule->reset.cameraSensorCount = 2;
    rule->reset.cameraSensorLow[1][1] = 1;
    rule->reset.resetTime = 45;
    AlarmCameraConditionBlock& cameras = rule->conditions.cameras;
    cameras.cameraCount = 3;
    cameras.motion[0] = 1;
    cameras.motion[2] = 1;
    cameras.crossLine[1] = 1;
    rule->conditions.sensors.sensorCount = 4;
    rule->conditions.sensors.low[3] = 1;
    // Slot 9 is the last keyword, so an index that is off by one would lose it.
    std::strcpy(rule->conditions.other.posKeywords.keywords[9], "refund");
    rule->actions.relay.relayCount = 4;
    rule->actions.relay.relays[1] = 1;
    AlarmMailServerBlock& server = rule->actions.mail.server;
    std::strcpy(server.smtpServer, "mail.example.org");
    server.smtpPort = 2525;
    server.authentication = 1;
    std::strcpy(server.userName, "gate");
    std::strcpy(server.password, "pw");
    // A negative value in the last row checks both the sign and the upper end of the rows.
    rule->actions.ptzPreset.presetAtClose[35] = -1;
    return rule;
}

class AlarmRecordsTest : public SettingLibraryTest {
protected:
    // Compares whole lines of a freshly fetched listing. A line holds group, rule id, item and
    // attributes, then the value: "3100001/5/69:Front door" is item 69 of group 3100001 for rule
    // 5.
    bool listed(const std::string& line) {
        const std::vector<std::string> listing = storeListing();
        return std::find(listing.begin(), listing.end(), line) != listing.end();
    }
};

} // namespace

TEST_F(AlarmRecordsTest, ARuleReadLandsAtItsBytes) {
    startRecorder({"--setting-file", kSeedFile});
    auto rule = freshRule(5);
    int index = 5;

    ASSERT_EQ(1, kyvGetSettingInfo(settings(), kRule, &index, rule.get()));

    // Reads the raw bytes at fixed offsets instead of through the struct, so a field that moves is
    // noticed even if writer and reader agree on it. The name, for example, takes the 32 bytes
    // from 4 to 36.
    EXPECT_EQ("5|Front door|1|1|1|Alarm Front door",
              decodeRecord(rule.get(), sizeof *rule,
                           "'|'.join(str(v) for v in (struct.unpack_from('<i', d, 0)[0], "
                           "d[4:36].split(b'\\0')[0].decode(), struct.unpack_from('<i', d, 72)[0], "
                           "struct.unpack_from('<i', d, 752)[0], struct.unpack_from('<i', d, 13816)[0], "
                           "d[30748:30876].split(b'\\0')[0].decode()))"));
    EXPECT_EQ(30, rule->reset.resetTime);
    EXPECT_EQ(8, rule->conditions.cameras.cameraCount);
    EXPECT_STREQ("keyword 5-9", rule->conditions.other.posKeywords.keywords[9]);
    EXPECT_EQ(-1, rule->actions.ptzPreset.presetAtClose[7]);
    EXPECT_STREQ("mail-secret", rule->actions.mail.server.password);
}

// The search runs from the front and takes whichever comes first, a free entry or one with the
// item's id. With ids 5, -1 and 7, an item for rule 7 therefore claims entry 1 and never reaches
// entry 2.
TEST_F(AlarmRecordsTest, AListItemGoesToTheFirstFreeEntryBeforeItsMatch) {
    std::vector<AlarmRuleRecord> rules(3);
    std::memset(rules.data(), 0, rules.size() * sizeof(AlarmRuleRecord));
    rules[0].alarmId = 5;
    rules[1].alarmId = -1;
    rules[2].alarmId = 7;
    // The fields are the count, the capacity and the caller's array.
    AlarmList list{3, 3, rules.data()};
    const ReplyItem name(3100001, 69, "", "Seven", 7);
    const ReplyItem unowned(3100001, 69, "", "None", -1);

    // The item with id -1 belongs to no rule. It is handed over first, and entry 1 must still be
    // free for rule 7 after it.
    quorsetting::readGroupItem(quorsetting::groupMembersOf(kAlarmList), unowned.item, &list);
    quorsetting::readGroupItem(quorsetting::groupMembersOf(kAlarmList), name.item, &list);

    EXPECT_EQ(7, rules[1].alarmId);
    EXPECT_STREQ("Seven", rules[1].header.name);
    EXPECT_STREQ("", rules[2].header.name);
    EXPECT_STREQ("", rules[0].header.name);
}

TEST_F(AlarmRecordsTest, AListSearchStopsAtItsCapacity) {
    std::vector<AlarmRuleRecord> rules(2);
    std::memset(rules.data(), 0, rules.size() * sizeof(AlarmRuleRecord));
    rules[0].alarmId = 5;
    rules[1].alarmId = 6;
    // A count above the capacity must not lead the search past the two rules.
    AlarmList list{3, 2, rules.data()};
    // Neither entry has id 7 and neither is free, so the item has no place and is dropped. A
    // search led by the count would go on to a third entry behind the array.
    const ReplyItem name(3100001, 69, "", "Lost", 7);

    quorsetting::readGroupItem(quorsetting::groupMembersOf(kAlarmList), name.item, &list);

    EXPECT_STREQ("", rules[0].header.name);
    EXPECT_STREQ("", rules[1].header.name);
}

TEST_F(AlarmRecordsTest, ListWritesSendEachRuleUnderItsIdOrNothing) {
    startRecorder();
    std::vector<AlarmRuleRecord> rules(2);
    std::memset(rules.data(), 0, rules.size() * sizeof(AlarmRuleRecord));
    rules[0].alarmId = 5;
    rules[1].alarmId = 7;
    AlarmList list{0, 2, rules.data()};

    // An empty list succeeds without posting anything. A negative count gives 0, while a count
    // above the capacity or a missing array is an invalid parameter; none of the four calls may
    // reach the recorder.
    EXPECT_EQ(1, kyvSetSettingInfo(settings(), kAlarmList, nullptr, &list));
    list.count = -1;
    EXPECT_EQ(0, kyvSetSettingInfo(settings(), kAlarmList, nullptr, &list));
    list.count = 3;
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, kyvSetSettingInfo(settings(), kAlarmList, nullptr, &list));
    list = {2, 2, nullptr};
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, kyvSetSettingInfo(settings(), kAlarmList, nullptr, &list));
    EXPECT_TRUE(postedBodies().empty());

    list = {2, 2, rules.data()};
    ASSERT_EQ(1, kyvSetSettingInfo(settings(), kAlarmList, nullptr, &list));
    const std::string body = onlyBody();
    // Each rule is sent as 22 requests, all carrying its own id as uid, and rule 5 comes before
    // rule 7 as in the array.
    EXPECT_EQ("22 22 0",
              xpath(body, "concat(count(//Request[@uid=5]), \" \", count(//Request[@uid=7]), \" \", "
                          "count(//Request[not(@uid)]))"));
    EXPECT_EQ("5", xpath(body, "string(/Action/Request[1]/@uid)"));
}

TEST_F(AlarmRecordsTest, AddingARuleSendsItsItemsWithoutUidWhateverItsId) {
    startRecorder();
    auto rule = filledRule();

    // Action 55 adds a rule. The recorder chooses the id, so the 9 in the record must not appear
    // in the body.
    ASSERT_EQ(1, kyvControlSettingAction(settings(), 55, rule.get(), nullptr));

    const std::string body = onlyBody();
    EXPECT_TRUE(testsupport::isWellFormedXml(body)) << body;
    EXPECT_EQ("15", xpath(body, "string(/Action/@name)"));
    // One request with a single item leads the way, followed by 22 requests for the rule's groups,
    // as many as a list write sends for each rule.
    EXPECT_EQ("1", xpath(body, "string(/Action/Request[1]/@name)"));
    EXPECT_EQ("1", xpath(body, "count(/Action/Request[1]/Item)"));
    EXPECT_EQ("22", xpath(body, "count(/Action/Request[@name=35])"));
    EXPECT_EQ("3100001", xpath(body, "string(/Action/Request[2]/@group)"));
    EXPECT_EQ("0", xpath(body, "count(//Request[@uid])"));
    // The emulator gives the new rule the first free id.
    EXPECT_TRUE(listed("3100001/1/69:Back gate"));
}

TEST_F(AlarmRecordsTest, ResetDigitListsReadWithinTheirRoom) {
    auto reset = zeroedRecord<AlarmResetBlock>();
    // Guard values: digits that run past the end of resetWhenHigh must not change the 7, and
    // reading digits must not change the count of 3.
    reset->resetWhenLow[0] = 7;
    reset->sensorCount = 3;

    readInto(reset.get(), 3100003, 22, "type=98 number=4 unit=1", "1010");
    EXPECT_EQ((std::vector<int32_t>{1, 0, 1, 0, 0}),
              std::vector<int32_t>(reset->resetWhenHigh, reset->resetWhenHigh + 5));
    EXPECT_EQ(3, reset->sensorCount);

    // The list has room for 96 words, so of the 200 digits the last 104 are dropped, whatever the
    // number attribute says.
    readInto(reset.get(), 3100003, 22, "type=98 number=200 unit=1", std::string(200, '1'));
    EXPECT_EQ(96, std::count(reset->resetWhenHigh, reset->resetWhenHigh + 96, 1));
    EXPECT_EQ(7, reset->resetWhenLow[0]);

    // Rows run from 0 to 35. Index 36 and index -1 are just outside and must leave the other
    // fields at zero, while index 35 below is still stored.
    readInto(reset.get(), 3100003, 22, "index=36 type=94 number=32 unit=1", std::string(32, '1'));
    readInto(reset.get(), 3100003, 22, "index=-1 type=95 number=32 unit=1", std::string(32, '1'));
    EXPECT_EQ(0, reset->cameraSensorCount);
    EXPECT_EQ(0, reset->resetAfterTime);
    readInto(reset.get(), 3100003, 22, "index=35 type=95 number=2 unit=1", "01");
    EXPECT_EQ(1, reset->cameraSensorLow[35][1]);
}

TEST_F(AlarmRecordsTest, ResetRowsGoOutCutToThirtyTwo) {
    startRecorder();
    auto reset = zeroedRecord<AlarmResetBlock>();
    // Both counts are larger than their room: 200 sensors against 96 digits, and 40 camera sensors
    // against 32 digits a row.
    reset->sensorCount = 200;
    reset->cameraSensorCount = 40;
    reset->cameraSensorHigh[4][31] = 1;

    ASSERT_EQ(1, kyvSetSettingInfo(settings(), 3100003, nullptr, reset.get()));

    const std::string body = onlyBody();
    // All 36 rows go out for both types, each cut to 32 digits.
    EXPECT_EQ("36 36", xpath(body, "concat(count(//Item[@name=22][@type=94][@number=32][@unit=1]), \" \", "
                                   "count(//Item[@name=22][@type=95][@number=32][@unit=1]))"));
    // The mark in column 31 is the last digit that still fits: 31 zeros and a 1.
    EXPECT_EQ(std::string(31, '0') + "1", xpath(body, "string(//Item[@type=94][@index=4])"));
    EXPECT_EQ("96", xpath(body, "string-length(//Item[@type=98][@number=96])"));
    // Only the digits are cut. The count item itself still carries the 200 from the record.
    EXPECT_EQ("200", xpath(body, "string(//Item[@name=70][@type=75])"));
    EXPECT_EQ("54", xpath(body, "string(/Action/Request/Item[last()]/@name)"));
}

TEST_F(AlarmRecordsTest, AWordThatIsNoDigitStopsTheBlockBeforeItsFirstItem) {
    startRecorder();
    auto rule = filledRule();
    // Each word becomes one character of a digit string, so a 10 cannot be sent. The block is
    // refused as a whole rather than in part.
    rule->conditions.cameras.motion[1] = 10;

    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER,
              kyvSetSettingInfo(settings(), 3110001, nullptr, &rule->conditions.cameras));
    // The same bad word inside a full rule stops the rule as well, before any of its other blocks
    // is posted.
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, kyvSetSettingInfo(settings(), kRule, nullptr, rule.get()));
    // Only words within the count are sent, so only they must be digits.
    rule->conditions.cameras.motion[1] = 0;
    rule->conditions.cameras.motion[3] = -1;
    EXPECT_EQ(1, kyvSetSettingInfo(settings(), 3110001, nullptr, &rule->conditions.cameras));
    // The one body is from the last write; the two refused ones left nothing behind.
    EXPECT_EQ(1u, postedBodies().size());
}

TEST_F(AlarmRecordsTest, CameraConditionsReadTheirIndexedAndTypedItems) {
    AlarmCameraConditionBlock cameras{};

    // Type 147 selects crossLine and the index selects the camera, in whichever order the
    // attributes come. An index without the type matches no field, so crossLine[0] and tampering
    // stay 0.
    readInto(&cameras, 3110001, 38, "index=1 type=147", "1");
    readInto(&cameras, 3110001, 38, "type=147 index=2", "1");
    readInto(&cameras, 3110001, 38, "index=0", "1");
    EXPECT_EQ(0, cameras.crossLine[0]);
    EXPECT_EQ(1, cameras.crossLine[1]);
    EXPECT_EQ(0, cameras.tampering);

    // Forty digits are cut to the 36 cameras. The count is not taken from this item, and the
    // neighbouring flags must stay as they were.
    readInto(&cameras, 3110001, 22, "type=155 number=40 unit=1", std::string(40, '1'));
    EXPECT_EQ(36, std::count(cameras.analytics, cameras.analytics + 36, 1));
    EXPECT_EQ(0, cameras.crossLine[0]);
    EXPECT_EQ(0, cameras.cameraCount);
}

TEST_F(AlarmRecordsTest, CameraConditionsGoOutInTheirOrder) {
    startRecorder();
    AlarmCameraConditionBlock cameras{};
    cameras.cameraCount = 3;
    cameras.motion[0] = 1;
    cameras.motion[2] = 1;
    cameras.crossLine[1] = 1;

    ASSERT_EQ(1, kyvSetSettingInfo(settings(), 3110001, nullptr, &cameras));

    const std::string body = onlyBody();
    EXPECT_EQ("101", xpath(body, "string(//Item[@name=22][@type=53][@number=3][@unit=1])"));
    // The four digit strings, types 53, 93, 6 and 155, have one digit for each of the 3 cameras.
    EXPECT_EQ("4", xpath(body, "count(//Item[@name=22][@number=3])"));
    EXPECT_EQ("1", xpath(body, "string(//Item[@name=38][@index=1][@type=147])"));
    std::string names;
    // Asks for one item more than the 13 expected. The bare colon at the end of the result proves
    // that nothing follows the last one.
    for (int i = 1; i <= 14; ++i)
        names +=
            xpath(body, "concat(/Action/Request/Item[" + std::to_string(i) +
                            "]/@name, \":\", /Action/Request/Item[" + std::to_string(i) + "]/@type, \" \")");
    EXPECT_EQ("70:14 54:53 22:53 54:93 22:93 22:6 22:155 38:147 38:147 38:152 38:149 38:150 54:87 : ", names);
}

TEST_F(AlarmRecordsTest, SensorConditionsSendEveryRowAndIgnoreRowsOutsideTheBlock) {
    startRecorder();
    auto sensors = zeroedRecord<AlarmSensorConditionBlock>();
    // Only sensorCount is set, so the camera sensor rows have no digits. All 36 rows of both types
    // still go out, with number 0 and empty text.
    sensors->sensorCount = 2;

    ASSERT_EQ(1, kyvSetSettingInfo(settings(), 3110002, nullptr, sensors.get()));

    const std::string body = onlyBody();
    EXPECT_EQ("36 36",
              xpath(body, "concat(count(//Item[@name=22][@type=96][@number=0][@unit=1][.=\"\"]), \" \", "
                          "count(//Item[@name=22][@type=97][@number=0][@unit=1][.=\"\"]))"));
    EXPECT_EQ("35", xpath(body, "string(//Item[@type=97][last()]/@index)"));

    // The rows end at index 35. Index 40 must be ignored, which the 4 in duration and the zero
    // count would reveal if a write went astray.
    sensors->duration = 4;
    readInto(sensors.get(), 3110002, 22, "index=40 type=96 number=32 unit=1", std::string(32, '1'));
    readInto(sensors.get(), 3110002, 22, "index=40 type=97 number=32 unit=1", std::string(32, '1'));
    EXPECT_EQ(4, sensors->duration);
    EXPECT_EQ(0, sensors->cameraSensorCount);
}

TEST_F(AlarmRecordsTest, SystemConditionsGoOutInTheRecordersOrder) {
    startRecorder();
    AlarmSystemConditionBlock system{};
    int32_t* words = &system.abnormalReboot;
    // Every word holds its own position, so the values sent spell out the order: word 9 goes
    // first, and the pairs 3 and 4 and 7 and 8 change places.
    for (int32_t word = 0; word < 11; ++word)
        words[word] = word;

    ASSERT_EQ(1, kyvSetSettingInfo(settings(), 3111001, nullptr, &system));

    std::string values;
    for (int i = 1; i <= 11; ++i)
        values += xpath(onlyBody(), "string(/Action/Request/Item[" + std::to_string(i) + "])") + " ";
    EXPECT_EQ("9 0 1 2 4 3 5 6 8 7 10 ", values);

    AlarmSystemConditionBlock read{};
    // The unit matters as well as the type: type 39 with unit 4 is ignored, while type 84 with
    // unit 5 is stored.
    readInto(&read, 3111001, 122, "type=39 unit=4", "55");
    readInto(&read, 3111001, 122, "type=84 unit=5", "66");
    EXPECT_EQ(0, read.k122t39);
    EXPECT_EQ(66, read.k122t84);
}

TEST_F(AlarmRecordsTest, PosKeywordsTakeTheirCountFromTheDigitItem) {
    AlarmPosKeywordBlock pos{};

    // Forty digits fill the 36 cameras, and the count becomes 36, the number stored, not the 40
    // announced.
    readInto(&pos, 3111002, 17, "number=40 unit=1", std::string(40, '1'));
    // The text is cut to 31 characters plus its terminator. Slots run from 0 to 9, so the keyword
    // and the word at index 10 are dropped.
    readInto(&pos, 3111002, 56, "index=9", std::string(40, 'k'));
    readInto(&pos, 3111002, 56, "index=10", "beyond");
    readInto(&pos, 3111002, 57, "index=10", "3");

    EXPECT_EQ(36, pos.cameraCount);
    EXPECT_EQ(36, std::count(pos.cameras, pos.cameras + 36, 1));
    EXPECT_EQ(std::string(31, 'k'), pos.keywords[9]);
    EXPECT_EQ(0, pos.keywordWords[9]);
}

TEST_F(AlarmRecordsTest, RelayDigitsAreCutToThirtyTwoAndMayBeNone) {
    startRecorder();
    AlarmRelayBlock relay{};
    // Forty relays are cut to 32 digits. A count of 0 still sends the item, with number 0 and
    // empty text, instead of leaving it out.
    relay.relayCount = 40;

    ASSERT_EQ(1, kyvSetSettingInfo(settings(), 3120004, nullptr, &relay));
    relay.relayCount = 0;
    ASSERT_EQ(1, kyvSetSettingInfo(settings(), 3120004, nullptr, &relay));

    const std::vector<std::string> bodies = postedBodies();
    ASSERT_EQ(2u, bodies.size());
    EXPECT_EQ(std::string(32, '0'), xpath(bodies[0], "string(//Item[@name=110][@number=32][@unit=1])"));
    EXPECT_EQ("1 0", xpath(bodies[1], "concat(count(//Item[@name=110][@number=0][@unit=1]), \" \", "
                                      "string-length(//Item[@name=110]))"));
}

TEST_F(AlarmRecordsTest, ActionBlocksIgnoreItemsOutsideTheirRowsAndFields) {
    auto ptz = zeroedRecord<AlarmPtzPresetBlock>();
    // A guard value: the row at index 36 lies behind the last one, and reading it must not change
    // this count or the reserved words.
    ptz->autoPanCount = 5;
    readInto(ptz.get(), 3120009, 4, "index=36", "9");
    readInto(ptz.get(), 3120009, 6, "index=36 number=64 unit=1", std::string(64, '1'));
    // Row 35 is the last valid one, and the -1 must keep its sign.
    readInto(ptz.get(), 3120009, 38, "type=63 index=35", "1");
    readInto(ptz.get(), 3120009, 2, "index=35", "-1");
    EXPECT_EQ(0, ptz->reserved[0]);
    EXPECT_EQ(5, ptz->autoPanCount);
    EXPECT_EQ(1, ptz->presetOn[35]);
    EXPECT_EQ(-1, ptz->presetAtClose[35]);

    AlarmSpotMonitorBlock spot{};
    // Index 1 is the second monitor. An index of 2 or a missing index must not fall back to the
    // first monitor, and the same holds for the switch of type 52.
    readInto(&spot, 3120002, 101, "index=2", "4");
    readInto(&spot, 3120002, 101, "", "4");
    readInto(&spot, 3120002, 38, "type=52", "1");
    EXPECT_EQ(0, spot.monitor1Camera);
    EXPECT_EQ(0, spot.monitor1On);
    readInto(&spot, 3120002, 101, "index=1", "4");
    EXPECT_EQ(4, spot.monitor2Camera);

    AlarmFtpBlock ftp{};
    std::strcpy(ftp.k76, "kept");
    // This block does not take item 76, so the old text stays. Item 75 is taken, cut to 31
    // characters plus the terminator.
    readInto(&ftp, 3120007, 76, "", "replaced");
    readInto(&ftp, 3120007, 75, "", std::string(100, 'p'));
    EXPECT_STREQ("kept", ftp.k76);
    EXPECT_EQ(std::string(31, 'p'), ftp.password);

    auto relays = zeroedRecord<AlarmCameraRelayBlock>();
    readInto(relays.get(), 3120005, 110, "index=36 number=32 unit=1", std::string(32, '1'));
    // Without an index these digits go to row 0, unlike the monitor items above, which are
    // ignored. The digits do not set relayCount.
    readInto(relays.get(), 3120005, 110, "number=2 unit=1", "11");
    EXPECT_EQ(0, relays->relayCount);
    EXPECT_EQ(1, relays->relays[0][1]);
}

TEST_F(AlarmRecordsTest, TheTestMailSendsItsFifteenItemsInOrder) {
    startRecorder();
    auto mail = zeroedRecord<AlarmMailBlock>();
    // The fields are set by byte position, so the test pins the layout too. The server text, for
    // example, takes 256 bytes from 4, which puts the port at 260.
    char* bytes = reinterpret_cast<char*>(mail.get());
    const auto setWord = [&](size_t position, int32_t value) {
        std::memcpy(bytes + position, &value, sizeof value);
    };
    const auto setText = [&](size_t position, const char* text) { std::strcpy(bytes + position, text); };
    setWord(0, 1);
    setText(4, "smtp");
    setWord(260, 25);
    setWord(264, 1);
    setText(268, "user");
    setText(524, "secret");
    setText(556, "from");
    setText(684, "to");
    setText(812, "cc");
    setText(940, "subject");
    // 4095 characters and the terminator fill the 4096 bytes from 1068 up to the next word at 5164
    // exactly.
    setText(1068, std::string(5000, 'm').substr(0, 4095).c_str());
    setWord(5164, 15);
    setWord(5168, 1);
    setWord(5172, 3);
    setWord(5176, 2);

    // Action 73 sends the test e-mail from the mail block alone, without a rule id.
    ASSERT_EQ(1, kyvControlSettingAction(settings(), 73, mail.get(), nullptr));

    const std::string body = onlyBody();
    EXPECT_EQ(
        "15 42 1",
        xpath(body, "concat(/Action/@name, \" \", /Action/Request/@name, \" \", count(/Action/Request))"));
    std::string items;
    // Item 16 does not exist, so the result must end in a bare ":=", which shows that just fifteen
    // items were sent.
    for (int i = 1; i <= 16; ++i) {
        const std::string item = "/Action/Request/Item[" + std::to_string(i) + "]";
        // Eight characters of each value keep the comparison readable; the full length of the long
        // text is checked separately at the end.
        items += xpath(body, "concat(" + item + "/@name, \":\", " + item + "/@type, \"=\", substring(" +
                                 item + ", 1, 8), \" \")");
    }
    // The items follow the record's layout from the first word to the last, so two fields that
    // changed places would show here.
    EXPECT_EQ("38:23=1 55:=smtp 86:=25 38:7=1 123:=user 75:=secret 46:=from 119:=to 16:=cc 112:=subject "
              "63:=mmmmmmmm 54:56=15 38:78=1 14:=3 98:=2 := ",
              items);
    EXPECT_EQ("4095", xpath(body, "string-length(//Item[@name=63])"));
}

TEST_F(AlarmRecordsTest, ARuleWrittenComesBackThroughTheListReads) {
    startRecorder();
    auto rule = filledRule();
    int index = 5;

    // The index decides where the rule is stored: the lines below are listed under 5, although the
    // record itself says 9.
    ASSERT_EQ(1, kyvSetSettingInfo(settings(), kRule, &index, rule.get()));

    EXPECT_TRUE(listed("3100001/5/69:Back gate"));
    // Sample lines from different blocks, chosen for the marks set in filledRule: the last column,
    // the second row, a cut digit string and a negative value.
    EXPECT_TRUE(listed("3100002/5/49/index=0/number=24/unit=1:000000000000000000000002"));
    EXPECT_TRUE(listed("3100003/5/22/index=1/type=95/number=2/unit=1:01"));
    EXPECT_TRUE(listed("3110001/5/22/type=53/number=3/unit=1:101"));
    EXPECT_TRUE(listed("3111002/5/56/index=9:refund"));
    EXPECT_TRUE(listed("3120004/5/110/number=4/unit=1:0100"));
    EXPECT_TRUE(listed("3121002/5/75:pw"));
    EXPECT_TRUE(listed("3120009/5/2/index=35:-1"));

    std::vector<AlarmRuleRecord> rules(32);
    std::memset(rules.data(), 0, rules.size() * sizeof(AlarmRuleRecord));
    // Every entry must start as free, because a zeroed id of 0 would not count as free and the ids
    // read could find no place.
    for (AlarmRuleRecord& entry : rules)
        entry.alarmId = -1;
    AlarmList list{0, 32, rules.data()};
    // The ids are read first, then the rules with the same list, which now has its count and its
    // id 5.
    ASSERT_EQ(1, kyvGetSettingInfo(settings(), kAlarmIds, nullptr, &list));
    ASSERT_EQ(1, list.count);
    EXPECT_EQ(5, rules[0].alarmId);
    ASSERT_EQ(1, kyvGetSettingInfo(settings(), kAlarmList, nullptr, &list));

    const AlarmRuleRecord& back = rules[0];
    EXPECT_EQ(5, back.alarmId);
    // Compares whole blocks byte by byte, which also covers the bytes after the end of each text.
    // This works because both records started out zeroed.
    EXPECT_EQ(0, std::memcmp(&back.header, &rule->header, sizeof back.header));
    EXPECT_EQ(0, std::memcmp(&back.schedule, &rule->schedule, sizeof back.schedule));
    EXPECT_EQ(0, std::memcmp(back.conditions.cameras.motion, rule->conditions.cameras.motion,
                             sizeof back.conditions.cameras.motion));
    EXPECT_EQ(0, std::memcmp(&back.actions.mail.server, &rule->actions.mail.server,
                             sizeof back.actions.mail.server));
    // The entry after the only rule is still free, so no item opened a second one.
    EXPECT_EQ(-1, rules[1].alarmId);
}

TEST_F(AlarmRecordsTest, TheSeededRulesAreListedDeletedAndMailed) {
    startRecorder({"--setting-file", kSeedFile});
    std::vector<AlarmRuleRecord> rules(32);
    std::memset(rules.data(), 0, rules.size() * sizeof(AlarmRuleRecord));
    for (AlarmRuleRecord& entry : rules)
        entry.alarmId = -1;
    // The count starts at 0 and the capacity is 32; the id read sets the count to the two seeded
    // rules.
    AlarmList list{0, 32, rules.data()};

    ASSERT_EQ(1, kyvGetSettingInfo(settings(), kAlarmIds, nullptr, &list));
    ASSERT_EQ(2, list.count);
    ASSERT_EQ(1, kyvGetSettingInfo(settings(), kAlarmList, nullptr, &list));
    EXPECT_STREQ("Front door", rules[0].header.name);
    EXPECT_STREQ("Loading bay", rules[1].header.name);
    EXPECT_EQ(3, rules[1].schedule.days[6][0]);
    // The ftp block does not take item 76, so its own k76 stays empty after a read, while the k76
    // in k78 is filled.
    EXPECT_STREQ("", rules[1].actions.ftp.k76);
    EXPECT_STREQ("snapshots", rules[1].actions.k78.k76);

    // The mail block of a rule read from the list can be handed to the test e-mail as it is.
    EXPECT_EQ(1, kyvControlSettingAction(settings(), 73, &rules[1].actions.mail, nullptr));
    int32_t deleted[2] = {5, 0};
    // Action 56 deletes rule 5 only: its line leaves the listing, and rule 7 keeps its own id
    // instead of moving up.
    EXPECT_EQ(1, kyvControlSettingAction(settings(), 56, deleted, nullptr));
    EXPECT_FALSE(listed("3100001/5/69:Front door"));
    EXPECT_TRUE(listed("3100001/7/69:Loading bay"));
    // The list still holds the ids 5 and 7 from before. A new id read replaces them from the
    // front, so the count drops to 1 and entry 0 changes from 5 to 7.
    ASSERT_EQ(1, kyvGetSettingInfo(settings(), kAlarmIds, nullptr, &list));
    EXPECT_EQ(1, list.count);
    EXPECT_EQ(7, rules[0].alarmId);
}
