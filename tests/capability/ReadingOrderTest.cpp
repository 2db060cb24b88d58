// The reader moves forward only: a list is looked for after the Session that named it and after the lists
// read before it, and group members search from where the member before them stopped.
#include <gtest/gtest.h>

#include <cstring>

#include "CapabilityTestFiles.h"

namespace {

using captest::CapabilityFiles;
using captest::entry;
using captest::EntryTables;

// Both lists follow the Session in the order the record reads them, PlaybackModes before
// DateFormats, so a forward search for one leaves the other still ahead.
const char* const kPlaybackAndDateLists = R"(
    <ListValue name="PlaybackModes" number="1" length="512"><Item name="P1" index="1">Single</Item></ListValue>
    <ListValue name="DateFormats" number="1" length="512"><Item name="D1" index="1">YYYY/MM/DD</Item></ListValue>)";

// The tests here vary the PlaybackMode item alone, so a change in what DateFormat receives comes
// from how the reader moves past the first list.
class CapabilitySystemAdvanceLists : public ::testing::Test {
protected:
    // Linking comes before the read, so that the entries have their tables when the reader fills
    // the two lists.
    CapabilitySystemAdvanceLists() {
        tables_.link(record_.PlaybackMode.listValue);
        tables_.link(record_.DateFormat.listValue);
    }

    void read(const std::string& playbackItem) {
        const std::string path =
            files_.document("System.xml", R"(<Session name="SystemAdvance">)" + playbackItem +
                                              R"(
        <Item name="DateFormat" uitype="ComboBox" status="1" listvalue="DateFormats" default="0"/>
        <Item name="AutoScanPeriod" uitype="SliderBar" status="1" max="60" min="1" default="5"/>
    </Session>)" + kPlaybackAndDateLists);
        // An ASSERT in a helper returns from the helper alone; the calling test still runs its own
        // expectations.
        ASSERT_EQ(1, kyvReadCapabilityFromFile(KYVCST_SESSION_SYSTEM_ADVANCE, &record_, path.c_str()));
    }

    CapabilityFiles files_;
    // Value-initialised, so a count of 0 or an empty name in a test is not left to chance memory.
    SystemAdvanceCapability record_{};
    EntryTables tables_{KYVCST_LIST_SLOTS};
};

TEST_F(CapabilitySystemAdvanceLists, BothListsAreFoundInRecordOrder) {
    read(R"(<Item name="PlaybackMode" uitype="ComboBox" status="1" listvalue="PlaybackModes" default="0"/>)");
    EXPECT_EQ("Single", entry(record_.PlaybackMode.listValue, 0));
    EXPECT_EQ("YYYY/MM/DD", entry(record_.DateFormat.listValue, 0));
    EXPECT_EQ(60, record_.AutoScanPeriod.max);
}

// The list without a name is still looked for; finding none, it takes the rest of the document with it.
TEST_F(CapabilitySystemAdvanceLists, PlaybackModeWithoutListNameHidesTheDateFormats) {
    read(R"(<Item name="PlaybackMode" uitype="ComboBox" status="1" default="0"/>)");
    EXPECT_STREQ("", record_.PlaybackMode.listName);
    EXPECT_STREQ("DateFormats", record_.DateFormat.listName);
    EXPECT_EQ(0, record_.DateFormat.listValue.count);
    EXPECT_EQ("", entry(record_.DateFormat.listValue, 0));
    // A slider carries its limits in its own attributes and needs no list, so the failed list
    // search does not touch it.
    EXPECT_EQ(60, record_.AutoScanPeriod.max);
}

// The record asks for Email, Before and After, but the file holds After, Email, Before. The search
// for Email passes over After, Before is found next, and After then lies behind the cursor, so its
// count stays 0.
TEST(CapabilityReadingOrder, ListsOutOfRecordOrderAreMissedBehindTheCursor) {
    CapabilityFiles files;
    const std::string path = files.document("Alarm.xml", R"(<Session name="Action">
        <Item name="EmailVideoSize" uitype="ComboBox" status="1" listvalue="Email" default="0"/>
        <Item name="FtpVideoClipBeforeAlarm" uitype="ComboBox" status="1" listvalue="Before" default="0"/>
        <Item name="FtpVideoClipAfterAlarm" uitype="ComboBox" status="1" listvalue="After" default="0"/>
    </Session>
    <ListValue name="After" number="1" length="512"><Item name="A1" index="1">30 s</Item></ListValue>
    <ListValue name="Email" number="1" length="512"><Item name="E1" index="1">D1</Item></ListValue>
    <ListValue name="Before" number="1" length="512"><Item name="B1" index="1">5 s</Item></ListValue>)");
    AlarmActionCapability record{};
    EntryTables tables(KYVCST_LIST_SLOTS);
    tables.link(record.EmailVideoSize.listValue);
    tables.link(record.FtpVideoClipBeforeAlarm.listValue);
    tables.link(record.FtpVideoClipAfterAlarm.listValue);
    ASSERT_EQ(1, kyvReadCapabilityFromFile(KYVCST_SESSION_ALARM_ACTION, &record, path.c_str()));
    EXPECT_EQ("D1", entry(record.EmailVideoSize.listValue, 0));
    EXPECT_EQ("5 s", entry(record.FtpVideoClipBeforeAlarm.listValue, 0));
    EXPECT_EQ(0, record.FtpVideoClipAfterAlarm.listValue.count);
    EXPECT_EQ("", entry(record.FtpVideoClipAfterAlarm.listValue, 0));
}

// A list ends at the entry whose index equals its count; without it, the next list's entries fill its slots.
TEST(CapabilityReadingOrder, ListWithoutItsLastIndexRunsIntoTheNextList) {
    CapabilityFiles files;
    const std::string path = files.document("System.xml", R"(<Session name="SystemBasic">
        <Item name="Language" uitype="ComboBox" status="1" listvalue="Languages" default="0"/>
        <Item name="TimeZone" uitype="ComboBox" status="1" listvalue="Zones" default="0"/>
    </Session>
    <ListValue name="Languages" number="3" length="512">
        <Item name="L1" index="1">English</Item>
        <Item name="L2" index="2">Deutsch</Item>
        <Item name="L5" index="5">Italiano</Item>
    </ListValue>
    <ListValue name="Zones" number="3" length="256">
        <Item name="Z1" index="1">GMT-05:00</Item>
        <Item name="Z2" index="2">GMT+00:00</Item>
        <Item name="Z3" index="3">GMT+01:00</Item>
    </ListValue>)");
    SystemBasicCapability record{};
    EntryTables tables(KYVCST_LIST_SLOTS);
    tables.link(record.Language.listValue);
    tables.link(record.TimeZone.listValue);
    ASSERT_EQ(1, kyvReadCapabilityFromFile(KYVCST_SESSION_SYSTEM_BASIC, &record, path.c_str()));
    // Languages announces 3 entries but has indexes 1, 2 and 5, so none closes the list. Reading
    // goes on into Zones, where indexes 1 and 2 overwrite English and Deutsch in slots 0 and 1,
    // and index 3 fills slot 2 and ends the list.
    EXPECT_EQ(3, record.Language.listValue.count);
    // Count and length still come from the Languages element, 512 and not the 256 of Zones;
    // running on replaces the entries alone.
    EXPECT_EQ(512, record.Language.listValue.length);
    EXPECT_EQ("GMT-05:00", entry(record.Language.listValue, 0));
    EXPECT_EQ("GMT+00:00", entry(record.Language.listValue, 1));
    EXPECT_EQ("GMT+01:00", entry(record.Language.listValue, 2));
    // The Zones element was used up while filling Languages, so the search for it starts past it
    // and finds nothing.
    EXPECT_EQ(0, record.TimeZone.listValue.count);
}

// These fragments are joined in different orders to place a Session ahead of or behind the cursor.
// Members are searched as general, connection, preset, auto-pan, whatever the file order.
const char* const kGeneral = R"(<Session name="PTZSetup-General">
        <Item name="EnablePTZ" uitype="CheckBox" status="1" max="1" min="0" default="1"/>
    </Session>)";
const char* const kPreset = R"(<Session name="PTZSetup-Preset">
        <Item name="EnableShowPresetName" uitype="CheckBox" status="1" max="1" min="0" default="1"/>
    </Session>)";
const char* const kConnection = R"(<Session name="PTZSetup-AnalogConnection">
        <Item name="ComPort" uitype="ComboBox" status="1" listvalue="Ports" default="0"/>
    </Session>
    <ListValue name="Ports" number="1" length="512"><Item name="P1" index="1">RS-485</Item></ListValue>)";
const char* const kAutoPan = R"(<Session name="PTZSetup-AutoPan">
        <Item name="AutoPanTime" uitype="SpinBox" status="1" max="255" min="1" default="10"/>
    </Session>)";

// The preset Session lies behind the cursor when its member searches it; that miss rewinds the file, and the
// auto-pan member finds its Session from the start.
TEST(CapabilityReadingOrder, GroupMemberBehindTheCursorIsMissedAndRewindsForTheNext) {
    CapabilityFiles files;
    const std::string path =
        files.document("PTZ.xml", std::string(kGeneral) + kPreset + kConnection + kAutoPan);
    PtzAnalogSetupCapability record{};
    EntryTables tables(KYVCST_PTZ_LIST_SLOTS);
    tables.link(record.connection.ComPort.listValue);
    // A marker that the fixture does not hold: still finding -7 afterwards shows that the missed
    // member was left unwritten, not set to 0.
    record.preset.EnableShowPresetName.max = -7;
    // A missed member does not turn the group's result into a failure; the return is still 1.
    ASSERT_EQ(1, kyvReadCapabilityFromFile(KYVCST_SESSION_PTZ_ANALOG_SETUP, &record, path.c_str()));
    EXPECT_EQ(1, record.general.EnablePTZ.max);
    // Searching for the connection passes over the preset Session, which puts preset behind the
    // cursor before its turn comes.
    EXPECT_EQ("RS-485", entry(record.connection.ComPort.listValue, 0));
    EXPECT_EQ(-7, record.preset.EnableShowPresetName.max);
    EXPECT_STREQ("", record.preset.EnableShowPresetName.uitype);
    EXPECT_EQ(255, record.autoPan.AutoPanTime.max);
}

// The general Session comes last: finding it leaves the cursor at the end, the connection member misses and
// rewinds, the preset member (absent) misses and rewinds again, and the auto-pan member finds its Session.
TEST(CapabilityReadingOrder, GroupRewindsAfterEveryMissedMember) {
    CapabilityFiles files;
    const std::string path = files.document("PTZ.xml", std::string(kAutoPan) + kConnection + kGeneral);
    PtzAnalogSetupCapability record{};
    EntryTables tables(KYVCST_PTZ_LIST_SLOTS);
    tables.link(record.connection.ComPort.listValue);
    ASSERT_EQ(1, kyvReadCapabilityFromFile(KYVCST_SESSION_PTZ_ANALOG_SETUP, &record, path.c_str()));
    EXPECT_EQ(1, record.general.EnablePTZ.max);
    // The rewind follows the connection member's own failed search and does not repeat it, so its
    // name stays empty although the Session is in the file.
    EXPECT_STREQ("", record.connection.ComPort.listName);
    EXPECT_STREQ("", record.preset.EnableShowPresetName.uitype);
    // Auto-pan is first in the file, so it can be reached here only because the preset miss
    // rewound the cursor.
    EXPECT_EQ(255, record.autoPan.AutoPanTime.max);
}

} // namespace
