/* Public interface of the settings library: three plain C functions that read, write and act on the settings
 * of a recorder through a settings or PTZ service of the device SDK. */
#ifndef QUORSETTING_H
#define QUORSETTING_H

#include <stddef.h>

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

/* Records of the alarm family: the rules of a recorder and the blocks of one rule. Words are signed 32-bit
 * little-endian; texts are UTF-8, zero-terminated inside their width. Flags hold 1 for on, 0 for off; the
 * digit lists (cameras, sensors, relays) hold one flag of 0 to 9 per word. */

/* Id 3100001. */
typedef struct AlarmRuleHeader {
    char name[32];
    char description[32];
    /* Carried as it stands; no page shows it. */
    int32_t generalWord;
    /* 0: every condition must hold; other values: any condition triggers the rule. */
    int32_t triggerMode;
} AlarmRuleHeader;

/* Id 3100002: the weekly hour table with room for 32 extra rows. */
typedef WeekHourTable AlarmScheduleRecord;

/* Id 3100003: the alarm is reset by the recorder's sensors (`sensorCount` of them), by the sensors of its
 * cameras (row = camera, `cameraSensorCount` per row, at most 32 sent) or after a time. */
typedef struct AlarmResetBlock {
    int32_t sensorCount;
    int32_t resetWhenHigh[96];
    int32_t resetWhenLow[96];
    int32_t cameraSensorHigh[36][32];
    int32_t cameraSensorLow[36][32];
    int32_t resetAfterTime;
    int32_t resetTime;
    int32_t cameraSensorCount;
} AlarmResetBlock;

/* Id 3110001: conditions of the recorder's cameras (`cameraCount` of them, at most 36); durations in
 * seconds. */
typedef struct AlarmCameraConditionBlock {
    int32_t cameraCount;
    int32_t motionDuration;
    int32_t motion[36];
    int32_t videoLossDuration;
    int32_t videoLoss[36];
    int32_t k22t6[36];
    int32_t analytics[36];
    int32_t crossLine[2];
    int32_t tampering;
    int32_t missingObject;
    int32_t suspiciousObject;
    int32_t analyticsDuration;
} AlarmCameraConditionBlock;

/* Id 3110002: the recorder's sensors (`sensorCount`) and the sensors of its cameras (row = camera,
 * `cameraSensorCount` per row, at most 32 sent). */
typedef struct AlarmSensorConditionBlock {
    int32_t sensorCount;
    int32_t high[96];
    int32_t low[96];
    int32_t cameraSensorHigh[36][32];
    int32_t cameraSensorLow[36][32];
    int32_t duration;
    int32_t cameraSensorCount;
} AlarmSensorConditionBlock;

/* Id 3111001: system events. */
typedef struct AlarmSystemConditionBlock {
    int32_t abnormalReboot;
    int32_t k38t30;
    int32_t k38t39;
    int32_t k115t39;
    int32_t k122t39;
    int32_t hardDiskFailure;
    int32_t k38t85;
    int32_t k115t84;
    int32_t k122t84;
    int32_t systemReboot;
    int32_t recordingStopped;
} AlarmSystemConditionBlock;

/* Id 3111002: POS keywords, watched on the cameras flagged in `cameras` (`cameraCount`, at most 36). */
typedef struct AlarmPosKeywordBlock {
    int32_t cameraCount;
    int32_t cameras[36];
    /* How many keywords the recorder takes; readers hold it within the ten slots. */
    int32_t keywordCapacity;
    char keywords[10][32];
    int32_t keywordWords[10];
} AlarmPosKeywordBlock;

/* Id 3111003. */
typedef struct AlarmTwoWordBlock {
    int32_t k74[2];
} AlarmTwoWordBlock;

/* Id 3111000. */
typedef struct AlarmOtherConditionBlock {
    AlarmSystemConditionBlock system;
    AlarmPosKeywordBlock posKeywords;
    AlarmTwoWordBlock twoWords;
} AlarmOtherConditionBlock;

/* Id 3110000: what triggers the rule. */
typedef struct AlarmConditionBlock {
    AlarmCameraConditionBlock cameras;
    AlarmSensorConditionBlock sensors;
    AlarmOtherConditionBlock other;
} AlarmConditionBlock;

/* Id 3120002: spot monitors 1 and 2 and the return to the normal display after `restoreTime` seconds. */
typedef struct AlarmSpotMonitorBlock {
    int32_t on;
    int32_t monitor1On;
    int32_t monitor1Camera;
    int32_t monitor2On;
    int32_t monitor2Camera;
    int32_t restoreOn;
    int32_t restoreTime;
} AlarmSpotMonitorBlock;

/* Id 3120003. */
typedef struct AlarmEnlargeViewBlock {
    int32_t on;
    int32_t camera;
    int32_t retrieveTime;
} AlarmEnlargeViewBlock;

/* Id 3120004: the recorder's relays (`relayCount`, at most 32 sent). */
typedef struct AlarmRelayBlock {
    int32_t on;
    int32_t relays[32];
    int32_t retrieveOn;
    int32_t retrieveTime;
    int32_t relayCount;
} AlarmRelayBlock;

/* Id 3120005: the relays of the cameras (row = camera, `relayCount` per row, at most 32 sent). */
typedef struct AlarmCameraRelayBlock {
    int32_t on;
    int32_t relays[36][32];
    int32_t relayCount;
} AlarmCameraRelayBlock;

/* Id 3121002. The password goes to the recorder as it stands, as its protocol has it. */
typedef struct AlarmMailServerBlock {
    char smtpServer[256];
    int32_t smtpPort;
    int32_t authentication;
    char userName[256];
    char password[32];
} AlarmMailServerBlock;

/* Id 3121003; the notice interval in minutes. */
typedef struct AlarmMailMessageBlock {
    char from[128];
    char to[128];
    char cc[128];
    char subject[128];
    char message[4096];
    int32_t noticeInterval;
} AlarmMailMessageBlock;

/* Id 3121004 (and the first three words of 3120010). */
typedef struct AlarmSnapshotBlock {
    int32_t attach;
    int32_t camera;
    int32_t pictureSize;
} AlarmSnapshotBlock;

/* Id 3121000 (and the record of the test e-mail, action 73): `on` is id 3121001. */
typedef struct AlarmMailBlock {
    int32_t on;
    AlarmMailServerBlock server;
    AlarmMailMessageBlock message;
    AlarmSnapshotBlock snapshot;
} AlarmMailBlock;

/* Id 3120007; the clip lengths are choice indexes. The password goes as it stands. */
typedef struct AlarmFtpBlock {
    int32_t on;
    char server[128];
    int32_t port;
    char userName[32];
    char password[32];
    char k76[256];
    int32_t camera;
    int32_t uploadClip;
    int32_t clipBefore;
    int32_t clipAfter;
} AlarmFtpBlock;

/* Id 3120008: the cameras flagged in `cameras` (`cameraCount`, at most 36). */
typedef struct AlarmCameraListBlock {
    int32_t on;
    int32_t cameraCount;
    int32_t cameras[36];
    int32_t k65t34;
    int32_t k38t80;
    int32_t k54t80;
    int32_t k38t25;
    int32_t k54t25;
} AlarmCameraListBlock;

/* Id 3120009: per camera, a preset at the trigger and at the close (choice indexes, -1 none) and the auto-pan
 * choices (`autoPanCount` per camera, at most 64 sent). */
typedef struct AlarmPtzPresetBlock {
    int32_t on;
    int32_t cameraCount;
    int32_t presetOn[36];
    int32_t reserved[36];
    int32_t presetAtTrigger[36];
    int32_t presetAtClose[36];
    int32_t autoPan[36][64];
    int32_t autoPanCount;
} AlarmPtzPresetBlock;

/* Id 3120010. */
typedef struct AlarmK78Block {
    AlarmSnapshotBlock snapshot;
    int32_t k70t59;
    int32_t k54t78;
    char k76[256];
    int32_t k38t20;
    int32_t k45;
} AlarmK78Block;

/* Id 3120000: what the recorder does when the rule triggers. `emap` is id 3120001, `warningSound`
 * 3120006. */
typedef struct AlarmActionBlock {
    int32_t emap;
    AlarmSpotMonitorBlock spotMonitor;
    AlarmEnlargeViewBlock enlargeView;
    AlarmRelayBlock relay;
    AlarmCameraRelayBlock cameraRelay;
    int32_t warningSound;
    AlarmMailBlock mail;
    AlarmFtpBlock ftp;
    AlarmCameraListBlock cameraList;
    AlarmPtzPresetBlock ptzPreset;
    AlarmK78Block k78;
} AlarmActionBlock;

/* One alarm rule (id 3100000); `alarmId` -1 for a free entry. */
typedef struct AlarmRuleRecord {
    int32_t alarmId;
    AlarmRuleHeader header;
    AlarmScheduleRecord schedule;
    AlarmResetBlock reset;
    AlarmConditionBlock conditions;
    AlarmActionBlock actions;
} AlarmRuleRecord;

/* The alarm rules of a recorder (ids 3000000 and 3000001): `count` rules in use of room for `capacity` at
 * `rules`. */
typedef struct AlarmList {
    int32_t count;
    int32_t capacity;
    AlarmRuleRecord* rules;
} AlarmList;

#ifdef __cplusplus
#define QUORSETTING_ASSERT static_assert
#else
#define QUORSETTING_ASSERT _Static_assert
#endif
QUORSETTING_ASSERT(sizeof(AlarmScheduleRecord) == 3752, "AlarmScheduleRecord is 938 words");
QUORSETTING_ASSERT(sizeof(AlarmRuleHeader) == 72, "AlarmRuleHeader is 72 bytes");
QUORSETTING_ASSERT(sizeof(AlarmResetBlock) == 10000, "AlarmResetBlock is 2500 words");
QUORSETTING_ASSERT(sizeof(AlarmCameraConditionBlock) == 612, "AlarmCameraConditionBlock is 153 words");
QUORSETTING_ASSERT(sizeof(AlarmSensorConditionBlock) == 9996, "AlarmSensorConditionBlock is 2499 words");
QUORSETTING_ASSERT(sizeof(AlarmOtherConditionBlock) == 564, "AlarmOtherConditionBlock is 564 bytes");
QUORSETTING_ASSERT(sizeof(AlarmConditionBlock) == 11172, "AlarmConditionBlock is 11172 bytes");
QUORSETTING_ASSERT(sizeof(AlarmMailBlock) == 5180, "AlarmMailBlock is 5180 bytes");
QUORSETTING_ASSERT(sizeof(AlarmPtzPresetBlock) == 9804, "AlarmPtzPresetBlock is 2451 words");
QUORSETTING_ASSERT(sizeof(AlarmK78Block) == 284, "AlarmK78Block is 284 bytes");
QUORSETTING_ASSERT(sizeof(AlarmActionBlock) == 20720, "AlarmActionBlock is 20720 bytes");
QUORSETTING_ASSERT(sizeof(AlarmRuleRecord) == 45720, "AlarmRuleRecord is 45720 bytes");
QUORSETTING_ASSERT(offsetof(AlarmRuleRecord, header) == 4, "the rule header lies at 4");
QUORSETTING_ASSERT(offsetof(AlarmRuleRecord, schedule) == 76, "the schedule lies at 76");
QUORSETTING_ASSERT(offsetof(AlarmRuleRecord, reset) == 3828, "the reset block lies at 3828");
QUORSETTING_ASSERT(offsetof(AlarmRuleRecord, conditions) == 13828, "the conditions lie at 13828");
QUORSETTING_ASSERT(offsetof(AlarmRuleRecord, actions) == 25000, "the actions lie at 25000");
QUORSETTING_ASSERT(offsetof(AlarmConditionBlock, sensors) == 612, "the sensor conditions lie at 612");
QUORSETTING_ASSERT(offsetof(AlarmConditionBlock, other) == 10608, "the other conditions lie at 10608");
QUORSETTING_ASSERT(offsetof(AlarmOtherConditionBlock, posKeywords) == 44, "the POS keywords lie at 44");
QUORSETTING_ASSERT(offsetof(AlarmOtherConditionBlock, twoWords) == 556, "the two words lie at 556");
QUORSETTING_ASSERT(offsetof(AlarmPosKeywordBlock, keywords) == 152, "the keywords lie at 152");
QUORSETTING_ASSERT(offsetof(AlarmActionBlock, spotMonitor) == 4, "the spot monitor block lies at 4");
QUORSETTING_ASSERT(offsetof(AlarmActionBlock, enlargeView) == 32, "the enlarge view block lies at 32");
QUORSETTING_ASSERT(offsetof(AlarmActionBlock, relay) == 44, "the relay block lies at 44");
QUORSETTING_ASSERT(offsetof(AlarmActionBlock, cameraRelay) == 188, "the camera relay block lies at 188");
QUORSETTING_ASSERT(offsetof(AlarmActionBlock, warningSound) == 4804, "the warning sound lies at 4804");
QUORSETTING_ASSERT(offsetof(AlarmActionBlock, mail) == 4808, "the e-mail blocks lie at 4808");
QUORSETTING_ASSERT(offsetof(AlarmActionBlock, ftp) == 9988, "the FTP block lies at 9988");
QUORSETTING_ASSERT(offsetof(AlarmActionBlock, cameraList) == 10460, "the camera list lies at 10460");
QUORSETTING_ASSERT(offsetof(AlarmActionBlock, ptzPreset) == 10632, "the PTZ presets lie at 10632");
QUORSETTING_ASSERT(offsetof(AlarmActionBlock, k78) == 20436, "the type-78 block lies at 20436");
QUORSETTING_ASSERT(offsetof(AlarmMailBlock, server) == 4, "the mail server lies at 4");
QUORSETTING_ASSERT(offsetof(AlarmMailBlock, message) == 556, "the message lies at 556");
QUORSETTING_ASSERT(offsetof(AlarmMailBlock, snapshot) == 5168, "the attachment lies at 5168");
#undef QUORSETTING_ASSERT

/* Records of the camera setting family. A camera record's word 0 is the channel's camera number, -1 for a
 * free entry; texts are zero-terminated inside their width. */

/* A 64-bit number slot (little-endian): readers fill the low half and keep the high half. */
typedef struct NumberSlot64 {
    int32_t low;
    int32_t high;
} NumberSlot64;

/* Id 2100001: the channel's connection to its IP camera. */
typedef struct CameraConnectionBlock {
    /* The client writes 1 when it applies a connection. */
    int32_t connection;
    char channelName[32];
    char ipAddress[512];
    int32_t port;
    char userName[256];
    char password[256];
    int32_t k20t113;
    int32_t videoChannel;
    int32_t protocolNumber;
    char protocolName[256];
    int32_t modelNumber;
    char modelName[256];
    int32_t k139;
    int32_t k38t103;
} CameraConnectionBlock;

/* Id 2100002. */
typedef struct CameraGeneralBlock {
    int32_t channelOn;
    int32_t k38t21;
    char k31[256];
    int32_t reserved;
} CameraGeneralBlock;

/* Ids 2110001 and 2120001: levels above each slider's minimum. */
typedef struct CameraVideoAdjustBlock {
    int32_t selector;
    int32_t brightness;
    int32_t contrast;
    int32_t hue;
    int32_t saturation;
    int32_t sharpness;
} CameraVideoAdjustBlock;

/* Id 2110002. */
typedef struct CameraFourWordBlock {
    int32_t k98;
    int32_t k93;
    int32_t k62;
    int32_t k64;
} CameraFourWordBlock;

/* Id 2110003. */
typedef struct AnalogCameraAudioBlock {
    int32_t audioOn;
    int32_t audioWord;
} AnalogCameraAudioBlock;

/* Id 2110004: three motion regions of four coordinates each, and a word per region. */
typedef struct CameraMotionRegionBlock {
    NumberSlot64 regions[3][4];
    int32_t regionWords[3];
    int32_t reserved;
} CameraMotionRegionBlock;

/* Id 2110005: five privacy mask regions and five type-76 regions. */
typedef struct CameraMaskRegionBlock {
    int32_t privacyMaskOn;
    int32_t k38t77;
    int32_t k120t15;
    int32_t k76RegionsOn;
    int32_t k65;
    int32_t reserved;
    NumberSlot64 privacyMasks[5][4];
    NumberSlot64 k76Regions[5][4];
} CameraMaskRegionBlock;

/* Id 2110000. */
typedef struct AnalogCameraBlock {
    CameraVideoAdjustBlock videoAdjust;
    CameraFourWordBlock fourWords;
    AnalogCameraAudioBlock audio;
    CameraMotionRegionBlock motion;
    CameraMaskRegionBlock masks;
} AnalogCameraBlock;

/* Id 2120002: `streamCount` streams (1 to 3), each with its row entry. `videoStandard` is 0 for NTSC;
 * `roiOrResolution` is the ROI number of an advanced camera and the 0-based resolution index of the others;
 * `sensorNumber` and `resolutionNumber` serve advanced cameras only. */
typedef struct CameraStreamBlock {
    int32_t k71;
    int32_t videoStandard;
    int32_t selector;
    int32_t sensorNumber;
    int32_t k110;
    int32_t streamCount;
    int32_t streamOn[3];
    char codecName[3][32];
    int32_t frameRate[3];
    int32_t roiOrResolution[3];
    int32_t bitRateMode[3];
    int32_t quality[3];
    int32_t reserved;
    NumberSlot64 k97t115[3][4];
    int32_t resolutionNumber[3];
    int32_t reserved2;
} CameraStreamBlock;

/* Id 2120004. */
typedef struct CameraSixWordBlock {
    int32_t k96;
    int32_t k104;
    int32_t k68;
    int32_t k65t40;
    int32_t k65t54;
    int32_t k65t49;
} CameraSixWordBlock;

/* Ids 2121002 and 2122002: the texts of `count` sensors or relays of the camera. */
typedef struct CameraIoNameBlock {
    int32_t count;
    char k69[96][32];
    char k91[96][32];
    char k66[96][32];
    char k31[96][256];
} CameraIoNameBlock;

/* Ids 2121000 (sensors) and 2122000 (relays) of the camera. */
typedef struct CameraIoList {
    AlarmIoPoints points;
    CameraIoNameBlock names;
} CameraIoList;

/* Id 2120000. */
typedef struct IpCameraBlock {
    CameraVideoAdjustBlock videoAdjust;
    CameraStreamBlock streams;
    int32_t audioOn;
    CameraSixWordBlock sixWords;
    CameraIoList sensors;
    CameraIoList relays;
} IpCameraBlock;

/* Id 2130002: what starts recording: motion, analytics, the recorder's `sensorCount` sensors (at most 96) and
 * the sensors of each camera (row = camera, 32 per row). */
typedef struct CameraRecordTriggerBlock {
    int32_t motion;
    int32_t analytics;
    int32_t sensors;
    int32_t sensorCount;
    int32_t sensorFlags[96];
    int32_t cameraSensors[36][32];
    int32_t durationSeconds;
} CameraRecordTriggerBlock;

/* Id 2130000: seconds recorded before and after an event (2130001), the triggers and the week table. */
typedef struct CameraRecordScheduleBlock {
    int32_t preEventSeconds;
    int32_t postEventSeconds;
    CameraRecordTriggerBlock triggers;
    WeekHourTable week;
} CameraRecordScheduleBlock;

/* Id 2100000: one camera channel, all blocks. */
typedef struct CameraSettingRecord {
    int32_t cameraNumber;
    CameraConnectionBlock connection;
    CameraGeneralBlock general;
    AnalogCameraBlock analog;
    IpCameraBlock ip;
    int32_t reserved;
    CameraRecordScheduleBlock schedule;
    int32_t reserved2;
} CameraSettingRecord;

/* Ids 2000000, 2000001 and 6000001: `count` camera records at `records`, room for `capacity` (the client
 * uses 36). */
typedef struct CameraSettingList {
    int32_t count;
    int32_t capacity;
    CameraSettingRecord* records;
} CameraSettingList;

/* Action 84: `count` is the room of both arrays before the call (the client gives 10) and the recorder's
 * count after it; the arrays hold used and total pixels by the reply's index. */
typedef struct CameraCapacityRecord {
    int32_t count;
    int32_t* usedPixels;
    int32_t* totalPixels;
} CameraCapacityRecord;

/* Action 85: one entry per camera. */
typedef struct CameraThreeValueEntry {
    int32_t cameraNumber;
    int32_t k98;
    int32_t k140[3];
    int32_t k141[3];
} CameraThreeValueEntry;

typedef struct CameraThreeValueList {
    int32_t count;
    int32_t capacity;
    CameraThreeValueEntry* entries;
} CameraThreeValueList;

/* Action 87: the status of each channel; `connectionState` 1 is connected. */
typedef struct CameraStatusEntry {
    int32_t cameraNumber;
    int32_t connectionState;
    int32_t k96;
    int32_t k133;
    int32_t k142;
    int32_t bitRate;
    int32_t frameRate;
} CameraStatusEntry;

typedef struct CameraStatusList {
    int32_t count;
    int32_t capacity;
    CameraStatusEntry* entries;
} CameraStatusList;

/* Action 86: four words of one camera. */
typedef struct CameraFourStatusWords {
    int32_t k38t14;
    int32_t k38t55;
    int32_t k38t91;
    int32_t k38t64;
} CameraFourStatusWords;

#ifdef __cplusplus
#define QUORSETTING_ASSERT static_assert
#else
#define QUORSETTING_ASSERT _Static_assert
#endif
QUORSETTING_ASSERT(sizeof(CameraConnectionBlock) == 1600, "CameraConnectionBlock is 1600 bytes");
QUORSETTING_ASSERT(offsetof(CameraConnectionBlock, protocolName) == 1076, "the protocol name lies at 1076");
QUORSETTING_ASSERT(offsetof(CameraConnectionBlock, modelName) == 1336, "the model name lies at 1336");
QUORSETTING_ASSERT(sizeof(CameraGeneralBlock) == 268, "CameraGeneralBlock is 268 bytes");
QUORSETTING_ASSERT(sizeof(CameraMotionRegionBlock) == 112, "CameraMotionRegionBlock is 112 bytes");
QUORSETTING_ASSERT(sizeof(CameraMaskRegionBlock) == 344, "CameraMaskRegionBlock is 344 bytes");
QUORSETTING_ASSERT(sizeof(AnalogCameraBlock) == 504, "AnalogCameraBlock is 504 bytes");
QUORSETTING_ASSERT(sizeof(CameraStreamBlock) == 296, "CameraStreamBlock is 296 bytes");
QUORSETTING_ASSERT(offsetof(CameraStreamBlock, k97t115) == 184, "the type-115 numbers lie at 184");
QUORSETTING_ASSERT(sizeof(CameraIoNameBlock) == 33796, "CameraIoNameBlock is 33796 bytes");
QUORSETTING_ASSERT(sizeof(IpCameraBlock) == 93292, "IpCameraBlock is 93292 bytes");
QUORSETTING_ASSERT(offsetof(IpCameraBlock, sensors) == 348, "the sensor list lies at 348");
QUORSETTING_ASSERT(offsetof(IpCameraBlock, relays) == 46820, "the relay list lies at 46820");
QUORSETTING_ASSERT(sizeof(CameraRecordTriggerBlock) == 5012, "CameraRecordTriggerBlock is 1253 words");
QUORSETTING_ASSERT(sizeof(CameraRecordScheduleBlock) == 8772, "CameraRecordScheduleBlock is 8772 bytes");
QUORSETTING_ASSERT(offsetof(CameraRecordScheduleBlock, week) == 5020, "the week table lies at 5020");
QUORSETTING_ASSERT(sizeof(CameraSettingRecord) == 104448, "CameraSettingRecord is 104448 bytes");
QUORSETTING_ASSERT(offsetof(CameraSettingRecord, connection) == 4, "the connection lies at 4");
QUORSETTING_ASSERT(offsetof(CameraSettingRecord, general) == 1604, "the general block lies at 1604");
QUORSETTING_ASSERT(offsetof(CameraSettingRecord, analog) == 1872, "the analog group lies at 1872");
QUORSETTING_ASSERT(offsetof(CameraSettingRecord, ip) == 2376, "the IP camera group lies at 2376");
QUORSETTING_ASSERT(offsetof(CameraSettingRecord, ip.sensors) == 2724, "the sensor list lies at 2724");
QUORSETTING_ASSERT(offsetof(CameraSettingRecord, ip.relays) == 49196, "the relay list lies at 49196");
QUORSETTING_ASSERT(offsetof(CameraSettingRecord, schedule) == 95672, "the schedule lies at 95672");
QUORSETTING_ASSERT(sizeof(CameraThreeValueEntry) == 32, "CameraThreeValueEntry is 32 bytes");
QUORSETTING_ASSERT(sizeof(CameraStatusEntry) == 28, "CameraStatusEntry is 28 bytes");
#undef QUORSETTING_ASSERT

/* Records of the PTZ family: the pan-tilt-zoom settings of one camera, an analog camera's (ids 51xxxxx) with
 * the serial connection of its PTZ head, an IP camera's (ids 52xxxxx) without it. Analog and IP ids of one
 * block share its layout. */

/* Id 5100002: the choice indexes of the PTZ head's connection. */
typedef struct PtzConnectionBlock {
    int32_t comPort;
    int32_t address;
    int32_t baudRate;
    int32_t protocol;
} PtzConnectionBlock;

/* Ids 5100003 and 5200002: `presetCount` presets (0 to 256; read only), each with its dwell time choice and
 * a text. A write sends the presets the count names. */
typedef struct PtzPresetBlock {
    int32_t k38t77;
    int32_t presetCount;
    int32_t dwellTimes[256];
    char k69[256][32];
} PtzPresetBlock;

/* Ids 5100004 and 5200003: the auto-pan tour. `tourPresets[i]` is 1 when entry i of the auto-pan group list
 * belongs to the tour (each cell one digit); `autoPanOn` is 0 when the tour holds no preset. */
typedef struct PtzAutoPanBlock {
    int32_t autoPanOn;
    int32_t restoreAutoPan;
    int32_t restoreAutoPanTime;
    int32_t k70t9;
    int32_t tourPresets[64];
} PtzAutoPanBlock;

/* Ids 5100005 and 5200004: `speed` is 1-based; `k70t105` is read only. */
typedef struct PtzSpeedBlock {
    int32_t k70t105;
    int32_t speed;
} PtzSpeedBlock;

/* Id 5100000 (5100001: `ptzEnabled`, 0 when PTZ is off for the camera). */
typedef struct PtzAnalogRecord {
    int32_t ptzEnabled;
    PtzConnectionBlock connection;
    PtzPresetBlock presets;
    PtzAutoPanBlock autoPan;
    PtzSpeedBlock speed;
} PtzAnalogRecord;

/* Id 5200000 (5200001: `ptzEnabled`). */
typedef struct PtzIpRecord {
    int32_t ptzEnabled;
    PtzPresetBlock presets;
    PtzAutoPanBlock autoPan;
    PtzSpeedBlock speed;
} PtzIpRecord;

/* Records of the advanced IP-camera actions, queried and written one block at a time. Word 0 is the selector
 * that a query sends and a reply may overwrite (in the streams block of 2120002 the selector is its word 2).
 * A region's five numbers in 64-bit slots hold its number (from 1), then its left, top, width and height in
 * camera pixels. */

/* Id 2120005. */
typedef struct IpCamTwoWordBlock {
    int32_t selector;
    int32_t k38t119;
} IpCamTwoWordBlock;

/* Id 2120006: white balance, automatic or manual, with the red and blue gains. */
typedef struct IpCamWhiteBalanceBlock {
    int32_t selector;
    int32_t whiteBalanceMode;
    int32_t redGain;
    int32_t blueGain;
} IpCamWhiteBalanceBlock;

/* Id 2120007: colour or black and white, and black and white at night. */
typedef struct IpCamColourBlock {
    int32_t selector;
    int32_t colourMode;
    int32_t nightBlackWhite;
} IpCamColourBlock;

/* Id 2120008: the choices count from 1; the night period in minutes after midnight. */
typedef struct IpCamAdvancedPictureBlock {
    int32_t selector;
    int32_t flickerFrequency;
    int32_t wideDynamicRange;
    int32_t aeProfile;
    int32_t denoise;
    int32_t denoiseSensitivity;
    int32_t irCutFilter;
    int32_t nightStart;
    int32_t nightEnd;
    int32_t flip;
    int32_t mirror;
    int32_t nightModePriority;
} IpCamAdvancedPictureBlock;

/* Id 2120009: exposure area (entire screen, backlight compensation or 2, a customised area) and mode; slots
 * 1 to 4 of `customArea` hold the customised area. */
typedef struct IpCamExposureBlock {
    int32_t selector;
    int32_t exposureArea;
    int32_t exposureMode;
    int32_t exposureLevel;
    int32_t maximumShutter;
    int32_t gainControl;
    int32_t k156t125;
    int32_t reserved;
    NumberSlot64 customArea[5];
} IpCamExposureBlock;

/* Id 2120010. */
typedef struct IpCamThreeWordBlock {
    int32_t selector;
    int32_t k38t137;
    int32_t k38t138;
} IpCamThreeWordBlock;

/* Id 2120011: motorised focus and zoom: the lens action (1000 to 1010) and the focus point in camera
 * pixels; a reply text fills at most 256 bytes of `k26t139`. */
typedef struct IpCamFocusZoomBlock {
    int32_t selector;
    int32_t actionCode;
    int32_t focusPointX;
    int32_t focusPointY;
    char k26t139[256];
} IpCamFocusZoomBlock;

/* A region of interest of stream `streamNumber` (from 1); `regionSize` is a 1-based position in the
 * camera's region size list and `name` the stream's codec name. */
typedef struct IpCamRoiRegion {
    int32_t streamNumber;
    int32_t regionSize;
    char name[32];
    NumberSlot64 area[5];
} IpCamRoiRegion;

/* Id 2120012: `regionCount` regions of interest, at most 5; `videoStandard` is 0 for NTSC and `sensorMode`
 * a 1-based position in the camera's sensor mode list. */
typedef struct IpCamRoiBlock {
    int32_t selector;
    int32_t videoStandard;
    int32_t sensorMode;
    int32_t regionCount;
    IpCamRoiRegion regions[5];
} IpCamRoiBlock;

/* A smart stream region of stream `streamNumber`; `quality` is a 1-based position in the region's quality
 * list. */
typedef struct IpCamSmartStreamRegion {
    int32_t streamNumber;
    int32_t regionOn;
    int32_t quality;
    int32_t reserved;
    NumberSlot64 area[5];
} IpCamSmartStreamRegion;

/* Id 2120013: `regionCount` smart stream regions, at most 15. */
typedef struct IpCamSmartStreamBlock {
    int32_t selector;
    int32_t regionCount;
    IpCamSmartStreamRegion regions[15];
} IpCamSmartStreamBlock;

typedef struct IpCamPrivacyMask {
    int32_t maskOn;
    int32_t reserved;
    NumberSlot64 area[5];
} IpCamPrivacyMask;

/* Id 2120014: `maskCount` privacy masks, at most 5. */
typedef struct IpCamPrivacyMaskBlock {
    int32_t selector;
    int32_t maskCount;
    IpCamPrivacyMask masks[5];
} IpCamPrivacyMaskBlock;

typedef struct IpCamMotionRegion {
    int32_t regionOn;
    int32_t sensitivity;
    int32_t percentage;
    int32_t motionLevel;
    NumberSlot64 area[5];
} IpCamMotionRegion;

/* Id 2120015: `regionCount` motion detection regions, at most 5; `motionLevel` is the current level. */
typedef struct IpCamMotionDetectionBlock {
    int32_t selector;
    int32_t regionCount;
    IpCamMotionRegion regions[5];
} IpCamMotionDetectionBlock;

/* Records of the video analytics of an IP camera (id 2140000 and its blocks); word 0 of every block is its
 * selector. */

/* Id 2140001: `mode` is a 1-based position in the camera's analytics mode list. */
typedef struct IvaSelectionBlock {
    int32_t selector;
    int32_t mode;
} IvaSelectionBlock;

/* Id 2140002: `lineCount` crossing lines, at most 2, shown on the camera's display when `display` is 1 for
 * the time of a 1-based `displayTime` choice. Line i has two direction arrows, its angle in degrees and its
 * cells (`cellCount` of them in the text `cellList`). Line i's two type-80 numbers lie in `lineNumbers`
 * slots 3i and 3i + 1, its two type-25 numbers in slots 6 + 3i and 7 + 3i; slots 2, 5 and 8 are reserved. */
typedef struct IvaCrossLineBlock {
    int32_t selector;
    int32_t display;
    int32_t displayTime;
    int32_t lineCount;
    int32_t lineOn[2];
    int32_t arrow1[2];
    int32_t arrow2[2];
    int32_t angle[2];
    int32_t cellCount[2];
    char cellList[2][512];
    int32_t reserved[2];
    NumberSlot64 lineNumbers[11];
} IvaCrossLineBlock;

/* Id 2140003. */
typedef struct IvaTamperingBlock {
    int32_t selector;
    int32_t tamperingOn;
} IvaTamperingBlock;

/* Id 2140004: `area` holds the type-148 area, the watched region; the durations are 1-based choices. */
typedef struct IvaMissingObjectBlock {
    int32_t selector;
    int32_t display;
    int32_t missingObjectOn;
    int32_t sensitivity;
    int32_t detectionDuration;
    int32_t alertDuration;
    NumberSlot64 area[5];
} IvaMissingObjectBlock;

/* Id 2140005: `area` the type-148 area (the object's size), `detectionZone` the type-146 area. */
typedef struct IvaSuspiciousObjectBlock {
    int32_t selector;
    int32_t display;
    int32_t suspiciousObjectOn;
    int32_t sensitivity;
    int32_t detectionDuration;
    int32_t alertDuration;
    NumberSlot64 area[5];
    NumberSlot64 detectionZone[5];
} IvaSuspiciousObjectBlock;

/* Id 2140000, written whole by action 192. */
typedef struct IvaSettingRecord {
    IvaSelectionBlock selection;
    IvaCrossLineBlock crossLine;
    IvaTamperingBlock tampering;
    IvaMissingObjectBlock missingObject;
    IvaSuspiciousObjectBlock suspiciousObject;
} IvaSettingRecord;

#ifdef __cplusplus
#define QUORSETTING_ASSERT static_assert
#else
#define QUORSETTING_ASSERT _Static_assert
#endif
QUORSETTING_ASSERT(sizeof(PtzConnectionBlock) == 16, "PtzConnectionBlock is four words");
QUORSETTING_ASSERT(sizeof(PtzPresetBlock) == 9224, "PtzPresetBlock is 9224 bytes");
QUORSETTING_ASSERT(sizeof(PtzAutoPanBlock) == 272, "PtzAutoPanBlock is 68 words");
QUORSETTING_ASSERT(sizeof(PtzSpeedBlock) == 8, "PtzSpeedBlock is two words");
QUORSETTING_ASSERT(sizeof(PtzAnalogRecord) == 9524, "PtzAnalogRecord is 9524 bytes");
QUORSETTING_ASSERT(offsetof(PtzAnalogRecord, presets) == 20, "the analog presets lie at 20");
QUORSETTING_ASSERT(offsetof(PtzAnalogRecord, autoPan) == 9244, "the analog auto-pan tour lies at 9244");
QUORSETTING_ASSERT(offsetof(PtzAnalogRecord, speed) == 9516, "the analog speed lies at 9516");
QUORSETTING_ASSERT(sizeof(PtzIpRecord) == 9508, "PtzIpRecord is 9508 bytes");
QUORSETTING_ASSERT(offsetof(PtzIpRecord, autoPan) == 9228, "the IP auto-pan tour lies at 9228");
QUORSETTING_ASSERT(offsetof(PtzIpRecord, speed) == 9500, "the IP speed lies at 9500");
QUORSETTING_ASSERT(sizeof(IpCamTwoWordBlock) == 8, "IpCamTwoWordBlock is two words");
QUORSETTING_ASSERT(sizeof(IpCamWhiteBalanceBlock) == 16, "IpCamWhiteBalanceBlock is four words");
QUORSETTING_ASSERT(sizeof(IpCamColourBlock) == 12, "IpCamColourBlock is three words");
QUORSETTING_ASSERT(sizeof(IpCamAdvancedPictureBlock) == 48, "IpCamAdvancedPictureBlock is twelve words");
QUORSETTING_ASSERT(sizeof(IpCamExposureBlock) == 72, "IpCamExposureBlock is 18 words");
QUORSETTING_ASSERT(offsetof(IpCamExposureBlock, customArea) == 32, "the customised area lies at word 8");
QUORSETTING_ASSERT(sizeof(IpCamThreeWordBlock) == 12, "IpCamThreeWordBlock is three words");
QUORSETTING_ASSERT(sizeof(IpCamFocusZoomBlock) == 272, "IpCamFocusZoomBlock is four words and a text");
QUORSETTING_ASSERT(offsetof(IpCamFocusZoomBlock, k26t139) == 16, "the focus text lies at 16");
QUORSETTING_ASSERT(sizeof(IpCamRoiBlock) == 416, "IpCamRoiBlock is 104 words");
QUORSETTING_ASSERT(sizeof(IpCamRoiRegion) == 80, "a region of interest is 20 words");
QUORSETTING_ASSERT(sizeof(IpCamSmartStreamBlock) == 848, "IpCamSmartStreamBlock is 212 words");
QUORSETTING_ASSERT(sizeof(IpCamSmartStreamRegion) == 56, "a smart stream region is 14 words");
QUORSETTING_ASSERT(sizeof(IpCamPrivacyMaskBlock) == 248, "IpCamPrivacyMaskBlock is 62 words");
QUORSETTING_ASSERT(sizeof(IpCamPrivacyMask) == 48, "a privacy mask is 12 words");
QUORSETTING_ASSERT(sizeof(IpCamMotionDetectionBlock) == 288, "IpCamMotionDetectionBlock is 72 words");
QUORSETTING_ASSERT(sizeof(IpCamMotionRegion) == 56, "a motion region is 14 words");
QUORSETTING_ASSERT(sizeof(IvaCrossLineBlock) == 1176, "IvaCrossLineBlock is 294 words");
QUORSETTING_ASSERT(offsetof(IvaCrossLineBlock, cellList) == 56, "the cell lists lie at word 14");
QUORSETTING_ASSERT(offsetof(IvaCrossLineBlock, lineNumbers) == 1088, "the line numbers lie at word 272");
QUORSETTING_ASSERT(sizeof(IvaMissingObjectBlock) == 64, "IvaMissingObjectBlock is 16 words");
QUORSETTING_ASSERT(sizeof(IvaSuspiciousObjectBlock) == 104, "IvaSuspiciousObjectBlock is 26 words");
QUORSETTING_ASSERT(sizeof(IvaSettingRecord) == 1360, "IvaSettingRecord is 340 words");
QUORSETTING_ASSERT(offsetof(IvaSettingRecord, crossLine) == 8, "the cross-line block lies at word 2");
QUORSETTING_ASSERT(offsetof(IvaSettingRecord, tampering) == 1184, "the tampering block lies at word 296");
QUORSETTING_ASSERT(offsetof(IvaSettingRecord, missingObject) == 1192, "the missing object lies at word 298");
QUORSETTING_ASSERT(offsetof(IvaSettingRecord, suspiciousObject) == 1256,
                   "the suspicious object lies at word 314");
#undef QUORSETTING_ASSERT

#ifdef __cplusplus
}
#endif

#endif
