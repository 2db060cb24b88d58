/* Public interface of the capability library: reads a capability XML file into a caller-owned record chosen by
 * a capability type id. Plain C. Every record and every entry table belongs to the caller, who zeroes them, sets
 * the record's input fields and links an entry table to each list item before a read; the library never
 * allocates for the caller and writes only the fields whose Items it finds. */
#ifndef QUORCAPABILITY_H
#define QUORCAPABILITY_H

#include <stdint.h>

#if defined(QUORCAPABILITY_BUILDING)
#define QUORCAPABILITY_API __attribute__((visibility("default")))
#else
#define QUORCAPABILITY_API
#endif

#ifdef __cplusplus
extern "C" {
#define QUORCAPABILITY_STATIC_ASSERT(condition, message) static_assert(condition, message)
#else
#define QUORCAPABILITY_STATIC_ASSERT(condition, message) _Static_assert(condition, message)
#endif

/* Entry tables of list items: slots of 256 bytes, each a NUL-terminated UTF-8 entry. A list entry is written
 * only when its index lies within the table's capacity for the type id read, and a list's count never
 * exceeds that capacity, so a caller sizes every table to the capacity of its id:
 *   KYVCST_PTZ_LIST_SLOTS     the PTZ ids 500001, 510000 to 510004 and 520000 to 520004;
 *   KYVCST_IPCAM_LIST_SLOTS   the IP-camera protocol and model lists and the model columns;
 *   KYVCST_LIST_SLOTS         every other id. */
enum {
    KYVCST_LIST_ENTRY_SIZE = 256,
    KYVCST_LIST_SLOTS = 64,
    KYVCST_IPCAM_LIST_SLOTS = 200,
    KYVCST_PTZ_LIST_SLOTS = 256
};

typedef char CapabilityListEntry[KYVCST_LIST_ENTRY_SIZE];

/* Capability type ids: each selects a record and the Session (or, for a group id, the Sessions) read for it. */
enum {
    KYVCST_SESSION_SYSTEM_MAXIMUM = 110001,
    KYVCST_SESSION_SYSTEM_BASIC = 110002,
    KYVCST_SESSION_SYSTEM_ADVANCE = 110003,
    KYVCST_SESSION_DDNS_SERVER_LIST = 112001,
    KYVCST_SESSION_DDNS_SERVER = 112002,
    KYVCST_SESSION_HARDWARE_DEVICE = 114001,
    KYVCST_SESSION_CAMERA_MAXIMUM = 120001,
    KYVCST_SESSION_CAMERA_CONFIGURATION = 120004,
    KYVCST_SESSION_RECORD_SCHEDULE = 123001,
    KYVCST_SESSION_ALARM_MAXIMUM = 130001,
    KYVCST_SESSION_ALARM_CONDITION = 131000,
    KYVCST_SESSION_ALARM_ACTION = 132000,
    KYVCST_SESSION_USER_MAXIMUM = 140001,
    KYVCST_SESSION_PTZ_CONTROL = 500001,
    KYVCST_SESSION_PTZ_ANALOG_SETUP = 510000,
    KYVCST_SESSION_PTZ_ANALOG_GENERAL = 510001,
    KYVCST_SESSION_PTZ_ANALOG_CONNECTION = 510002,
    KYVCST_SESSION_PTZ_ANALOG_PRESET = 510003,
    KYVCST_SESSION_PTZ_ANALOG_AUTO_PAN = 510004,
    KYVCST_SESSION_PTZ_IPCAM_SETUP = 520000,
    KYVCST_SESSION_PTZ_IPCAM_GENERAL = 520001,
    KYVCST_SESSION_PTZ_IPCAM_CONNECTION = 520002,
    KYVCST_SESSION_PTZ_IPCAM_PRESET = 520003,
    KYVCST_SESSION_PTZ_IPCAM_AUTO_PAN = 520004
};

/* The item forms of which every record is built. The first field is the control type ("SliderBar",
 * "ComboBox"); a status of 1 enables the control. */
typedef struct CapabilityNumberItem {
    char uitype[32];
    int32_t status;
    int32_t max;
    int32_t min;
    int32_t defaultValue;
} CapabilityNumberItem;

typedef struct CapabilityTextItem {
    char uitype[32];
    int32_t status;
    int32_t length;
    char defaultText[32];
} CapabilityTextItem;

/* A list's count and length as the file gives them; `entries` points at the caller's table. */
typedef struct CapabilityListValue {
    int32_t count;
    int32_t length;
    CapabilityListEntry* entries;
} CapabilityListValue;

typedef struct CapabilityListItem {
    char uitype[32];
    int32_t status;
    char listName[128];
    int32_t defaultIndex;
    CapabilityListValue listValue;
} CapabilityListItem;

QUORCAPABILITY_STATIC_ASSERT(sizeof(CapabilityNumberItem) == 48, "number item layout");
QUORCAPABILITY_STATIC_ASSERT(sizeof(CapabilityTextItem) == 72, "text item layout");

/* Recorder records. Field names are the Item names. */

typedef struct SystemMaximumCapability {
    int32_t StorageNum;
    int32_t HolidayNum;
    int32_t POSNum;
    int32_t SensorNum;
    int32_t RelayNum;
    int32_t DDNSNum;
    int32_t IPCamSensorNum;
    int32_t IPCamRelayNum;
    int32_t PresetGroupNum;
} SystemMaximumCapability;

typedef struct SystemBasicCapability {
    CapabilityListItem Language;
    CapabilityListItem TimeZone;
    CapabilityListItem TimeSyncAt;
} SystemBasicCapability;

typedef struct SystemAdvanceCapability {
    CapabilityListItem PlaybackMode;
    CapabilityListItem DateFormat;
    CapabilityNumberItem AutoScanPeriod;
    CapabilityNumberItem POSDisplayTime;
} SystemAdvanceCapability;

typedef struct DdnsServerListCapability {
    CapabilityNumberItem EnableDDNS;
    CapabilityListItem DDNS_Server_Name;
} DdnsServerListCapability;

/* Read from the Session "DDNS_Server_<serverIndex + 1>". */
typedef struct DdnsServerCapability {
    int32_t serverIndex; /* input, 0-based */
    CapabilityTextItem DomainName;
    CapabilityTextItem UserID;
    CapabilityTextItem Password;
    CapabilityNumberItem ServerPort;
} DdnsServerCapability;

typedef struct HardwareDeviceCapability {
    CapabilityListItem POSProtocol;
    CapabilityListItem POSLocal;
    CapabilityListItem POSBaudRate;
    CapabilityListItem POSRemote;
} HardwareDeviceCapability;

typedef struct CameraMaximumCapability {
    int32_t CameraNum;
    int32_t DspNum;
} CameraMaximumCapability;

typedef struct CameraConfigurationCapability {
    CapabilityNumberItem Bright;
    CapabilityNumberItem Contrast;
    CapabilityNumberItem Hue;
    CapabilityNumberItem Saturation;
    CapabilityNumberItem Sharpness;
    CapabilityNumberItem Quality;
    CapabilityNumberItem MotionSensitivity;
} CameraConfigurationCapability;

typedef struct RecordScheduleCapability {
    CapabilityNumberItem StartRecordPiror;
    CapabilityNumberItem StopRecordAfter;
} RecordScheduleCapability;

/* Alarm and user records. */

typedef struct AlarmMaximumCapability {
    int32_t AlarmNum;
    int32_t SensorNum;
    int32_t RelayNum;
    int32_t NodeNum;
} AlarmMaximumCapability;

typedef struct AlarmConditionCapability {
    CapabilityNumberItem SensorTriggerDuration;
} AlarmConditionCapability;

typedef struct AlarmActionCapability {
    CapabilityNumberItem ResetTime;
    CapabilityNumberItem RelayRetrieveTime;
    CapabilityNumberItem EnlargeCameraRetrieveTime;
    CapabilityNumberItem SpotRestoreTime;
    CapabilityNumberItem EmailNoticeInterval;
    CapabilityNumberItem SnapshotInterval;
    CapabilityNumberItem SnapshotNumPicture;
    CapabilityListItem EmailVideoSize;
    CapabilityListItem FtpVideoClipBeforeAlarm;
    CapabilityListItem FtpVideoClipAfterAlarm;
} AlarmActionCapability;

typedef struct UserMaximumCapability {
    int32_t UserNum;
} UserMaximumCapability;

/* PTZ records; their lists use tables of KYVCST_PTZ_LIST_SLOTS. */

typedef struct PtzControlCapability {
    CapabilityNumberItem MoveUpperLeft;
    CapabilityNumberItem MoveLowerLeft;
    CapabilityNumberItem MoveUpperRight;
    CapabilityNumberItem MoveLowerRight;
    CapabilityNumberItem MoveUp;
    CapabilityNumberItem MoveDown;
    CapabilityNumberItem MoveLeft;
    CapabilityNumberItem MoveRight;
    CapabilityNumberItem FocusIn;
    CapabilityNumberItem FocusOut;
    CapabilityNumberItem ZoomIn;
    CapabilityNumberItem ZoomOut;
    CapabilityListItem MovePreset;
    CapabilityListItem PTZSpeed;
    CapabilityListItem AutoPanGroup;
} PtzControlCapability;

typedef struct PtzGeneralCapability {
    CapabilityNumberItem EnablePTZ;
} PtzGeneralCapability;

typedef struct PtzAnalogConnectionCapability {
    CapabilityListItem ComPort;
    CapabilityListItem PtzID;
    CapabilityListItem BaudRate;
    CapabilityListItem Protocol;
} PtzAnalogConnectionCapability;

typedef struct PtzIpCamConnectionCapability {
    CapabilityTextItem IPAddress;
    CapabilityNumberItem Port;
    CapabilityNumberItem EnableAuthorization;
    CapabilityTextItem UserID;
    CapabilityTextItem Password;
} PtzIpCamConnectionCapability;

typedef struct PtzPresetCapability {
    CapabilityNumberItem EnableShowPresetName;
    CapabilityListItem DwellTime;
    CapabilityTextItem PresetName;
} PtzPresetCapability;

typedef struct PtzAutoPanCapability {
    CapabilityNumberItem EnableAutoPan;
    CapabilityNumberItem AutoPanTime;
} PtzAutoPanCapability;

/* Group records: the member records one after the other. A group read searches the members' Sessions in this
 * order, each from where the previous one stopped; a member whose Session was not found rewinds the file for
 * the next. */
typedef struct PtzAnalogSetupCapability {
    PtzGeneralCapability general;
    PtzAnalogConnectionCapability connection;
    PtzPresetCapability preset;
    PtzAutoPanCapability autoPan;
} PtzAnalogSetupCapability;

typedef struct PtzIpCamSetupCapability {
    PtzGeneralCapability general;
    PtzIpCamConnectionCapability connection;
    PtzPresetCapability preset;
    PtzAutoPanCapability autoPan;
} PtzIpCamSetupCapability;

/* The pointer-free records keep the file's 32-bit layout. */
QUORCAPABILITY_STATIC_ASSERT(sizeof(SystemMaximumCapability) == 36, "system maximum layout");
QUORCAPABILITY_STATIC_ASSERT(sizeof(DdnsServerCapability) == 268, "DDNS server layout");
QUORCAPABILITY_STATIC_ASSERT(sizeof(CameraMaximumCapability) == 8, "camera maximum layout");
QUORCAPABILITY_STATIC_ASSERT(sizeof(CameraConfigurationCapability) == 336, "camera configuration layout");
QUORCAPABILITY_STATIC_ASSERT(sizeof(RecordScheduleCapability) == 96, "record schedule layout");
QUORCAPABILITY_STATIC_ASSERT(sizeof(AlarmMaximumCapability) == 16, "alarm maximum layout");
QUORCAPABILITY_STATIC_ASSERT(sizeof(AlarmConditionCapability) == 48, "alarm condition layout");
QUORCAPABILITY_STATIC_ASSERT(sizeof(UserMaximumCapability) == 4, "user maximum layout");
QUORCAPABILITY_STATIC_ASSERT(sizeof(PtzGeneralCapability) == 48, "PTZ general layout");
QUORCAPABILITY_STATIC_ASSERT(sizeof(PtzIpCamConnectionCapability) == 312, "PTZ IP-camera connection layout");
QUORCAPABILITY_STATIC_ASSERT(sizeof(PtzAutoPanCapability) == 96, "PTZ auto-pan layout");

/* Fills `record`, the caller's record of the type that `typeId` selects, from the capability XML file at `path`
 * (UTF-8). Returns 0 when `record` or `path` is null, else 1: also when the file is missing or unreadable, when
 * the id is unknown and when nothing was found, so the caller checks its path before the call. Any thread may
 * call; reads run one at a time in the process. */
QUORCAPABILITY_API int kyvReadCapabilityFromFile(int typeId, void* record, const char* path);

#ifdef __cplusplus
}
#endif

#endif
