// How Items and lists of one Session are taken: attribute counts, element texts, conversions, repeats, and
// lists that a Session names.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "CapabilityTestFiles.h"

namespace {

using captest::CapabilityFiles;
using captest::EntryTables;

struct ValueRuleCase {
    const char* name;
    const char* body;
    // The record starts at zero, so 0 here means that no number was taken from the Item.
    int32_t storageNum;
    int32_t holidayNum; // -1: the caller's value stays
};

// Lets GoogleTest print the case name when a case fails; it is found by argument type and so
// belongs beside the struct.
void PrintTo(const ValueRuleCase& rule, std::ostream* out) {
    *out << rule.name;
}

class ValueItemRule : public ::testing::TestWithParam<ValueRuleCase> {};

// Read as 110001 into a record whose HolidayNum the caller set to -1.
TEST_P(ValueItemRule, GivesTheValues) {
    const ValueRuleCase& rule = GetParam();
    CapabilityFiles files;
    const std::string path = files.document("System.xml", rule.body);
    SystemMaximumCapability record{};
    // A starting value that differs from zero separates an Item that was passed over, which leaves
    // -1, from one that was read as 0.
    record.HolidayNum = -1;
    // The read returns 1 in every case, even when no Session matches, so the two values are the
    // only evidence of what was taken.
    ASSERT_EQ(1, kyvReadCapabilityFromFile(KYVCST_SESSION_SYSTEM_MAXIMUM, &record, path.c_str()));
    EXPECT_EQ(rule.storageNum, record.StorageNum);
    EXPECT_EQ(rule.holidayNum, record.HolidayNum);
}

// The text of an Item is read while it has at most three attributes, name included; with a fourth
// it is not, and StorageNum stays 0. An Item placed directly behind a short one without text is
// lost, and a single blank between them is enough to keep it. Numbers outside the 32-bit range
// stop at its ends, so 99999999999 becomes 2147483647.
INSTANTIATE_TEST_SUITE_P(
    CapabilityItem, ValueItemRule,
    ::testing::Values(
        ValueRuleCase{"IndexAttributeKeepsTheText",
                      R"(<Session name="Maximum"><Item name="StorageNum" index="3">7</Item></Session>)", 7,
                      -1},
        ValueRuleCase{
            "ThreeAttributesKeepTheText",
            R"(<Session name="Maximum"><Item name="StorageNum" uitype="x" status="1">7</Item></Session>)", 7,
            -1},
        ValueRuleCase{"FourAttributesReadNoText",
                      R"(<Session name="Maximum">
                           <Item name="StorageNum" uitype="x" status="1" max="2">7</Item>
                         </Session>)",
                      0, -1},
        ValueRuleCase{"RepeatedItemKeepsTheSecond",
                      R"(<Session name="Maximum">
                           <Item name="StorageNum">1</Item>
                           <Item name="StorageNum">2</Item>
                         </Session>)",
                      2, -1},
        ValueRuleCase{"ItemWithoutAttributesIsIgnored",
                      R"(<Session name="Maximum"><Item>5</Item> <Item name="HolidayNum">6</Item></Session>)",
                      0, 6},
        ValueRuleCase{"ItemRightAfterAShortItemWithoutTextIsSkipped",
                      R"(<Session name="Maximum">
                           <Item name="StorageNum" index="1"/><Item name="HolidayNum">4</Item>
                         </Session>)",
                      0, -1},
        ValueRuleCase{"WhiteSpaceBetweenShortItemsKeepsBoth",
                      R"(<Session name="Maximum">
                           <Item name="StorageNum" index="1"/> <Item name="HolidayNum">4</Item>
                         </Session>)",
                      0, 4},
        ValueRuleCase{"TextWithBlanksAndAUnit",
                      R"(<Session name="Maximum"><Item name="StorageNum">  12 disks</Item></Session>)", 12,
                      -1},
        ValueRuleCase{"TextBeyondInt32IsClamped",
                      R"(<Session name="Maximum"><Item name="StorageNum">99999999999</Item>
                         <Item name="HolidayNum">-99999999999</Item></Session>)",
                      INT32_MAX, INT32_MIN},
        ValueRuleCase{"ItemsOfAnotherSessionAreIgnored",
                      R"(<Session name="Other"><Item name="StorageNum">9</Item></Session>
                         <Session name="Maximum"><Item name="HolidayNum">3</Item></Session>)",
                      0, 3},
        ValueRuleCase{"SessionNamesAreCaseSensitive",
                      R"(<Session name="maximum"><Item name="StorageNum">9</Item></Session>)", 0, -1},
        ValueRuleCase{"ItemNamesAreCaseSensitive",
                      R"(<Session name="Maximum"><Item name="storagenum">9</Item></Session>)", 0, -1},
        ValueRuleCase{"ItemsAfterTheSessionEndAreIgnored",
                      R"(<Session name="Maximum"><Item name="StorageNum">1</Item></Session>
                         <Item name="HolidayNum">5</Item>)",
                      1, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// Leading blanks and a sign are accepted and reading stops at the first character that is no
// digit: "  12px" gives 12, "+5" gives 5, and "abc", with no digit at all, gives 0 without failing
// the read.
TEST(CapabilityItem, AttributesConvertAsAtoiDoes) {
    CapabilityFiles files;
    const std::string path = files.document("Camera.xml", R"(<Session name="Configuration">
        <Item name="Bright" uitype="SliderBar" status="abc" max="  12px" min="-3" default="+5"/>
        <Item name="Hue" uitype="SpinBox" status="1"/>
    </Session>)");
    CameraConfigurationCapability record{};
    // Contrast does not occur in the file, so this value must survive the read.
    record.Contrast.max = 42;
    ASSERT_EQ(1, kyvReadCapabilityFromFile(KYVCST_SESSION_CAMERA_CONFIGURATION, &record, path.c_str()));
    EXPECT_STREQ("SliderBar", record.Bright.uitype);
    EXPECT_EQ(0, record.Bright.status);
    EXPECT_EQ(12, record.Bright.max);
    EXPECT_EQ(-3, record.Bright.min);
    EXPECT_EQ(5, record.Bright.defaultValue);
    // Missing attributes give zero; an Item that is not in the file keeps the caller's value.
    EXPECT_STREQ("SpinBox", record.Hue.uitype);
    EXPECT_EQ(1, record.Hue.status);
    EXPECT_EQ(0, record.Hue.max);
    EXPECT_EQ(42, record.Contrast.max);
}

// Covers the two remaining kinds of Item: one that names a list, whose entries are then fetched
// from a ListValue after the Session, and one whose default is a text.
TEST(CapabilityItem, ListItemAndTextItemTakeTheirAttributes) {
    CapabilityFiles files;
    const std::string path = files.document("PTZ.xml", R"(<Session name="PTZSetup-Preset">
        <Item name="DwellTime" uitype="ComboBox" status="1" listvalue="Dwell" default="2"/>
        <Item name="PresetName" uitype="LineEdit" status="1" length="12" default="Gate 1"/>
    </Session>
    <ListValue name="Dwell" number="2" length="512">
        <Item name="Dwell1" index="1">5 s</Item>
        <Item name="Dwell2" index="2">10 s</Item>
    </ListValue>)");
    PtzPresetCapability record{};
    EntryTables tables(KYVCST_PTZ_LIST_SLOTS);
    // The entries live in a table supplied by the caller, so this has to come before the read.
    tables.link(record.DwellTime.listValue);
    ASSERT_EQ(1, kyvReadCapabilityFromFile(KYVCST_SESSION_PTZ_ANALOG_PRESET, &record, path.c_str()));
    EXPECT_STREQ("ComboBox", record.DwellTime.uitype);
    EXPECT_STREQ("Dwell", record.DwellTime.listName);
    // The default of a list Item is stored as the number in the file, with no shift to a position
    // counted from zero.
    EXPECT_EQ(2, record.DwellTime.defaultIndex);
    EXPECT_EQ(2, record.DwellTime.listValue.count);
    EXPECT_EQ(512, record.DwellTime.listValue.length);
    // List indexes count from 1 and the table from 0, so the Item with index 1 lands in entry 0.
    EXPECT_EQ("5 s", captest::entry(record.DwellTime.listValue, 0));
    EXPECT_EQ("10 s", captest::entry(record.DwellTime.listValue, 1));
    EXPECT_STREQ("LineEdit", record.PresetName.uitype);
    EXPECT_EQ(12, record.PresetName.length);
    // For a text Item the default is kept as text with its blank, not converted to a number, and
    // length is taken from its own attribute.
    EXPECT_STREQ("Gate 1", record.PresetName.defaultText);
}

// A Language list of 110002 as the caller prepared it before the read.
class CapabilityLanguageList : public ::testing::Test {
protected:
    // Marks the first three slots so that a slot the reader skips can be told from one it clears.
    // The link must come first, since entries is null until then.
    CapabilityLanguageList() {
        tables_.link(record_.Language.listValue);
        for (int slot = 0; slot < 3; ++slot) {
            std::strcpy(record_.Language.listValue.entries[slot], "caller");
        }
    }

    // Reads into the record as the test left it, so count and length values set beforehand are
    // still there to be compared afterwards.
    void read(const std::string& body) {
        const std::string path = files_.document("System.xml", body);
        ASSERT_EQ(1, kyvReadCapabilityFromFile(KYVCST_SESSION_SYSTEM_BASIC, &record_, path.c_str()));
    }

    const CapabilityListValue& list() const { return record_.Language.listValue; }

    CapabilityFiles files_;
    SystemBasicCapability record_{};
    EntryTables tables_{KYVCST_LIST_SLOTS};
};

// A list is looked for only outside the Session that names it. The Item itself is still read, so
// listName is set while count, length and entries keep what the caller had.
TEST_F(CapabilityLanguageList, InsideItsSessionIsNotFound) {
    // 9 and 8 differ from the 2 and 512 in the file and also from 0, so both a fill and a reset
    // would be noticed.
    record_.Language.listValue.count = 9;
    record_.Language.listValue.length = 8;
    read(R"(<Session name="SystemBasic">
        <Item name="Language" uitype="ComboBox" status="1" listvalue="Languages" default="0"/>
        <ListValue name="Languages" number="2" length="512">
            <Item name="Language1" index="1">English</Item>
            <Item name="Language2" index="2">Deutsch</Item>
        </ListValue>
    </Session>)");
    EXPECT_STREQ("Languages", record_.Language.listName);
    EXPECT_EQ(9, list().count);
    EXPECT_EQ(8, list().length);
    EXPECT_EQ("caller", captest::entry(list(), 0));
}

// The list announces three entries but has Items for indexes 1, 2 and 5. Index 5 lies beyond the
// announced number and is dropped, and nothing fills the slot of index 3.
TEST_F(CapabilityLanguageList, MissingIndexesLeaveTheirSlots) {
    read(R"(<Session name="SystemBasic">
        <Item name="Language" uitype="ComboBox" status="1" listvalue="Languages" default="0"/>
    </Session>
    <ListValue name="Languages" number="3" length="512">
        <Item name="Language1" index="1">English</Item>
        <Item name="Language2" index="2">Deutsch</Item>
        <Item name="Language5" index="5">Italiano</Item>
    </ListValue>)");
    // The count says 3 although only two slots were written, so a caller going through the list
    // can meet a slot that still has its old content.
    EXPECT_EQ(3, list().count);
    EXPECT_EQ("English", captest::entry(list(), 0));
    EXPECT_EQ("Deutsch", captest::entry(list(), 1));
    // The slot is neither cleared nor given Italiano: later entries do not move up to close a gap.
    EXPECT_EQ("caller", captest::entry(list(), 2));
    EXPECT_TRUE(tables_.guardsIntact());
}

// The Items are out of order, with one index below and one above the valid range 1 to 3. Each goes
// to slot index - 1, so Deutsch reaches slot 1 although it comes first.
TEST_F(CapabilityLanguageList, EntriesAreTakenByIndexNotByOrder) {
    read(R"(<Session name="SystemBasic">
        <Item name="Language" uitype="ComboBox" status="1" listvalue="Languages" default="0"/>
    </Session>
    <ListValue name="Languages" number="3" length="512">
        <Item name="Language2" index="2">Deutsch</Item>
        <Item name="Language0" index="0">nobody</Item>
        <Item name="Language1" index="1">English</Item>
        <Item name="Language3" index="3">Français</Item>
        <Item name="Language4" index="4">after the end</Item>
    </ListValue>)");
    // Index 0 would mean the slot before the table; its text, nobody, is dropped and does not end
    // up in slot 0 either.
    EXPECT_EQ("English", captest::entry(list(), 0));
    EXPECT_EQ("Deutsch", captest::entry(list(), 1));
    EXPECT_EQ("Français", captest::entry(list(), 2));
    // This slot was not marked by the fixture. Index 4 exceeds the announced number 3, so its text
    // is not stored even though the table has room for it.
    EXPECT_EQ("", captest::entry(list(), 3));
}

} // namespace
