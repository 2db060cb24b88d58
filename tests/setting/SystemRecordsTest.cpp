// The recorder's own records: versions, device and system information, the clock and the factory reset.
#include <cstring>
#include <string>
#include <vector>

#include "OsTimeText.h"
#include "SettingLibraryTest.h"
#include "WellFormedXml.h"

using namespace settingtest;

namespace {

class SystemRecordsTest : public SettingLibraryTest {};

// Turns each item into two command-line words for the recorder, the option and its value. With sub
// code "52" the item "147:ABC" becomes "--setting-reply" followed by "52=0/-1/147:ABC". The order
// of the items is kept, so a test can place a later item where it would overwrite an earlier one.
std::vector<std::string> replies(const std::string& subCode, const std::vector<std::string>& items) {
    std::vector<std::string> options;
    for (const std::string& item : items)
        options.insert(options.end(), {"--setting-reply", subCode + "=0/-1/" + item});
    return options;
}

} // namespace

TEST_F(SystemRecordsTest, DeviceInformationLandsAtItsBytesAndALongTextStaysInsideItsField) {
    const std::string longText(40, 'L');
    // The two items of kind 66 differ only in type. The one of type 7 comes last, so matching by
    // kind alone would replace "fw-9" with "other". In the same way, 38 and 66 share type 106 and
    // must still land in different fields.
    startRecorder(replies("52", {"147:ABC", "70/type=14:5", "66/type=106:fw-9", "146:" + longText,
                                 "66/type=7:other", "38/type=106:77"}));
    DeviceInformationRecord record{};

    ASSERT_EQ(1, kyvControlSettingAction(settings(), 78, &record, nullptr));

    EXPECT_EQ("1", xpath(onlyBody(), "count(/Action[@name=15]/Request[@name=52]/Item[@name=0])"));
    // The 40 letters are cut to 31, at bytes 32 to 62. Byte 63 is the terminator and byte 64 the
    // first one after the field; joined with "or" they give 0 only if both are zero, so a text
    // running over its field shows up here.
    EXPECT_EQ("(b'ABC', b'" + longText.substr(0, 31) + "', 0, 5, 77, b'fw-9')",
              decodeRecord(&record, sizeof record,
                           "(d[0:3], d[32:63], d[63] | d[64], struct.unpack_from('<i', d, 128)[0], "
                           "struct.unpack_from('<i', d, 136)[0], d[476:480])"));
    // The decoded slice covers just the four letters of "fw-9", so the terminator behind them is
    // checked separately.
    EXPECT_EQ('\0', record.k66t106[4]);
}

TEST_F(SystemRecordsTest, SystemInformationPlacesIndexedTextsAndIgnoresIndexTwelve) {
    startRecorder(replies("40", {"9/type=66:1200", "9/type=74:800", "115/type=84:41.5", "122:1",
                                 "115/type=39/index=11:fan", "115/type=39/index=12:beyond",
                                 "115/type=39/index=-1:before"}));
    SystemInformationRecord record{};
    // Filling the record with 'x' makes any write visible, which a zeroed record would hide when
    // zeros are written.
    std::memset(&record, 'x', sizeof record);
    // The last text gets a terminator in its last byte, so a string read that runs through the
    // filler still ends inside the record.
    record.k115t39[11][31] = '\0';

    ASSERT_EQ(1, kyvControlSettingAction(settings(), 92, &record, nullptr));

    EXPECT_EQ("1", xpath(onlyBody(), "count(/Action[@name=15]/Request[@name=40]/Item)"));
    EXPECT_EQ(1200, record.receivedBandwidth);
    EXPECT_EQ(800, record.transmittingBandwidth);
    EXPECT_STREQ("41.5", record.temperature);
    EXPECT_EQ(1, record.temperatureUnit);
    // The texts begin at byte 80 and take 32 bytes each, so index 11 starts at 80 + 352 = 432. The
    // fourth byte must be the terminator, written over the filler.
    EXPECT_EQ("b'fan\\x00'", decodeRecord(&record, sizeof record, "d[80 + 11 * 32:80 + 11 * 32 + 4]"));
    // Index 12 would lie past the record, index -1 before the texts: neither is written.
    EXPECT_EQ(std::string(32 * 11, 'x'), std::string(record.k115t39[0], 32 * 11));
}

TEST_F(SystemRecordsTest, SettingTheClockSendsItsFormNameAndBothWords) {
    startRecorder();
    // The first word picks the name in the text, and the other two follow it in decimal, joined by
    // dashes.
    KyvTime time{KYV_TIME_WINDOWS, 12, 345};

    ASSERT_EQ(1, kyvControlSettingAction(settings(), 79, &time, nullptr));

    const std::string body = onlyBody();
    EXPECT_TRUE(testsupport::isWellFormedXml(body)) << body;
    EXPECT_EQ("1", xpath(body, "count(//Item)"));
    EXPECT_EQ("WINDOWS-12-345",
              xpath(body, "string(/Action[@name=15]/Request[@name=48]/Item[@name=28][@type=84][@unit=6])"));
}

// One scripted answer to the clock request and the time the caller must hold afterwards. For an
// answer that must be ignored, expected repeats the values the test starts with.
struct ClockReply {
    std::string item;
    KyvTime expected;
};

class ClockReadTest : public SettingLibraryTest, public ::testing::WithParamInterface<ClockReply> {};

TEST_P(ClockReadTest, OnlyAUnitSixTextWithTwoDashesSetsTheClock) {
    startRecorder({"--setting-reply", "47=0/-1/" + GetParam().item});
    // None of the accepted answers contains these three values, so finding them again proves that
    // the time was left alone.
    KyvTime time{7, 8, 9};

    // The call returns 1 for the ignored answers too. A caller can't tell from the result whether
    // the clock was set.
    ASSERT_EQ(1, kyvControlSettingAction(settings(), 76, &time, nullptr));

    EXPECT_EQ(GetParam().expected.type, time.type);
    EXPECT_EQ(GetParam().expected.high, time.high);
    EXPECT_EQ(GetParam().expected.low, time.low);
}

// The first two answers are accepted. The others each break one condition: a third dash, no unit,
// a single dash, letters in place of numbers, and type 85 instead of 84. All five must leave 7, 8,
// 9 in place.
INSTANTIATE_TEST_SUITE_P(Replies, ClockReadTest,
                         ::testing::Values(ClockReply{"28/type=84/unit=6:LINUX-1400000000-0",
                                                      {0, 1400000000, 0}},
                                           ClockReply{"28/type=84/unit=6:WINDOWS-5-6", {1, 5, 6}},
                                           ClockReply{"28/type=84/unit=6:LINUX-1-2-3", {7, 8, 9}},
                                           ClockReply{"28/type=84:LINUX-1400000000-0", {7, 8, 9}},
                                           ClockReply{"28/type=84/unit=6:LINUX-12", {7, 8, 9}},
                                           ClockReply{"28/type=84/unit=6:LINUX-a-b", {7, 8, 9}},
                                           ClockReply{"28/type=85/unit=6:LINUX-1-2", {7, 8, 9}}));

TEST(OsTimeTextTest, FormsOutsideTheNamedOnesGoAsUnknown) {
    // Forms 0, 1 and 2 have names, and values on either side of them, such as -1 and 3, give
    // UNKNOWN. The last case shows that the low word is printed as signed: 0xFFFFFFFF becomes -1,
    // so its sign follows the separating dash and the text holds two dashes in a row.
    const struct {
        KyvTime time;
        const char* text;
    } cases[] = {
        {{-1, 1, 2}, "UNKNOWN-1-2"},         {{0, 1400000000, 0}, "LINUX-1400000000-0"},
        {{1, 12, 345}, "WINDOWS-12-345"},    {{2, 0, 0}, "IOS-0-0"},
        {{3, 1, 1}, "UNKNOWN-1-1"},          {{-9, 1, 1}, "UNKNOWN-1-1"},
        {{0, 1, 0xFFFFFFFFu}, "LINUX-1--1"},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(testCase.text, quorsetting::osTimeText(testCase.time));
}

TEST_F(SystemRecordsTest, VersionsComeFromTheStoreByKindAndType) {
    startRecorder({"--setting", "1000001/-1/125/type=32:3.2.1", "--setting", "1000001/-1/125/type=44:cam-7",
                   "--setting", "1000001/-1/66:board"});
    VersionRecord record{};
    // Nothing is seeded for this field, so its text must survive the read. Fields without a stored
    // item are not cleared.
    std::strcpy(record.k125t142, "kept");

    ASSERT_EQ(1, kyvGetSettingInfo(settings(), 1000001, nullptr, &record));

    EXPECT_STREQ("3.2.1", record.firmwareVersion);
    EXPECT_STREQ("cam-7", record.ipCameraModuleVersion);
    EXPECT_STREQ("kept", record.k125t142);
    EXPECT_STREQ("board", record.k66);
    // The same record that was just read can't be written back: the set call answers 1004.
    EXPECT_EQ(1004, kyvSetSettingInfo(settings(), 1000001, nullptr, &record));
}

TEST_F(SystemRecordsTest, FactoryResetSendsItsInteger) {
    startRecorder();
    // The action takes a pointer to a 32-bit integer, and its value becomes the text of the item.
    int32_t reset = 1;

    ASSERT_EQ(1, kyvControlSettingAction(settings(), 198, &reset, nullptr));

    EXPECT_EQ("1",
              xpath(onlyBody(), "string(/Action[@name=15]/Request[@name=108]/Item[@name=38][@type=153])"));
    // Without the integer there is nothing to send, and the call returns 0. This comes after the
    // body check, so that check sees the valid reset alone.
    EXPECT_EQ(0, kyvControlSettingAction(settings(), 198, nullptr, nullptr));
}

TEST_F(SystemRecordsTest, TheRecordersScriptedAnswersFillTheClockDeviceAndSystemRecords) {
    startRecorder({"--setting-reply-file", std::string(QUOR_SETTING_DATA) + "/system-action-replies.txt"});
    // The clock starts from values other than the expected ones because type 0 is a valid answer:
    // in a zeroed time, a reply that was never applied would look like a correct type.
    KyvTime time{7, 8, 9};
    DeviceInformationRecord device{};
    SystemInformationRecord system{};

    // Three different actions run one after another on the same recorder, and each must pick its
    // own answers out of the one reply file.
    ASSERT_EQ(1, kyvControlSettingAction(settings(), 76, &time, nullptr));
    ASSERT_EQ(1, kyvControlSettingAction(settings(), 78, &device, nullptr));
    ASSERT_EQ(1, kyvControlSettingAction(settings(), 92, &system, nullptr));

    EXPECT_EQ(0, time.type);
    EXPECT_EQ(1400000000u, time.high);
    EXPECT_STREQ("NVR-16", device.k147);
    EXPECT_STREQ("4.2.1", device.k125);
    EXPECT_EQ(16, device.k70t14);
    EXPECT_STREQ("fw-9", device.k66t106);
    EXPECT_EQ(800, system.transmittingBandwidth);
    EXPECT_STREQ("fan ok", system.k115t39[0]);
}
