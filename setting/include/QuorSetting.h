/* Public interface of the settings library: three plain C functions that read, write and act on the settings
 * of a recorder through a settings or PTZ service of the device SDK. */
#ifndef QUORSETTING_H
#define QUORSETTING_H

#include "QuorSDK.h"

#if defined(QUORSETTING_BUILDING)
#define QUORSETTING_API __attribute__((visibility("default")))
#else
#define QUORSETTING_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The weekly hour table of the backup, camera recording and alarm schedules: seven day rows of 24 hour cells,
 * a value the recorder carries beside them, and up to 32 extra rows of 24 cells. In the row form every cell
 * is one decimal digit. */
typedef struct WeekHourTable {
    int32_t days[7][24];
    int32_t k38t41;
    int32_t extraRowCount;
    int32_t extraRows[32][24];
} WeekHourTable;

/* Status words of the sensor, relay and camera status actions: the summary value of the reply, then the
 * values of entries 0 to 95. */
typedef struct StatusWordRecord {
    int32_t summary;
    int32_t entries[96];
} StatusWordRecord;

/* The integer list of the relay actions: `count` entries, at most 96. */
typedef struct IntListRecord {
    int32_t count;
    int32_t entries[96];
} IntListRecord;

/* The cameras of a recorder for the record schedules of all cameras: `count` consecutive camera setting
 * records of 104448 bytes at `records`, room for `capacity` of them. */
typedef struct CameraSettingList {
    int32_t count;
    int32_t capacity;
    void* records;
} CameraSettingList;


/* The firmware versions of a recorder (setting 1000001, read only). */
typedef struct VersionRecord {
    char firmwareVersion[32];
    char ipCameraModuleVersion[32];
    char k125t142[32];
    char k66[32];
} VersionRecord;

/* The device information of a recorder (action 78, read only); callers clear it before the call. */
typedef struct DeviceInformationRecord {
    char k147[32];
    char k146[32];
    char k148[32];
    char k125[32];
    int32_t k70t14;
    int32_t k38t44;
    int32_t k38t106;
    int32_t k70t104;
    int32_t k70t110;
    int32_t k70t111;
    int32_t k44;
    char k145[32];
    char k149[128];
    int32_t k70t75;
    int32_t k70t69;
    char k21[128];
    int32_t k38t107;
    int32_t k38t108;
    int32_t k38t109;
    int32_t k70t82;
    int32_t k70t55;
    int32_t k70t106;
    char k66t106[32];
} DeviceInformationRecord;

/* The running state of a recorder (action 92, read only). Bandwidths in bytes per second; the temperature
 * is a decimal text in Celsius for unit 0, else Fahrenheit. */
typedef struct SystemInformationRecord {
    int32_t receivedBandwidth;
    int32_t transmittingBandwidth;
    char temperature[32];
    char k39[32];
    int32_t temperatureUnit;
    int32_t k70t37;
    char k115t39[12][32];
} SystemInformationRecord;

/* The head of a table of entries the caller allocates: `count` entries in use, room for `capacity` (a list
 * read replaces it with the recorder's maximum), the first entry at `entries`. Every entry starts with its
 * id, -1 for a free entry. */
typedef struct SettingListHeader {
    int32_t count;
    int32_t capacity;
    void* entries;
} SettingListHeader;

/* The storage options of a recorder (setting 1100002): deletion of old recordings and of old events and
 * alarms after a number of days, and overwriting. */
typedef struct StorageOptions {
    int32_t k38t55;
    int32_t deleteRecordedData;
    int32_t deleteRecordedDataDays;
    int32_t deleteEventsAndAlarms;
    int32_t deleteEventsAndAlarmsDays;
    int32_t overwrite;
    int32_t k38t154;
    int32_t k29t154;
} StorageOptions;

/* One disk or disk array (setting 1100003 and the entries of the disk tables); `id` -1 marks a free entry.
 * `capacityUnit`: 4 TB, 3 GB, 2 MB, 1 KB, 0 unknown; `k32` and `k45` are sizes in that unit. */
typedef struct DiskEntry {
    int32_t id;
    char name[32];
    char k66[32];
    char k76[256];
    int32_t k108;
    int32_t capacityUnit;
    char k120t33[32];
    int32_t status;
    int32_t k120t112;
    int32_t k32;
    int32_t k45;
    int32_t reserved[3];
    char k120t65[32];
} DiskEntry;

/* The storage of a recorder (setting 1100000): the disk table and the options. */
typedef struct StorageRecord {
    SettingListHeader disks;
    StorageOptions options;
} StorageRecord;

/* The disks of action 65: `count` ids at `ids` and as many zero-terminated names at `names`. */
typedef struct DiskListRecord {
    int32_t reserved;
    int32_t count;
    int32_t* ids;
    char** names;
} DiskListRecord;

/* The addressing of a network interface (setting 1210001). */
typedef struct InterfaceBasics {
    /* 1 static address, 2 DHCP, 3 PPPoE. */
    int32_t addressMode;
    char macAddress[32];
    int32_t defaultGateway;
} InterfaceBasics;

/* Addresses in dotted decimal: set by hand (1210002) or in use under DHCP or PPPoE (1210003). */
typedef struct IpAddressBlock {
    char ipAddress[32];
    char subnetMask[32];
    char gateway[32];
    char dns[32];
} IpAddressBlock;

/* The PPPoE account (1210004). */
typedef struct PppoeBlock {
    char userId[32];
    char password[32];
} PppoeBlock;

/* Dynamic DNS (1210005); `providerIndex` indexes the client's list of providers. */
typedef struct DdnsBlock {
    int32_t enabled;
    int32_t providerIndex;
    char domainName[64];
    char userId[64];
    char password[64];
    int32_t serverPort;
} DdnsBlock;

/* One network interface (setting 1210000); `id` -1 for an interface not in use. */
typedef struct NetworkInterfaceRecord {
    int32_t id;
    InterfaceBasics basics;
    IpAddressBlock staticAddress;
    IpAddressBlock currentAddress;
    PppoeBlock pppoe;
    DdnsBlock ddns;
} NetworkInterfaceRecord;

/* The advanced network options (setting 1200002): the bandwidth limit in KB/s, and which of the first
 * `transmitCameraCount` cameras (at most 36) are transmitted, 1 each. */
typedef struct NetworkAdvancedBlock {
    int32_t upnpEnabled;
    int32_t upnpPort;
    int32_t bandwidthLimitEnabled;
    int32_t bandwidthLimit;
    int32_t k38t58;
    int32_t k38t14;
    int32_t transmitCameraCount;
    int32_t transmitCameras[36];
    int32_t networkPort;
    int32_t k86t117;
} NetworkAdvancedBlock;

/* The network settings of a recorder (setting 1200000); the server name alone is setting 1200001. Callers
 * clear it and set both interface ids to -1 before the first read. */
typedef struct NetworkSettingRecord {
    char serverName[32];
    NetworkInterfaceRecord interfaces[2];
    NetworkAdvancedBlock advanced;
} NetworkSettingRecord;

#ifdef __cplusplus
static_assert(sizeof(WeekHourTable) == 3752, "WeekHourTable is 938 words");
static_assert(sizeof(StatusWordRecord) == 388, "StatusWordRecord is 97 words");
static_assert(sizeof(VersionRecord) == 128, "VersionRecord is four texts of 32");
static_assert(sizeof(DeviceInformationRecord) == 508, "DeviceInformationRecord is 508 bytes");
static_assert(sizeof(SystemInformationRecord) == 464, "SystemInformationRecord is 464 bytes");
static_assert(sizeof(StorageOptions) == 32, "StorageOptions is eight words");
static_assert(sizeof(DiskEntry) == 424, "DiskEntry is 424 bytes");
static_assert(sizeof(InterfaceBasics) == 40, "InterfaceBasics is 40 bytes");
static_assert(sizeof(IpAddressBlock) == 128, "IpAddressBlock is four texts of 32");
static_assert(sizeof(PppoeBlock) == 64, "PppoeBlock is two texts of 32");
static_assert(sizeof(DdnsBlock) == 204, "DdnsBlock is 204 bytes");
static_assert(sizeof(NetworkInterfaceRecord) == 568, "NetworkInterfaceRecord is 568 bytes");
static_assert(sizeof(NetworkAdvancedBlock) == 180, "NetworkAdvancedBlock is 180 bytes");
static_assert(sizeof(NetworkSettingRecord) == 1348, "NetworkSettingRecord is 1348 bytes");
#else
_Static_assert(sizeof(WeekHourTable) == 3752, "WeekHourTable is 938 words");
_Static_assert(sizeof(StatusWordRecord) == 388, "StatusWordRecord is 97 words");
_Static_assert(sizeof(VersionRecord) == 128, "VersionRecord is four texts of 32");
_Static_assert(sizeof(DeviceInformationRecord) == 508, "DeviceInformationRecord is 508 bytes");
_Static_assert(sizeof(SystemInformationRecord) == 464, "SystemInformationRecord is 464 bytes");
_Static_assert(sizeof(StorageOptions) == 32, "StorageOptions is eight words");
_Static_assert(sizeof(DiskEntry) == 424, "DiskEntry is 424 bytes");
_Static_assert(sizeof(InterfaceBasics) == 40, "InterfaceBasics is 40 bytes");
_Static_assert(sizeof(IpAddressBlock) == 128, "IpAddressBlock is four texts of 32");
_Static_assert(sizeof(PppoeBlock) == 64, "PppoeBlock is two texts of 32");
_Static_assert(sizeof(DdnsBlock) == 204, "DdnsBlock is 204 bytes");
_Static_assert(sizeof(NetworkInterfaceRecord) == 568, "NetworkInterfaceRecord is 568 bytes");
_Static_assert(sizeof(NetworkAdvancedBlock) == 180, "NetworkAdvancedBlock is 180 bytes");
_Static_assert(sizeof(NetworkSettingRecord) == 1348, "NetworkSettingRecord is 1348 bytes");
#endif

/* The language and video format (setting 1300001): `language` indexes the client's language list;
 * `videoFormat` 0 NTSC, other values PAL. */
typedef struct LanguageVideoBlock {
    int32_t language;
    int32_t videoFormat;
} LanguageVideoBlock;

/* The time server (setting 1300002): `autoSyncPeriod` and `timeZone` index the client's lists. */
typedef struct TimeServerBlock {
    int32_t autoSync;
    int32_t autoSyncPeriod;
    char serverName[32];
    int32_t timeZone;
} TimeServerBlock;

/* Daylight time (setting 1300003): `mode` 0 starts and ends by date and time, other values by month, week
 * and weekday; months, weeks and weekdays index the client's lists. */
typedef struct DaylightTimeBlock {
    int32_t enabled;
    int32_t mode;
    KyvTime startTime;
    KyvTime endTime;
    int32_t startMonth;
    int32_t startWeek;
    int32_t startWeekday;
    int32_t startHour;
    int32_t endMonth;
    int32_t endWeek;
    int32_t endWeekday;
    int32_t endHour;
    int32_t biasHours;
    int32_t biasMinutes;
} DaylightTimeBlock;

/* The user the recorder logs in at start (setting 1300004). */
typedef struct AutoLoginBlock {
    int32_t enabled;
    char userName[32];
} AutoLoginBlock;

/* Playback and display options (setting 1300005); `k54t60` is read only, `posDisplayTime` in seconds. */
typedef struct SystemAdvanceBlock {
    int32_t playbackMode;
    int32_t dateFormat;
    int32_t autoScanPeriod;
    int32_t k54t60;
    int32_t temperatureUnit;
    int32_t posDisplayTime;
} SystemAdvanceBlock;

/* One holiday (setting 1310002, the entries of 1310000 and 1310001, action 61); `id` -1 for a free entry.
 * A holiday is given by `date` or by the four numbers of `weeklyRule`. */
typedef struct HolidayEntry {
    int32_t id;
    int32_t k70t41;
    int32_t k120;
    char name[32];
    KyvTime date;
    int32_t weeklyRule[4];
} HolidayEntry;

/* Where backups go (setting 1320001). */
typedef struct BackupTargetBlock {
    char savePath[256];
    int32_t includePlayer;
    int32_t deleteRecordFilesAfterBackup;
} BackupTargetBlock;

/* The backup schedule (setting 1320000): the target and the week table of 1320002. */
typedef struct BackupScheduleBlock {
    BackupTargetBlock target;
    WeekHourTable schedule;
} BackupScheduleBlock;

/* One point-of-sale device (setting 1410002, the entries of 1410000 and 1410001, action 63); `id` -1 for a
 * free entry. `port` is the serial port index of a local device and the TCP port of a remote one;
 * `channels` holds 1 for each of the first `channelCount` cameras (at most 36) the device maps to; `remote`
 * 0 local, 1 remote; `remotePortChoice` 0 local, else the remote port choice + 1. */
typedef struct PosDeviceRecord {
    int32_t id;
    char name[32];
    char protocol[32];
    int32_t skipLines;
    int32_t k42;
    int32_t port;
    int32_t baudRate;
    int32_t channelCount;
    int32_t channels[36];
    int32_t filterCount;
    char filters[8][256];
    int32_t remote;
    int32_t remotePortChoice;
    char remoteAddress[512];
} PosDeviceRecord;

/* The sensors (1420001) or relays (1430001) of a recorder, and of a camera (2121001, 2122001): `count`
 * points, each with a word and a name. */
typedef struct AlarmIoPoints {
    int32_t count;
    int32_t k38[96];
    char names[96][128];
} AlarmIoPoints;

/* The texts of each sensor (1420002) or relay (1430002). */
typedef struct AlarmIoTexts {
    int32_t count;
    char cardNumbers[96][32];
    char inputNumbers[96][32];
    char descriptions[96][256];
} AlarmIoTexts;

/* The sensors (1420000) or relays (1430000) with their texts. */
typedef struct AlarmIoSettings {
    AlarmIoPoints points;
    AlarmIoTexts texts;
} AlarmIoSettings;

/* The POS device table and the seconds POS text stays on screen (setting 1410000); the head of
 * PosAndAlarmIoRecord. */
typedef struct PosDeviceTableRecord {
    SettingListHeader posDevices;
    int32_t posDisplayTime;
} PosDeviceTableRecord;

/* The POS devices and the recorder's alarm inputs and outputs (setting 1400000). */
typedef struct PosAndAlarmIoRecord {
    SettingListHeader posDevices;
    int32_t posDisplayTime;
    AlarmIoSettings sensors;
    AlarmIoSettings relays;
} PosAndAlarmIoRecord;

/* The general settings of a recorder (setting 1300000); `holidays` heads a table of HolidayEntry. */
typedef struct SystemConfigurationRecord {
    LanguageVideoBlock languageVideo;
    TimeServerBlock timeServer;
    DaylightTimeBlock daylightTime;
    AutoLoginBlock autoLogin;
    SystemAdvanceBlock systemAdvance;
    SettingListHeader holidays;
    BackupScheduleBlock backup;
} SystemConfigurationRecord;

/* The whole system settings of a recorder (setting 1000000): storage, network, general configuration, POS
 * devices and alarm inputs and outputs. */
typedef struct WholeSystemRecord {
    StorageRecord storage;
    NetworkSettingRecord network;
    SystemConfigurationRecord configuration;
    PosAndAlarmIoRecord posAndAlarmIo;
} WholeSystemRecord;

#ifdef __cplusplus
static_assert(sizeof(LanguageVideoBlock) == 8, "LanguageVideoBlock is two words");
static_assert(sizeof(TimeServerBlock) == 44, "TimeServerBlock is 44 bytes");
static_assert(sizeof(DaylightTimeBlock) == 72, "DaylightTimeBlock is 72 bytes");
static_assert(sizeof(AutoLoginBlock) == 36, "AutoLoginBlock is 36 bytes");
static_assert(sizeof(SystemAdvanceBlock) == 24, "SystemAdvanceBlock is six words");
static_assert(sizeof(HolidayEntry) == 72, "HolidayEntry is 72 bytes");
static_assert(sizeof(BackupTargetBlock) == 264, "BackupTargetBlock is 264 bytes");
static_assert(sizeof(BackupScheduleBlock) == 4016, "BackupScheduleBlock is 4016 bytes");
static_assert(sizeof(PosDeviceRecord) == 2804, "PosDeviceRecord is 2804 bytes");
static_assert(sizeof(AlarmIoPoints) == 12676, "AlarmIoPoints is 12676 bytes");
static_assert(sizeof(AlarmIoTexts) == 30724, "AlarmIoTexts is 30724 bytes");
static_assert(sizeof(AlarmIoSettings) == 43400, "AlarmIoSettings is 43400 bytes");
#else
_Static_assert(sizeof(LanguageVideoBlock) == 8, "LanguageVideoBlock is two words");
_Static_assert(sizeof(TimeServerBlock) == 44, "TimeServerBlock is 44 bytes");
_Static_assert(sizeof(DaylightTimeBlock) == 72, "DaylightTimeBlock is 72 bytes");
_Static_assert(sizeof(AutoLoginBlock) == 36, "AutoLoginBlock is 36 bytes");
_Static_assert(sizeof(SystemAdvanceBlock) == 24, "SystemAdvanceBlock is six words");
_Static_assert(sizeof(HolidayEntry) == 72, "HolidayEntry is 72 bytes");
_Static_assert(sizeof(BackupTargetBlock) == 264, "BackupTargetBlock is 264 bytes");
_Static_assert(sizeof(BackupScheduleBlock) == 4016, "BackupScheduleBlock is 4016 bytes");
_Static_assert(sizeof(PosDeviceRecord) == 2804, "PosDeviceRecord is 2804 bytes");
_Static_assert(sizeof(AlarmIoPoints) == 12676, "AlarmIoPoints is 12676 bytes");
_Static_assert(sizeof(AlarmIoTexts) == 30724, "AlarmIoTexts is 30724 bytes");
_Static_assert(sizeof(AlarmIoSettings) == 43400, "AlarmIoSettings is 43400 bytes");
#endif

/* Reads the setting (for a group id, its members) from the recorder into `record`, the setting's record.
 * `index` points to the item index, or is null for index -1. 1 on success, 0 when the recorder did not
 * answer, 1004 for a null record or an id the library does not serve; ids outside the setting ranges read
 * nothing and give 1. */
QUORSETTING_API int kyvGetSettingInfo(KyvHandle service, int settingId, int* index, void* record);

/* Writes the setting's record to the recorder; `index` as for kyvGetSettingInfo. The result of the send, 0
 * for a null record or an id outside the setting ranges, 1004 for an id that cannot be written or a record
 * that cannot be sent as it stands; a record that gives no item is not sent and gives 1. */
QUORSETTING_API int kyvSetSettingInfo(KyvHandle service, int settingId, int* index, void* record);

/* Runs one setting action (codes 2 to 199) on the recorder with the action's two records. 1 on success, 0 for
 * a code without an action or a missing record; forwarded codes give the result of kyvControl. */
QUORSETTING_API int kyvControlSettingAction(KyvHandle service, int action, void* in, void* out);

/* Records of the user setting family. Texts are UTF-8, zero-terminated inside their width. */

/* Id 4100001. */
typedef struct UserAccountBlock {
    /* 0 user, other values supervisor. */
    int32_t level;
    int32_t cameraCount;
    int32_t cameras[36];
    char userName[128];
    char password[32];
    char description[256];
} UserAccountBlock;

/* Id 4100002: twelve flags, 1 granted. */
typedef struct UserRightsBlock {
    int32_t systemSetting;
    int32_t camera;
    int32_t alarmSetting;
    int32_t userManagement;
    int32_t schedule;
    int32_t k7;
    int32_t k92;
    int32_t emap;
    int32_t powerOff;
    int32_t playback;
    int32_t k95;
    int32_t record;
} UserRightsBlock;

/* Id 4100003. */
typedef struct UserTimeSpanBlock {
    int32_t enabled;
    KyvTime activation;
    KyvTime expiry;
} UserTimeSpanBlock;

/* Id 4100004. */
typedef struct UserRemoteAccessBlock {
    int32_t unlimited;
    int32_t remoteAccessTime;
} UserRemoteAccessBlock;

/* One entry of the user table (ids 4000000 and 4000001, one user 4100000); `id` -1 for a free entry. */
typedef struct UserEntry {
    int32_t id;
    UserAccountBlock account;
    UserRightsBlock rights;
    UserTimeSpanBlock timeSpan;
    UserRemoteAccessBlock remoteAccess;
} UserEntry;

#ifdef __cplusplus
static_assert(sizeof(UserEntry) == 656, "UserEntry is 656 bytes");
static_assert(sizeof(UserAccountBlock) == 568, "UserAccountBlock is 568 bytes");
static_assert(sizeof(UserRightsBlock) == 48, "UserRightsBlock is twelve words");
static_assert(sizeof(UserTimeSpanBlock) == 28, "UserTimeSpanBlock is 28 bytes");
static_assert(sizeof(UserRemoteAccessBlock) == 8, "UserRemoteAccessBlock is two words");
#else
_Static_assert(sizeof(UserEntry) == 656, "UserEntry is 656 bytes");
_Static_assert(sizeof(UserAccountBlock) == 568, "UserAccountBlock is 568 bytes");
_Static_assert(sizeof(UserRightsBlock) == 48, "UserRightsBlock is twelve words");
_Static_assert(sizeof(UserTimeSpanBlock) == 28, "UserTimeSpanBlock is 28 bytes");
_Static_assert(sizeof(UserRemoteAccessBlock) == 8, "UserRemoteAccessBlock is two words");
#endif

#ifdef __cplusplus
}
#endif

#endif
