// The general settings: the configuration blocks, the holiday table and the backup schedule, read from and
// written to the emulator's store, and the actions that add a holiday and synchronise the clock.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "SettingLibraryTest.h"

using namespace settingtest;

namespace {

// Reads and writes the general settings and compares the caller's record, the posted XML and the
// emulator's store. A test starts the recorder, may seed its store from a file or from lines of
// text, makes its calls and then inspects the results. The record does not own its holidays: it
// points into a table kept by the fixture, so the two have to be used together. Holidays are
// matched by id, with -1 for a free entry, and a holiday's text holds either a date or a weekly
// rule.
const std::string kConfigurationSeed = std::string(QUOR_SETTING_DATA) + "/configuration-two-holidays.txt";

// Keeps the holiday table alive while the test runs, because the record holds a bare pointer to
// it. Another call of freshRecord refills the same vector, so an earlier record must not be used
// after it.
class ConfigurationRecordsTest : public SettingLibraryTest {
protected:
    // A cleared record whose holiday table has room for `holidays` free entries.
    std::unique_ptr<SystemConfigurationRecord> freshRecord(int32_t holidays) {
        auto record = zeroedRecord<SystemConfigurationRecord>();
        holidayTable_.assign(static_cast<size_t>(holidays), HolidayEntry{});
        for (HolidayEntry& holiday : holidayTable_)
            holiday.id = -1;
        // Count and room start equal, so a read can claim the free entries. An empty vector may
        // return a non-null data(), so the null of a missing table is given explicitly.
        record->holidays = {holidays, holidays, holidayTable_.empty() ? nullptr : holidayTable_.data()};
        return record;
    }

    std::vector<HolidayEntry> holidayTable_;
};

// The groups and uids of a body's requests, "group/uid" each.
std::string requestsOf(const std::string& body, int count) {
    // XPath positions start at 1, and a position with no request gives just "/ ", because missing
    // attributes read as empty text. Asking for one more than expected thus proves that the list
    // ends, as the whole write below does with 10 for its 9 requests.
    std::string requests;
    for (int i = 1; i <= count; ++i) {
        const std::string request = "/Action/Request[" + std::to_string(i) + "]";
        requests += xpath(body, "concat(" + request + "/@group, \"/\", " + request + "/@uid, \" \")");
    }
    return requests;
}

} // namespace

TEST_F(ConfigurationRecordsTest, AHolidayTakesItsDateOrItsWeeklyRuleByTheDashesOfItsText) {
    startRecorder();
    struct Case {
        std::string text;
        KyvTime date;
        std::vector<int32_t> weeklyRule;
    };
    // The number of dashes decides: two make a date of type, high and low, three make a weekly
    // rule of four numbers, and one or four match neither, so both members keep their starting 5s
    // and 9s. WINDOWS-12-345 sets the date to {KYV_TIME_WINDOWS, 12, 345} and leaves the rule at
    // 9.
    const std::vector<Case> cases = {
        {"WINDOWS-12-345", {KYV_TIME_WINDOWS, 12, 345}, {9, 9, 9, 9}},
        {"3-2-1-0", {5, 5, 5}, {3, 2, 1, 0}},
        {"1-2", {5, 5, 5}, {9, 9, 9, 9}},
        {"1-2-3-4-5", {5, 5, 5}, {9, 9, 9, 9}},
    };
    for (const Case& c : cases) {
        // Each pass seeds the same item again, so the read sees the text of its own case.
        seed("1310002/-1/28/type=84/unit=6:" + c.text);
        HolidayEntry holiday{};
        holiday.date = {5, 5, 5};
        std::fill(std::begin(holiday.weeklyRule), std::end(holiday.weeklyRule), 9);

        ASSERT_EQ(1, kyvGetSettingInfo(settings(), 1310002, nullptr, &holiday)) << c.text;

        EXPECT_EQ(c.date.type, holiday.date.type) << c.text;
        EXPECT_EQ(c.date.high, holiday.date.high) << c.text;
        EXPECT_EQ(c.date.low, holiday.date.low) << c.text;
        EXPECT_EQ(c.weeklyRule, std::vector<int32_t>(holiday.weeklyRule, holiday.weeklyRule + 4)) << c.text;
    }
}

// The count in the reply replaces the 4 in the record, and the ids go in by index. Entry 2 is not
// below the new count of 2 and stays free.
TEST_F(ConfigurationRecordsTest, TheHolidayListAsksTwiceAndGivesTheIds) {
    startRecorder({"--setting-file", kConfigurationSeed});
    seed("1310001/-1/70:2\n1310001/-1/121/index=0:3\n1310001/-1/121/index=1:7\n");
    auto record = freshRecord(4);

    ASSERT_EQ(1, kyvGetSettingInfo(settings(), 1310001, nullptr, &record->holidays));

    const std::string body = onlyBody();
    EXPECT_EQ("1", xpath(body, "count(//Request)"));
    EXPECT_EQ("2", xpath(body, "count(//Request/Item[@name=0])"));
    EXPECT_EQ(2, record->holidays.count);
    EXPECT_EQ(3, holidayTable_[0].id);
    EXPECT_EQ(7, holidayTable_[1].id);
    EXPECT_EQ(-1, holidayTable_[2].id);
}

// Asking for 1300000 expands into eight requests. The holidays are asked for once, without a uid,
// and their replies claim free entries by id, so the id list 1310001 need not be read first.
TEST_F(ConfigurationRecordsTest, TheWholeRecordIsReadFromEveryBlockAndTheHolidaysByTheirIds) {
    startRecorder({"--setting-file", kConfigurationSeed});
    seed("1300003/-1/54/type=51/index=2:59");
    auto record = freshRecord(3);

    ASSERT_EQ(1, kyvGetSettingInfo(settings(), 1300000, nullptr, record.get()));

    EXPECT_EQ("1300001/ 1300002/ 1300003/ 1300004/ 1300005/ 1310002/ 1320001/ 1320002/ ",
              requestsOf(onlyBody(), 8));
    EXPECT_EQ(2, record->languageVideo.language);
    EXPECT_EQ(1, record->languageVideo.videoFormat);
    EXPECT_STREQ("pool.ntp.example", record->timeServer.serverName);
    EXPECT_EQ(21, record->timeServer.timeZone);
    const DaylightTimeBlock& daylight = record->daylightTime;
    EXPECT_EQ(1, daylight.mode);
    EXPECT_EQ(1711846800u, daylight.startTime.high);
    EXPECT_EQ(1729994400u, daylight.endTime.high);
    // Takes the eight members from startMonth on as one run of int32_t, so the check depends on
    // their order and on nothing being declared between them.
    EXPECT_EQ((std::vector<int32_t>{2, 4, 0, 2, 9, 3, 6, 3}),
              std::vector<int32_t>(&daylight.startMonth, &daylight.startMonth + 8));
    // Index 2 of the bias names neither field.
    EXPECT_EQ(1, daylight.biasHours);
    EXPECT_EQ(30, daylight.biasMinutes);
    EXPECT_STREQ("guard", record->autoLogin.userName);
    EXPECT_EQ(7, record->systemAdvance.k54t60);
    EXPECT_EQ(15, record->systemAdvance.posDisplayTime);
    EXPECT_EQ(3, holidayTable_[0].id);
    EXPECT_STREQ("new-year", holidayTable_[0].name);
    EXPECT_EQ(1767225600u, holidayTable_[0].date.high);
    EXPECT_EQ(7, holidayTable_[1].id);
    EXPECT_STREQ("harvest", holidayTable_[1].name);
    EXPECT_EQ((std::vector<int32_t>{10, 4, 5, 0}),
              std::vector<int32_t>(holidayTable_[1].weeklyRule, holidayTable_[1].weeklyRule + 4));
    EXPECT_EQ(-1, holidayTable_[2].id);
    EXPECT_STREQ("/mnt/backup", record->backup.target.savePath);
    EXPECT_EQ(1, record->backup.target.includePlayer);
    EXPECT_EQ(1, record->backup.schedule.days[1][22]);
}

// The write starts from a record that was read, so it sends real content, and one holiday is
// renamed to show the change reaching the store. Each holiday has its own request, with its id as
// the uid and not as item 121.
TEST_F(ConfigurationRecordsTest, AWholeWriteSendsTheBlocksEachHolidayUnderItsIdAndTheBackup) {
    startRecorder({"--setting-file", kConfigurationSeed});
    auto record = freshRecord(3);
    ASSERT_EQ(1, kyvGetSettingInfo(settings(), 1300000, nullptr, record.get()));
    // The third entry is still free, with id -1, so the count is set to the two holidays that were
    // read.
    record->holidays.count = 2;
    std::strcpy(holidayTable_[0].name, "renamed");

    ASSERT_EQ(1, kyvSetSettingInfo(settings(), 1300000, nullptr, record.get()));

    const std::string body = postedBodies().back();
    EXPECT_EQ("1300001/ 1300002/ 1300003/ 1300004/ 1300005/ 1310002/3 1310002/7 1320001/ 1320002/ / ",
              requestsOf(body, 10));
    EXPECT_EQ("0", xpath(body, "count(//Request[@group=1310002]/Item[@name=121])"));
    // The read-only word goes back to nobody.
    EXPECT_EQ("0", xpath(body, "count(//Request[@group=1300005]/Item[@name=54][@type=60])"));
    // A holiday sends two items with the same name, type and unit, the date first and the weekly
    // rule second, so the rule has to be picked by position.
    EXPECT_EQ("10-4-5-0", xpath(body, "string((//Request[@uid=7]/Item[@name=28][@type=84][@unit=6])[2])"));
    const std::vector<std::string> listing = storeListing();
    EXPECT_NE(listing.end(), std::find(listing.begin(), listing.end(), "1310002/3/69:renamed"));
}

// The start and end times share the item name 28 and differ by type, 80 for the start and 25 for
// the end. They must be items 3 and 4.
TEST_F(ConfigurationRecordsTest, DaylightTimeGoesOutAsFourteenItemsWithBothTimesAfterTheMode) {
    startRecorder();
    DaylightTimeBlock daylight{};
    daylight.startTime = {KYV_TIME_LINUX, 100, 0};
    daylight.endTime = {KYV_TIME_LINUX, 200, 0};
    daylight.startHour = 2;
    daylight.biasMinutes = 30;
    daylight.biasHours = 1;

    ASSERT_EQ(1, kyvSetSettingInfo(settings(), 1300003, nullptr, &daylight));

    const std::string body = onlyBody();
    const std::string items = "/Action[@name=12]/Request[@group=1300003]/Item";
    EXPECT_EQ("14", xpath(body, "count(" + items + ")"));
    EXPECT_EQ("65", xpath(body, "string(" + items + "[2]/@name)"));
    EXPECT_EQ("28/80/0/6:LINUX-100-0 28/25/0/6:LINUX-200-0",
              xpath(body, "concat(" + items + "[3]/@name, \"/\", " + items + "[3]/@type, \"/\", " + items +
                              "[3]/@index, \"/\", " + items + "[3]/@unit, \":\", " + items + "[3], \" \", " + items +
                              "[4]/@name, \"/\", " + items + "[4]/@type, \"/\", " + items + "[4]/@index, \"/\", " +
                              items + "[4]/@unit, \":\", " + items + "[4])"));
    EXPECT_EQ("2", xpath(body, "string(" + items + "[@name=50][@type=80][@index=1])"));
    // Index 0 is the minutes and index 1 the hours.
    EXPECT_EQ("30/1", xpath(body, "concat(" + items + "[@name=54][@index=0], \"/\", " + items +
                                      "[@name=54][@index=1])"));
}

// Group 1320000 is sent as two parts, the target as 1320001 and the week as 1320002 with one row
// per day. days[2][9] becomes the tenth character of the row with index 2, so nine zeros come
// before the 1.
TEST_F(ConfigurationRecordsTest, TheBackupScheduleGoesOutAsItsTargetAndItsWeekTable) {
    startRecorder();
    auto backup = zeroedRecord<BackupScheduleBlock>();
    std::strcpy(backup->target.savePath, "/mnt/usb");
    backup->target.includePlayer = 1;
    backup->schedule.days[2][9] = 1;

    ASSERT_EQ(1, kyvSetSettingInfo(settings(), 1320000, nullptr, backup.get()));

    const std::string body = onlyBody();
    EXPECT_EQ("3", xpath(body, "count(//Request[@group=1320001]/Item)"));
    EXPECT_EQ("/mnt/usb", xpath(body, "string(//Request[@group=1320001]/Item[@name=76])"));
    EXPECT_EQ("000000000100000000000000",
              xpath(body, "string(//Request[@group=1320002]/Item[@name=100][@index=2])"));
    // Another request may be in the body, but it must not carry items.
    EXPECT_EQ("0", xpath(body, "count(//Request[not(@group=1320001) and not(@group=1320002)]/Item)"));
}

TEST_F(ConfigurationRecordsTest, AWriteWithoutAHolidayTableSendsNothingThenOrAfter) {
    startRecorder();
    auto record = freshRecord(0);
    record->languageVideo.language = 4;

    // freshRecord(0) leaves the table pointer null, which is refused with 1004; a negative count
    // with a pointer returns 0 instead.
    EXPECT_EQ(1004, kyvSetSettingInfo(settings(), 1300000, nullptr, record.get()));
    // The pointer needs just to be non-null here, so the record's own address serves: a negative
    // count leaves no entries to read.
    record->holidays = {-1, 4, record.get()};
    EXPECT_EQ(0, kyvSetSettingInfo(settings(), 1300000, nullptr, record.get()));
    EXPECT_TRUE(postedBodies().empty());

    // Language 1 differs from the 4 in the refused record, so two items and the value 1 show that
    // nothing of those writes was kept for a later body.
    LanguageVideoBlock language{1, 0};
    ASSERT_EQ(1, kyvSetSettingInfo(settings(), 1300001, nullptr, &language));
    const std::string body = onlyBody();
    EXPECT_EQ("2", xpath(body, "count(//Item)"));
    EXPECT_EQ("1", xpath(body, "string(//Item[@name=58])"));
}

// The id 12 is sent neither as a uid nor as item 121. The date and the weekly rule both go out, as
// items 4 and 5, although a single reply text fills just one of them.
TEST_F(ConfigurationRecordsTest, AddingAHolidaySendsTheBareItemThenItsItemsWithoutItsId) {
    startRecorder();
    HolidayEntry holiday{};
    holiday.id = 12;
    holiday.k70t41 = 1;
    std::strcpy(holiday.name, "founding");
    holiday.date = {KYV_TIME_LINUX, 1000, 0};
    holiday.weeklyRule[0] = 6;

    ASSERT_EQ(1, kyvControlSettingAction(settings(), 61, &holiday, nullptr));

    const std::string body = onlyBody();
    EXPECT_EQ("1", xpath(body, "count(/Action[@name=15]/Request[@name=3]/Item)"));
    EXPECT_EQ("0", xpath(body, "string(/Action[@name=15]/Request[@name=3]/Item/@name)"));
    const std::string items = "/Action[@name=15]/Request[@name=35][@group=1310002]/Item";
    EXPECT_EQ("5", xpath(body, "count(" + items + ")"));
    EXPECT_EQ("0", xpath(body, "count(//Item[@name=121]) + count(//Request[@name=35][@uid])"));
    EXPECT_EQ("founding", xpath(body, "string(" + items + "[@name=69])"));
    EXPECT_EQ("LINUX-1000-0 6-0-0-0", xpath(body, "concat(" + items + "[4], \" \", " + items + "[5])"));
}

// The values come from the caller's block, so it need not have been written to the store first.
// The 2 in its second member is not sent, hence three items.
TEST_F(ConfigurationRecordsTest, UpdateNowSendsTheServerItsSwitchAndTheTimeZone) {
    startRecorder();
    TimeServerBlock server{1, 2, "time.example", 33};

    ASSERT_EQ(1, kyvControlSettingAction(settings(), 80, &server, nullptr));

    const std::string body = onlyBody();
    const std::string items = "/Action[@name=15]/Request[@name=65]/Item";
    EXPECT_EQ("3", xpath(body, "count(" + items + ")"));
    EXPECT_EQ("time.example 1 33",
              xpath(body, "concat(" + items + "[1][@name=150], \" \", " + items + "[2][@name=38][@type=83], \" \", " +
                              items + "[3][@name=118][@type=113])"));
}
