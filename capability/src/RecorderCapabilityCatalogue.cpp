// The record tables of the recorder, alarm, user and PTZ capability ids.
#include <array>

#include "CapabilityCatalogue.h"

namespace Quor {

namespace {

// Short form for the tables below, undefined after the last one so that the name does not leak
// into later code.
#define FIELD(Record, Field) CAPABILITY_FIELD(Record, Field)

// SensorNum and RelayNum also occur in kAlarmMaximum, but there they belong to another record
// type; the two tables are independent.
constexpr CapabilityField kSystemMaximum[] = {
    FIELD(SystemMaximumCapability, StorageNum),     FIELD(SystemMaximumCapability, HolidayNum),
    FIELD(SystemMaximumCapability, POSNum),         FIELD(SystemMaximumCapability, SensorNum),
    FIELD(SystemMaximumCapability, RelayNum),       FIELD(SystemMaximumCapability, DDNSNum),
    FIELD(SystemMaximumCapability, IPCamSensorNum), FIELD(SystemMaximumCapability, IPCamRelayNum),
    FIELD(SystemMaximumCapability, PresetGroupNum),
};

constexpr CapabilityField kSystemBasic[] = {
    FIELD(SystemBasicCapability, Language),
    FIELD(SystemBasicCapability, TimeZone),
    FIELD(SystemBasicCapability, TimeSyncAt),
};

constexpr CapabilityField kSystemAdvance[] = {
    FIELD(SystemAdvanceCapability, PlaybackMode),
    FIELD(SystemAdvanceCapability, DateFormat),
    FIELD(SystemAdvanceCapability, AutoScanPeriod),
    FIELD(SystemAdvanceCapability, POSDisplayTime),
};

// These are the fields of the "DDNS_Server" Session; the details of one server are in the numbered
// Sessions that kDdnsServer reads.
constexpr CapabilityField kDdnsServerList[] = {
    FIELD(DdnsServerListCapability, EnableDDNS),
    FIELD(DdnsServerListCapability, DDNS_Server_Name),
};

// serverIndex has no row because it is input: ddnsServerSession reads it to choose the Session.
constexpr CapabilityField kDdnsServer[] = {
    FIELD(DdnsServerCapability, DomainName),
    FIELD(DdnsServerCapability, UserID),
    FIELD(DdnsServerCapability, Password),
    FIELD(DdnsServerCapability, ServerPort),
};

constexpr CapabilityField kHardwareDevice[] = {
    FIELD(HardwareDeviceCapability, POSProtocol),
    FIELD(HardwareDeviceCapability, POSLocal),
    FIELD(HardwareDeviceCapability, POSBaudRate),
    FIELD(HardwareDeviceCapability, POSRemote),
};

constexpr CapabilityField kCameraMaximum[] = {
    FIELD(CameraMaximumCapability, CameraNum),
    FIELD(CameraMaximumCapability, DspNum),
};

constexpr CapabilityField kCameraConfiguration[] = {
    FIELD(CameraConfigurationCapability, Bright),
    FIELD(CameraConfigurationCapability, Contrast),
    FIELD(CameraConfigurationCapability, Hue),
    FIELD(CameraConfigurationCapability, Saturation),
    FIELD(CameraConfigurationCapability, Sharpness),
    FIELD(CameraConfigurationCapability, Quality),
    FIELD(CameraConfigurationCapability, MotionSensitivity),
};

// The macro takes the member's identifier itself, so StartRecordPiror must match the spelling in
// RecordScheduleCapability letter by letter.
constexpr CapabilityField kRecordSchedule[] = {
    FIELD(RecordScheduleCapability, StartRecordPiror),
    FIELD(RecordScheduleCapability, StopRecordAfter),
};

constexpr CapabilityField kAlarmMaximum[] = {
    FIELD(AlarmMaximumCapability, AlarmNum),
    FIELD(AlarmMaximumCapability, SensorNum),
    FIELD(AlarmMaximumCapability, RelayNum),
    FIELD(AlarmMaximumCapability, NodeNum),
};

constexpr CapabilityField kAlarmCondition[] = {
    FIELD(AlarmConditionCapability, SensorTriggerDuration),
};

constexpr CapabilityField kAlarmAction[] = {
    FIELD(AlarmActionCapability, ResetTime),
    FIELD(AlarmActionCapability, RelayRetrieveTime),
    FIELD(AlarmActionCapability, EnlargeCameraRetrieveTime),
    FIELD(AlarmActionCapability, SpotRestoreTime),
    FIELD(AlarmActionCapability, EmailNoticeInterval),
    FIELD(AlarmActionCapability, SnapshotInterval),
    FIELD(AlarmActionCapability, SnapshotNumPicture),
    FIELD(AlarmActionCapability, EmailVideoSize),
    FIELD(AlarmActionCapability, FtpVideoClipBeforeAlarm),
    FIELD(AlarmActionCapability, FtpVideoClipAfterAlarm),
};

constexpr CapabilityField kUserMaximum[] = {
    FIELD(UserMaximumCapability, UserNum),
};

constexpr CapabilityField kPtzControl[] = {
    FIELD(PtzControlCapability, MoveUpperLeft),  FIELD(PtzControlCapability, MoveLowerLeft),
    FIELD(PtzControlCapability, MoveUpperRight), FIELD(PtzControlCapability, MoveLowerRight),
    FIELD(PtzControlCapability, MoveUp),         FIELD(PtzControlCapability, MoveDown),
    FIELD(PtzControlCapability, MoveLeft),       FIELD(PtzControlCapability, MoveRight),
    FIELD(PtzControlCapability, FocusIn),        FIELD(PtzControlCapability, FocusOut),
    FIELD(PtzControlCapability, ZoomIn),         FIELD(PtzControlCapability, ZoomOut),
    FIELD(PtzControlCapability, MovePreset),     FIELD(PtzControlCapability, PTZSpeed),
    FIELD(PtzControlCapability, AutoPanGroup),
};

// Part of both the analog and the IP-camera PTZ setup, like kPtzPreset and kPtzAutoPan; a row
// changed in one of these tables affects both setups.
constexpr CapabilityField kPtzGeneral[] = {
    FIELD(PtzGeneralCapability, EnablePTZ),
};

// The connection part of the analog setup. Together with kPtzIpCamConnection it is where the two
// PTZ setups differ: a serial port, id, baud rate and protocol here, an address, port and login
// there.
constexpr CapabilityField kPtzAnalogConnection[] = {
    FIELD(PtzAnalogConnectionCapability, ComPort),
    FIELD(PtzAnalogConnectionCapability, PtzID),
    FIELD(PtzAnalogConnectionCapability, BaudRate),
    FIELD(PtzAnalogConnectionCapability, Protocol),
};

constexpr CapabilityField kPtzIpCamConnection[] = {
    FIELD(PtzIpCamConnectionCapability, IPAddress),
    FIELD(PtzIpCamConnectionCapability, Port),
    FIELD(PtzIpCamConnectionCapability, EnableAuthorization),
    FIELD(PtzIpCamConnectionCapability, UserID),
    FIELD(PtzIpCamConnectionCapability, Password),
};

constexpr CapabilityField kPtzPreset[] = {
    FIELD(PtzPresetCapability, EnableShowPresetName),
    FIELD(PtzPresetCapability, DwellTime),
    FIELD(PtzPresetCapability, PresetName),
};

constexpr CapabilityField kPtzAutoPan[] = {
    FIELD(PtzAutoPanCapability, EnableAutoPan),
    FIELD(PtzAutoPanCapability, AutoPanTime),
};

#undef FIELD

// "DDNS_Server_%d" with the 1-based server number; any index is taken as it stands.
std::optional<std::string> ddnsServerSession(const void* record) {
    // The record is untyped, so only a reader of DdnsServerCapability may name its Session with
    // this function.
    const auto* server = static_cast<const DdnsServerCapability*>(record);
    // The index is widened to 64 bits before 1 is added, so the largest 32-bit value cannot
    // overflow: 0 gives "DDNS_Server_1" and 2147483647 gives "DDNS_Server_2147483648". A negative
    // index is not refused; -1 gives "DDNS_Server_0".
    return "DDNS_Server_" + std::to_string(int64_t{server->serverIndex} + 1);
}

// Four readers in this file use the Session name "Maximum": system, camera, alarm and user. The
// name cannot tell them apart, so the id passed by the caller decides which fields are looked for,
// and it has to suit the file being read.
constexpr CapabilityRecordReader kSystemMaximumReader = {.sessionName = "Maximum", .fields = kSystemMaximum};
constexpr CapabilityRecordReader kSystemBasicReader = {.sessionName = "SystemBasic", .fields = kSystemBasic};
// listsAlways is set for this reader, the DDNS server list and the hardware devices; the other
// readers of this file keep the default. Check that flag when moving a field from one of these
// Sessions to another.
constexpr CapabilityRecordReader kSystemAdvanceReader = {
    .sessionName = "SystemAdvance", .fields = kSystemAdvance, .listsAlways = true};
constexpr CapabilityRecordReader kDdnsServerListReader = {
    .sessionName = "DDNS_Server", .fields = kDdnsServerList, .listsAlways = true};
// The Session name depends on serverIndex, so the caller sets the index in the record before the
// read; one read covers one server.
constexpr CapabilityRecordReader kDdnsServerReader = {.nameSession = ddnsServerSession,
                                                      .fields = kDdnsServer};
constexpr CapabilityRecordReader kHardwareDeviceReader = {
    .sessionName = "HardwareDevice", .fields = kHardwareDevice, .listsAlways = true};
constexpr CapabilityRecordReader kCameraMaximumReader = {.sessionName = "Maximum", .fields = kCameraMaximum};
constexpr CapabilityRecordReader kCameraConfigurationReader = {.sessionName = "Configuration",
                                                               .fields = kCameraConfiguration};
constexpr CapabilityRecordReader kRecordScheduleReader = {.sessionName = "RecordSchedule",
                                                          .fields = kRecordSchedule};
constexpr CapabilityRecordReader kAlarmMaximumReader = {.sessionName = "Maximum", .fields = kAlarmMaximum};
constexpr CapabilityRecordReader kAlarmConditionReader = {.sessionName = "Condition",
                                                          .fields = kAlarmCondition};
constexpr CapabilityRecordReader kAlarmActionReader = {.sessionName = "Action", .fields = kAlarmAction};
constexpr CapabilityRecordReader kUserMaximumReader = {.sessionName = "Maximum", .fields = kUserMaximum};
// The six PTZ readers all set listSlots to KYVCST_PTZ_LIST_SLOTS. A new PTZ reader that left it
// out would still compile, but would run with the default of CapabilityRecordReader.
constexpr CapabilityRecordReader kPtzControlReader = {
    .sessionName = "PTZControl", .fields = kPtzControl, .listSlots = KYVCST_PTZ_LIST_SLOTS};
// Used four times: in both PTZ setup groups and alone under the analog and the IP-camera general
// id. The preset and auto-pan readers are shared in the same way.
constexpr CapabilityRecordReader kPtzGeneralReader = {
    .sessionName = "PTZSetup-General", .fields = kPtzGeneral, .listSlots = KYVCST_PTZ_LIST_SLOTS};
constexpr CapabilityRecordReader kPtzAnalogConnectionReader = {.sessionName = "PTZSetup-AnalogConnection",
                                                               .fields = kPtzAnalogConnection,
                                                               .listSlots = KYVCST_PTZ_LIST_SLOTS};
constexpr CapabilityRecordReader kPtzIpCamConnectionReader = {.sessionName = "PTZSetup-IPCamConnection",
                                                              .fields = kPtzIpCamConnection,
                                                              .listSlots = KYVCST_PTZ_LIST_SLOTS};
constexpr CapabilityRecordReader kPtzPresetReader = {
    .sessionName = "PTZSetup-Preset", .fields = kPtzPreset, .listSlots = KYVCST_PTZ_LIST_SLOTS};
constexpr CapabilityRecordReader kPtzAutoPanReader = {
    .sessionName = "PTZSetup-AutoPan", .fields = kPtzAutoPan, .listSlots = KYVCST_PTZ_LIST_SLOTS};

// Each row pairs a reader with the place of its part inside PtzAnalogSetupCapability. Readers work
// on untyped records, so the compiler does not notice a reader paired with the offset of another
// part; the fields would then land in the wrong member.
constexpr CapabilityGroupMember kPtzAnalogSetup[] = {
    {&kPtzGeneralReader, offsetof(PtzAnalogSetupCapability, general)},
    {&kPtzAnalogConnectionReader, offsetof(PtzAnalogSetupCapability, connection)},
    {&kPtzPresetReader, offsetof(PtzAnalogSetupCapability, preset)},
    {&kPtzAutoPanReader, offsetof(PtzAnalogSetupCapability, autoPan)},
};

// Same as the analog group except for the connection reader and the record type. The offsets must
// be taken from PtzIpCamSetupCapability, even for the shared parts, because the layouts of the two
// records are separate.
constexpr CapabilityGroupMember kPtzIpCamSetup[] = {
    {&kPtzGeneralReader, offsetof(PtzIpCamSetupCapability, general)},
    {&kPtzIpCamConnectionReader, offsetof(PtzIpCamSetupCapability, connection)},
    {&kPtzPresetReader, offsetof(PtzIpCamSetupCapability, preset)},
    {&kPtzAutoPanReader, offsetof(PtzIpCamSetupCapability, autoPan)},
};

// Ties each id to the readers that fill its record. The two PTZ setup ids list four readers each;
// the other ids have one, wrapped by kAlone. The analog and IP-camera ids for general, preset and
// auto-pan lead to the same readers, so for these parts the two ids of a pair read the same
// Session into the same fields. A new record needs a field table, a reader and a row here.
constexpr CapabilityCatalogueEntry kRecorderCatalogue[] = {
    {KYVCST_SESSION_SYSTEM_MAXIMUM, kAlone<kSystemMaximumReader>},
    {KYVCST_SESSION_SYSTEM_BASIC, kAlone<kSystemBasicReader>},
    {KYVCST_SESSION_SYSTEM_ADVANCE, kAlone<kSystemAdvanceReader>},
    {KYVCST_SESSION_DDNS_SERVER_LIST, kAlone<kDdnsServerListReader>},
    {KYVCST_SESSION_DDNS_SERVER, kAlone<kDdnsServerReader>},
    {KYVCST_SESSION_HARDWARE_DEVICE, kAlone<kHardwareDeviceReader>},
    {KYVCST_SESSION_CAMERA_MAXIMUM, kAlone<kCameraMaximumReader>},
    {KYVCST_SESSION_CAMERA_CONFIGURATION, kAlone<kCameraConfigurationReader>},
    {KYVCST_SESSION_RECORD_SCHEDULE, kAlone<kRecordScheduleReader>},
    {KYVCST_SESSION_ALARM_MAXIMUM, kAlone<kAlarmMaximumReader>},
    {KYVCST_SESSION_ALARM_CONDITION, kAlone<kAlarmConditionReader>},
    {KYVCST_SESSION_ALARM_ACTION, kAlone<kAlarmActionReader>},
    {KYVCST_SESSION_USER_MAXIMUM, kAlone<kUserMaximumReader>},
    {KYVCST_SESSION_PTZ_CONTROL, kAlone<kPtzControlReader>},
    {KYVCST_SESSION_PTZ_ANALOG_SETUP, kPtzAnalogSetup},
    {KYVCST_SESSION_PTZ_ANALOG_GENERAL, kAlone<kPtzGeneralReader>},
    {KYVCST_SESSION_PTZ_ANALOG_CONNECTION, kAlone<kPtzAnalogConnectionReader>},
    {KYVCST_SESSION_PTZ_ANALOG_PRESET, kAlone<kPtzPresetReader>},
    {KYVCST_SESSION_PTZ_ANALOG_AUTO_PAN, kAlone<kPtzAutoPanReader>},
    {KYVCST_SESSION_PTZ_IPCAM_SETUP, kPtzIpCamSetup},
    {KYVCST_SESSION_PTZ_IPCAM_GENERAL, kAlone<kPtzGeneralReader>},
    {KYVCST_SESSION_PTZ_IPCAM_CONNECTION, kAlone<kPtzIpCamConnectionReader>},
    {KYVCST_SESSION_PTZ_IPCAM_PRESET, kAlone<kPtzPresetReader>},
    {KYVCST_SESSION_PTZ_IPCAM_AUTO_PAN, kAlone<kPtzAutoPanReader>},
};

} // namespace

// The table itself is local to this file. The returned span points at static data, so callers can
// keep it without owning anything.
std::span<const CapabilityCatalogueEntry> recorderCapabilityCatalogue() {
    return kRecorderCatalogue;
}

} // namespace Quor
