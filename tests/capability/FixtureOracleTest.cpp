// The hand-written recorder files read by the library and by xmllint: every value the library writes equals
// what xmllint's XPath gives for the same Item or list entry.
#include <gtest/gtest.h>

#include "CapabilityTestFiles.h"
#include "XmlOracle.h"

namespace {

using captest::EntryTables;
using captest::fixture;
using captest::XmlOracle;

// The pattern of this suite: read a zeroed record through the export, then let xmllint evaluate
// the same Items in the same file. No expected values stand here, so the fixture file can change
// without touching the test.
TEST(CapabilityFixtureOracle, SystemMaximum) {
    const std::string path = fixture("System.xml");
    // Zeroed first, so a field that the library misses stays 0 and differs from xmllint's value,
    // unless the file itself says 0.
    SystemMaximumCapability record{};
    // A result of 1 is also what a missing file or an unknown type ID gives. It only rules out a
    // refused call; the comparisons below show that something was read.
    ASSERT_EQ(1, kyvReadCapabilityFromFile(KYVCST_SESSION_SYSTEM_MAXIMUM, &record, path.c_str()));
    const XmlOracle oracle(path);
    oracle.expectValue("Maximum", "StorageNum", record.StorageNum);
    oracle.expectValue("Maximum", "HolidayNum", record.HolidayNum);
    oracle.expectValue("Maximum", "POSNum", record.POSNum);
    oracle.expectValue("Maximum", "SensorNum", record.SensorNum);
    oracle.expectValue("Maximum", "RelayNum", record.RelayNum);
    oracle.expectValue("Maximum", "DDNSNum", record.DDNSNum);
    oracle.expectValue("Maximum", "IPCamSensorNum", record.IPCamSensorNum);
    oracle.expectValue("Maximum", "IPCamRelayNum", record.IPCamRelayNum);
    oracle.expectValue("Maximum", "PresetGroupNum", record.PresetGroupNum);
}

// Covers a record made of lists only. expectList gets the whole item and not just its listValue.
TEST(CapabilityFixtureOracle, SystemBasicWithItsThreeLists) {
    const std::string path = fixture("System.xml");
    SystemBasicCapability record{};
    // The number of slots has to suit the record: the PTZ tests further down use a constant of
    // their own for it.
    EntryTables tables(KYVCST_LIST_SLOTS);
    // All three lists are linked ahead of the read, as the read is what fills them.
    tables.link(record.Language.listValue);
    tables.link(record.TimeZone.listValue);
    tables.link(record.TimeSyncAt.listValue);
    ASSERT_EQ(1, kyvReadCapabilityFromFile(KYVCST_SESSION_SYSTEM_BASIC, &record, path.c_str()));
    const XmlOracle oracle(path);
    oracle.expectList("SystemBasic", "Language", record.Language);
    oracle.expectList("SystemBasic", "TimeZone", record.TimeZone);
    oracle.expectList("SystemBasic", "TimeSyncAt", record.TimeSyncAt);
    // Asked for last, when the read is done and each list has been compared.
    EXPECT_TRUE(tables.guardsIntact());
}

// Mixes the two kinds of item: lists, which have to be linked first, and number items, which lie
// complete in the record and need no preparation.
TEST(CapabilityFixtureOracle, SystemAdvance) {
    const std::string path = fixture("System.xml");
    SystemAdvanceCapability record{};
    EntryTables tables(KYVCST_LIST_SLOTS);
    tables.link(record.PlaybackMode.listValue);
    tables.link(record.DateFormat.listValue);
    ASSERT_EQ(1, kyvReadCapabilityFromFile(KYVCST_SESSION_SYSTEM_ADVANCE, &record, path.c_str()));
    const XmlOracle oracle(path);
    oracle.expectList("SystemAdvance", "PlaybackMode", record.PlaybackMode);
    oracle.expectList("SystemAdvance", "DateFormat", record.DateFormat);
    oracle.expectNumber("SystemAdvance", "AutoScanPeriod", record.AutoScanPeriod);
    oracle.expectNumber("SystemAdvance", "POSDisplayTime", record.POSDisplayTime);
}

// Two records from one file: the list of servers, then one server picked by its index. The oracle
// depends only on the file, so both share it.
TEST(CapabilityFixtureOracle, DdnsServerListAndTheFifthServer) {
    const std::string path = fixture("System.xml");
    const XmlOracle oracle(path);

    DdnsServerListCapability list{};
    EntryTables tables(KYVCST_LIST_SLOTS);
    tables.link(list.DDNS_Server_Name.listValue);
    ASSERT_EQ(1, kyvReadCapabilityFromFile(KYVCST_SESSION_DDNS_SERVER_LIST, &list, path.c_str()));
    oracle.expectNumber("DDNS_Server", "EnableDDNS", list.EnableDDNS);
    oracle.expectList("DDNS_Server", "DDNS_Server_Name", list.DDNS_Server_Name);

    DdnsServerCapability server{};
    // An input to the read, counted from 0, while the Sessions count from 1: index 4 leads to
    // DDNS_Server_5. It must be set before the call, or the zeroed record would ask for index 0.
    server.serverIndex = 4;
    ASSERT_EQ(1, kyvReadCapabilityFromFile(KYVCST_SESSION_DDNS_SERVER, &server, path.c_str()));
    // The read must hand the caller's index back unchanged, so that a record can be used again for
    // the same server.
    EXPECT_EQ(4, server.serverIndex);
    oracle.expectText("DDNS_Server_5", "DomainName", server.DomainName);
    oracle.expectText("DDNS_Server_5", "UserID", server.UserID);
    oracle.expectText("DDNS_Server_5", "Password", server.Password);
    oracle.expectNumber("DDNS_Server_5", "ServerPort", server.ServerPort);
}

TEST(CapabilityFixtureOracle, HardwareDevice) {
    const std::string path = fixture("System.xml");
    HardwareDeviceCapability record{};
    EntryTables tables(KYVCST_LIST_SLOTS);
    // The loop runs over pointers, so the items inside the record are linked. A loop over values
    // would link copies that the read never sees.
    for (CapabilityListItem* item :
         {&record.POSProtocol, &record.POSLocal, &record.POSBaudRate, &record.POSRemote}) {
        tables.link(item->listValue);
    }
    ASSERT_EQ(1, kyvReadCapabilityFromFile(KYVCST_SESSION_HARDWARE_DEVICE, &record, path.c_str()));
    const XmlOracle oracle(path);
    oracle.expectList("HardwareDevice", "POSProtocol", record.POSProtocol);
    oracle.expectList("HardwareDevice", "POSLocal", record.POSLocal);
    oracle.expectList("HardwareDevice", "POSBaudRate", record.POSBaudRate);
    oracle.expectList("HardwareDevice", "POSRemote", record.POSRemote);
}

// Three type IDs on the alarm file, each with its own record and Session.
TEST(CapabilityFixtureOracle, AlarmMaximumConditionAndAction) {
    const std::string path = fixture("Alarm.xml");
    const XmlOracle oracle(path);

    AlarmMaximumCapability maximum{};
    ASSERT_EQ(1, kyvReadCapabilityFromFile(KYVCST_SESSION_ALARM_MAXIMUM, &maximum, path.c_str()));
    // The system file has a Session called Maximum as well. The file and the type ID together
    // decide which fields are meant, so this oracle must be the one for Alarm.xml.
    oracle.expectValue("Maximum", "AlarmNum", maximum.AlarmNum);
    oracle.expectValue("Maximum", "SensorNum", maximum.SensorNum);
    oracle.expectValue("Maximum", "RelayNum", maximum.RelayNum);
    oracle.expectValue("Maximum", "NodeNum", maximum.NodeNum);

    // Has one number item and no list, so it is read before any tables exist.
    AlarmConditionCapability condition{};
    ASSERT_EQ(1, kyvReadCapabilityFromFile(KYVCST_SESSION_ALARM_CONDITION, &condition, path.c_str()));
    oracle.expectNumber("Condition", "SensorTriggerDuration", condition.SensorTriggerDuration);

    AlarmActionCapability action{};
    // Made only now, as the action record is the first one here that holds lists.
    EntryTables tables(KYVCST_LIST_SLOTS);
    tables.link(action.EmailVideoSize.listValue);
    tables.link(action.FtpVideoClipBeforeAlarm.listValue);
    tables.link(action.FtpVideoClipAfterAlarm.listValue);
    ASSERT_EQ(1, kyvReadCapabilityFromFile(KYVCST_SESSION_ALARM_ACTION, &action, path.c_str()));
    oracle.expectNumber("Action", "ResetTime", action.ResetTime);
    oracle.expectNumber("Action", "RelayRetrieveTime", action.RelayRetrieveTime);
    oracle.expectNumber("Action", "EnlargeCameraRetrieveTime", action.EnlargeCameraRetrieveTime);
    oracle.expectNumber("Action", "SpotRestoreTime", action.SpotRestoreTime);
    oracle.expectNumber("Action", "EmailNoticeInterval", action.EmailNoticeInterval);
    oracle.expectNumber("Action", "SnapshotInterval", action.SnapshotInterval);
    oracle.expectNumber("Action", "SnapshotNumPicture", action.SnapshotNumPicture);
    oracle.expectList("Action", "EmailVideoSize", action.EmailVideoSize);
    oracle.expectList("Action", "FtpVideoClipBeforeAlarm", action.FtpVideoClipBeforeAlarm);
    oracle.expectList("Action", "FtpVideoClipAfterAlarm", action.FtpVideoClipAfterAlarm);
}

TEST(CapabilityFixtureOracle, PtzControl) {
    const std::string path = fixture("PTZ.xml");
    PtzControlCapability record{};
    // The PTZ records take their own slot constant. With the general one the tables would not be
    // sized for the lists this read fills.
    EntryTables tables(KYVCST_PTZ_LIST_SLOTS);
    tables.link(record.MovePreset.listValue);
    tables.link(record.PTZSpeed.listValue);
    tables.link(record.AutoPanGroup.listValue);
    ASSERT_EQ(1, kyvReadCapabilityFromFile(KYVCST_SESSION_PTZ_CONTROL, &record, path.c_str()));
    const XmlOracle oracle(path);
    // Pairs each Item name with the address of its field. A name next to the wrong field would
    // compare two different Items, so the two columns have to be changed together.
    const std::pair<const char*, const CapabilityNumberItem*> numbers[] = {
        {"MoveUpperLeft", &record.MoveUpperLeft},
        {"MoveLowerLeft", &record.MoveLowerLeft},
        {"MoveUpperRight", &record.MoveUpperRight},
        {"MoveLowerRight", &record.MoveLowerRight},
        {"MoveUp", &record.MoveUp},
        {"MoveDown", &record.MoveDown},
        {"MoveLeft", &record.MoveLeft},
        {"MoveRight", &record.MoveRight},
        {"FocusIn", &record.FocusIn},
        {"FocusOut", &record.FocusOut},
        {"ZoomIn", &record.ZoomIn},
        {"ZoomOut", &record.ZoomOut},
    };
    // Goes through the twelve pairs; `item` is a pointer into the record and is dereferenced for
    // the comparison.
    for (const auto& [name, item] : numbers) {
        oracle.expectNumber("PTZControl", name, *item);
    }
    // The one fixed value in this test. The other checks only hold the library and xmllint to each
    // other; this one also ties the query to the file, since string() of an Item that is not found
    // would give an empty text.
    EXPECT_EQ(oracle.evaluate(R"(string(//Session[@name="PTZControl"]/Item[@name="ZoomIn"]/@max))"), "16");
    oracle.expectList("PTZControl", "MovePreset", record.MovePreset);
    oracle.expectList("PTZControl", "PTZSpeed", record.PTZSpeed);
    oracle.expectList("PTZControl", "AutoPanGroup", record.AutoPanGroup);
}

// Both setup groups on one file: each member finds its Session forward from the one before.
TEST(CapabilityFixtureOracle, PtzSetupGroups) {
    // One file holds the Sessions of both groups: General, Preset and AutoPan are used by each,
    // and only the connection Session differs between analog and IP camera.
    const std::string path = fixture("PTZ.xml");
    const XmlOracle oracle(path);

    PtzAnalogSetupCapability analog{};
    // Used for the lists of both groups, so it has to outlive the second read.
    EntryTables tables(KYVCST_PTZ_LIST_SLOTS);
    // Four lists of the connection part and one of the preset part; the parts are nested structs,
    // and the address leads straight to the field.
    for (CapabilityListItem* item :
         {&analog.connection.ComPort, &analog.connection.PtzID, &analog.connection.BaudRate,
          &analog.connection.Protocol, &analog.preset.DwellTime}) {
        tables.link(item->listValue);
    }
    // One call fills all four parts, each from a Session of its own.
    ASSERT_EQ(1, kyvReadCapabilityFromFile(KYVCST_SESSION_PTZ_ANALOG_SETUP, &analog, path.c_str()));
    oracle.expectNumber("PTZSetup-General", "EnablePTZ", analog.general.EnablePTZ);
    oracle.expectList("PTZSetup-AnalogConnection", "ComPort", analog.connection.ComPort);
    oracle.expectList("PTZSetup-AnalogConnection", "PtzID", analog.connection.PtzID);
    oracle.expectList("PTZSetup-AnalogConnection", "BaudRate", analog.connection.BaudRate);
    oracle.expectList("PTZSetup-AnalogConnection", "Protocol", analog.connection.Protocol);
    oracle.expectNumber("PTZSetup-Preset", "EnableShowPresetName", analog.preset.EnableShowPresetName);
    oracle.expectList("PTZSetup-Preset", "DwellTime", analog.preset.DwellTime);
    oracle.expectText("PTZSetup-Preset", "PresetName", analog.preset.PresetName);
    oracle.expectNumber("PTZSetup-AutoPan", "EnableAutoPan", analog.autoPan.EnableAutoPan);
    oracle.expectNumber("PTZSetup-AutoPan", "AutoPanTime", analog.autoPan.AutoPanTime);

    // A fresh record for the second group. It is compared with the same General, Preset and
    // AutoPan Sessions as the first, which shows that both type IDs find them.
    PtzIpCamSetupCapability ipCam{};
    // The sixth list linked to the same tables; the five of the analog record stay linked beside
    // it.
    tables.link(ipCam.preset.DwellTime.listValue);
    ASSERT_EQ(1, kyvReadCapabilityFromFile(KYVCST_SESSION_PTZ_IPCAM_SETUP, &ipCam, path.c_str()));
    oracle.expectNumber("PTZSetup-General", "EnablePTZ", ipCam.general.EnablePTZ);
    oracle.expectText("PTZSetup-IPCamConnection", "IPAddress", ipCam.connection.IPAddress);
    oracle.expectNumber("PTZSetup-IPCamConnection", "Port", ipCam.connection.Port);
    oracle.expectNumber("PTZSetup-IPCamConnection", "EnableAuthorization",
                        ipCam.connection.EnableAuthorization);
    oracle.expectText("PTZSetup-IPCamConnection", "UserID", ipCam.connection.UserID);
    oracle.expectText("PTZSetup-IPCamConnection", "Password", ipCam.connection.Password);
    oracle.expectList("PTZSetup-Preset", "DwellTime", ipCam.preset.DwellTime);
    oracle.expectNumber("PTZSetup-AutoPan", "AutoPanTime", ipCam.autoPan.AutoPanTime);
    // Stands after the second read, so that it covers the lists of both records.
    EXPECT_TRUE(tables.guardsIntact());
}

} // namespace
