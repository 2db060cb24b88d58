// Texts, lists and tables that are larger than their fields: nothing is written past a field or a table.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "CapabilityTestFiles.h"

namespace {

using captest::CapabilityFiles;
using captest::entry;
using captest::EntryTables;

// Builds a ListValue block whose texts can be computed from the slot: list "Speeds" has the entry
// "Speeds 4" at index 4, which belongs in slot 3. The announced number is separate from the count
// of entries written.
std::string listValue(const std::string& name, int number, int entries) {
    std::string text =
        "<ListValue name=\"" + name + "\" number=\"" + std::to_string(number) + "\" length=\"512\">\n";
    for (int index = 1; index <= entries; ++index) {
        const std::string i = std::to_string(index);
        text += "  <Item name=\"" + name + i + "\" index=\"" + i + "\">" + name + " " + i + "</Item>\n";
    }
    return text + "</ListValue>\n";
}

// The list is named only by its text, so it may stand anywhere in the document, as here after the
// Session.
std::string listItem(const std::string& item, const std::string& list) {
    return "<Item name=\"" + item + "\" uitype=\"ComboBox\" status=\"1\" listvalue=\"" + list +
           "\" default=\"0\"/>\n";
}

// 300 presets into the client's 256-slot table: the table is filled, the entries beyond it are dropped, the
// count says what the table holds, and the read still ends at index 300, so the next list is found.
TEST(CapabilityBounds, PresetListLongerThanThePtzTable) {
    CapabilityFiles files;
    const std::string path =
        files.document("PTZ.xml", "<Session name=\"PTZControl\">\n" + listItem("MovePreset", "Presets") +
                                      listItem("PTZSpeed", "Speeds") + "</Session>\n" +
                                      listValue("Presets", 300, 300) + listValue("Speeds", 4, 4));
    PtzControlCapability record{};
    // Both lists belong to a PTZ record, so one slot count fits both tables.
    EntryTables tables(KYVCST_PTZ_LIST_SLOTS);
    tables.link(record.MovePreset.listValue);
    tables.link(record.PTZSpeed.listValue);
    ASSERT_EQ(1, kyvReadCapabilityFromFile(KYVCST_SESSION_PTZ_CONTROL, &record, path.c_str()));
    EXPECT_EQ(KYVCST_PTZ_LIST_SLOTS, record.MovePreset.listValue.count);
    EXPECT_EQ("Presets 1", entry(record.MovePreset.listValue, 0));
    // Slot 255 is the last of the 256 and takes the entry with index 256; entries 257 to 300 have
    // no place.
    EXPECT_EQ("Presets 256", entry(record.MovePreset.listValue, 255));
    EXPECT_TRUE(tables.guardsIntact());
    EXPECT_EQ(4, record.PTZSpeed.listValue.count);
    EXPECT_EQ("Speeds 4", entry(record.PTZSpeed.listValue, 3));
}

// Describes one list of one record type: the id to read, the Session and Item that lead to the
// list, where the list item lies within the record, and how many entries its table must take.
struct CapacityCase {
    const char* name;
    int typeId;
    const char* session;
    const char* item;
    size_t itemOffset;
    int32_t slots;
};

// Names the case in GoogleTest's messages in place of a dump of its bytes.
void PrintTo(const CapacityCase& capacity, std::ostream* out) {
    *out << capacity.name;
}

class ListCapacity : public ::testing::TestWithParam<CapacityCase> {};

// A list of 300 entries, read through the id into a table of the id's capacity.
TEST_P(ListCapacity, FillsTheTableAndNoMore) {
    const CapacityCase& capacity = GetParam();
    CapabilityFiles files;
    const std::string path = files.document("file.xml", std::string("<Session name=\"") + capacity.session +
                                                            "\">\n" + listItem(capacity.item, "Long") +
                                                            "</Session>\n" + listValue("Long", 300, 300));
    // Takes the place of whichever record type the id reads into, so it must be at least as large
    // as the largest of them and aligned for any. It starts zeroed like the typed records of the
    // other tests.
    alignas(std::max_align_t) unsigned char record[4096] = {};
    // The offset is counted from the start of the record, which lets one test body reach the list
    // item of every type in the table of cases.
    auto& item = *reinterpret_cast<CapabilityListItem*>(record + capacity.itemOffset);
    EntryTables tables(capacity.slots);
    tables.link(item.listValue);
    ASSERT_EQ(1, kyvReadCapabilityFromFile(capacity.typeId, record, path.c_str()));
    EXPECT_EQ(capacity.slots, item.listValue.count);
    // The last slot must hold the entry whose index equals the capacity: with 256 slots, slot 255
    // holds "Long 256". This shows that the table was filled from the front without a gap at the
    // end.
    EXPECT_EQ("Long " + std::to_string(capacity.slots), entry(item.listValue, capacity.slots - 1));
    EXPECT_TRUE(tables.guardsIntact());
}

// The list of 300 only overflows a table with fewer slots, so a capacity raised that far needs a
// longer list in the test. For an item inside a nested record the two offsets are added: that of
// preset in the analog setup plus that of DwellTime in the preset. The same Session is also read
// through the id of the preset alone, where the second offset is enough.
INSTANTIATE_TEST_SUITE_P(
    CapabilityBounds, ListCapacity,
    ::testing::Values(
        CapacityCase{"SystemBasicLanguage", KYVCST_SESSION_SYSTEM_BASIC, "SystemBasic", "Language",
                     offsetof(SystemBasicCapability, Language), KYVCST_LIST_SLOTS},
        CapacityCase{"SystemAdvancePlaybackMode", KYVCST_SESSION_SYSTEM_ADVANCE, "SystemAdvance",
                     "PlaybackMode", offsetof(SystemAdvanceCapability, PlaybackMode), KYVCST_LIST_SLOTS},
        CapacityCase{"DdnsServerName", KYVCST_SESSION_DDNS_SERVER_LIST, "DDNS_Server", "DDNS_Server_Name",
                     offsetof(DdnsServerListCapability, DDNS_Server_Name), KYVCST_LIST_SLOTS},
        CapacityCase{"HardwarePosProtocol", KYVCST_SESSION_HARDWARE_DEVICE, "HardwareDevice", "POSProtocol",
                     offsetof(HardwareDeviceCapability, POSProtocol), KYVCST_LIST_SLOTS},
        CapacityCase{"AlarmEmailVideoSize", KYVCST_SESSION_ALARM_ACTION, "Action", "EmailVideoSize",
                     offsetof(AlarmActionCapability, EmailVideoSize), KYVCST_LIST_SLOTS},
        CapacityCase{"PtzSpeed", KYVCST_SESSION_PTZ_CONTROL, "PTZControl", "PTZSpeed",
                     offsetof(PtzControlCapability, PTZSpeed), KYVCST_PTZ_LIST_SLOTS},
        CapacityCase{"AnalogConnectionProtocol", KYVCST_SESSION_PTZ_ANALOG_CONNECTION,
                     "PTZSetup-AnalogConnection", "Protocol",
                     offsetof(PtzAnalogConnectionCapability, Protocol), KYVCST_PTZ_LIST_SLOTS},
        CapacityCase{"AnalogSetupGroupDwellTime", KYVCST_SESSION_PTZ_ANALOG_SETUP, "PTZSetup-Preset",
                     "DwellTime",
                     offsetof(PtzAnalogSetupCapability, preset) + offsetof(PtzPresetCapability, DwellTime),
                     KYVCST_PTZ_LIST_SLOTS},
        CapacityCase{"IpCamPresetDwellTime", KYVCST_SESSION_PTZ_IPCAM_PRESET, "PTZSetup-Preset", "DwellTime",
                     offsetof(PtzPresetCapability, DwellTime), KYVCST_PTZ_LIST_SLOTS}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CapabilityBounds, LongTextsAreCutToTheirFields) {
    CapabilityFiles files;
    // Each text is longer than its field: 40 characters against 31, 200 against 127 and 300
    // against 255, the last byte of a field being kept for the terminator.
    const std::string longDefault(40, 'd');
    const std::string longUitype(40, 'u');
    const std::string longListName(200, 'n');
    const std::string longEntry(300, 'e');
    // The list is stored under the first 127 characters of its name, while the Item asks for all
    // 200. The entry is found only if the lookup uses the name as it was cut for the record.
    const std::string path = files.document("System.xml", R"(<Session name="DDNS_Server_1">
        <Item name="DomainName" uitype=")" + longUitype + R"(" status="1" length="40" default=")" +
                                                              longDefault + R"("/>
    </Session>
    <Session name="DDNS_Server">
        <Item name="DDNS_Server_Name" uitype="ComboBox" status="1" listvalue=")" +
                                                              longListName + R"(" default="0"/>
    </Session>
    <ListValue name=")" + longListName.substr(0, 127) + R"(" number="1" length="512">
        <Item name="Server1" index="1">)" + longEntry + R"(</Item>
    </ListValue>)");

    DdnsServerCapability server{};
    ASSERT_EQ(1, kyvReadCapabilityFromFile(KYVCST_SESSION_DDNS_SERVER, &server, path.c_str()));
    EXPECT_EQ(longDefault.substr(0, 31), server.DomainName.defaultText);
    EXPECT_EQ(longUitype.substr(0, 31), server.DomainName.uitype);
    // The length is a number from the file and is not lowered to what the text field can hold.
    EXPECT_EQ(40, server.DomainName.length);

    DdnsServerListCapability list{};
    EntryTables tables(KYVCST_LIST_SLOTS);
    tables.link(list.DDNS_Server_Name.listValue);
    ASSERT_EQ(1, kyvReadCapabilityFromFile(KYVCST_SESSION_DDNS_SERVER_LIST, &list, path.c_str()));
    EXPECT_EQ(longListName.substr(0, 127), list.DDNS_Server_Name.listName);
    EXPECT_EQ(longEntry.substr(0, 255), entry(list.DDNS_Server_Name.listValue, 0));
    EXPECT_TRUE(tables.guardsIntact());
}

// A cut never splits a UTF-8 character: a two-byte character that would end on byte 32 is left out whole.
TEST(CapabilityBounds, CutKeepsUtf8CharactersWhole) {
    CapabilityFiles files;
    // In UTF-8 the "é" takes two bytes. After 30 letters it would end on byte 32, where the
    // terminator has to go, so only the 30 letters remain; after 29 letters it ends on byte 31 and
    // stays.
    const std::string head(30, 'a');
    const std::string path = files.document("System.xml", R"(<Session name="DDNS_Server_1">
        <Item name="UserID" uitype="LineEdit" status="1" length="40" default=")" +
                                                              head + "é" + R"("/>
        <Item name="Password" uitype="LineEdit" status="1" length="40" default=")" +
                                                              head.substr(1) + "é" + R"("/>
    </Session>)");
    DdnsServerCapability server{};
    ASSERT_EQ(1, kyvReadCapabilityFromFile(KYVCST_SESSION_DDNS_SERVER, &server, path.c_str()));
    EXPECT_EQ(head, server.UserID.defaultText);
    // The counterpart of the cut: a text that fills the field exactly must keep its last
    // character.
    EXPECT_EQ(head.substr(1) + "é", server.Password.defaultText);
}

} // namespace
