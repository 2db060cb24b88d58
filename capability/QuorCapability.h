/* Public interface of the capability library: reads a capability XML file into a caller-owned record chosen
 * by a capability type id. Plain C. Every record and every entry table belongs to the caller, who zeroes
 * them, sets the record's input fields and links an entry table to each list item before a read; the library
 * never allocates for the caller and writes only the fields whose Items it finds. */
#ifndef QUORCAPABILITY_H
#define QUORCAPABILITY_H

#include <stddef.h>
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

/* Capability type ids: each selects a record and the Session (or, for a group id, the Sessions) read for it.
 */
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
    KYVCST_SESSION_PTZ_IPCAM_AUTO_PAN = 520004,

    /* IP-camera protocol and model lists, standard IP-camera models. */
    KYVCST_SESSION_IPCAM_MODULE = 400001,
    KYVCST_SESSION_IPCAM_PROTOCOL_LIST = 400002,
    KYVCST_SESSION_IPCAM_MODEL_LIST = 400003,
    KYVCST_SESSION_IPCAM_MULTI_STREAM = 400004,
    KYVCST_SESSION_IPCAM_MODEL = 400005,
    KYVCST_SESSION_IPCAM_STREAM_CODEC = 400006,
    KYVCST_SESSION_IPCAM_STREAM_PROFILE = 400007,
    KYVCST_SESSION_IPCAM_ADV_SETTING = 400008,
    KYVCST_SESSION_IPCAM_ANALOG = 400009,
    KYVCST_SESSION_IPCAM_STANDARD = 410000,
    KYVCST_SESSION_IPCAM_VIDEO_TYPE = 410001,
    KYVCST_SESSION_IPCAM_CHANNEL = 410002,
    KYVCST_SESSION_IPCAM_AUDIO = 410003,
    KYVCST_SESSION_IPCAM_MOTION = 410004,
    KYVCST_SESSION_IPCAM_PTZ = 410005,
    KYVCST_SESSION_IPCAM_SETTING = 410006,
    KYVCST_SESSION_IPCAM_IO = 410007,
    KYVCST_SESSION_IPCAM_VIDEO_ADJUST = 410008,
    KYVCST_SESSION_IPCAM_STREAM_COUNT = 410009,
    KYVCST_SESSION_IPCAM_STREAM_UTILITY = 410010,

    /* ONVIF cameras: the files converted from their INI files. */
    KYVCST_SESSION_ONVIF = 420000,
    KYVCST_SESSION_ONVIF_SETTING = 420001,
    KYVCST_SESSION_ONVIF_LIVE_PROFILE = 420002,
    KYVCST_SESSION_ONVIF_PROFILE_NUMBER = 420003,
    KYVCST_SESSION_ONVIF_PROFILE_MAPPING = 420004,
    KYVCST_SESSION_ONVIF_CODEC_TYPE = 420005,
    KYVCST_SESSION_ONVIF_STREAM_PROFILE = 420006,
    KYVCST_SESSION_ONVIF_VIDEO_SOURCE = 420007,
    KYVCST_SESSION_ONVIF_VIDEO_ADJUST = 420008,

    /* Advanced IP-camera models. */
    KYVCST_SESSION_IPCAM_ADVANCED_STREAM_COUNT = 430001,
    KYVCST_SESSION_IPCAM_ADVANCED_SETTING = 430002,
    KYVCST_SESSION_IPCAM_ADVANCED_IO = 430003,
    KYVCST_SESSION_IPCAM_ADVANCED_VIDEO_ADJUST = 430004,
    KYVCST_SESSION_IPCAM_ADVANCED_CODEC_REFERENCE = 430005,
    KYVCST_SESSION_IPCAM_ADVANCED_CODEC_LIST = 430006,
    KYVCST_SESSION_IPCAM_ADVANCED_PREFERENCE = 430007,
    KYVCST_SESSION_IPCAM_ADVANCED_EXPOSURE = 430008,
    KYVCST_SESSION_IPCAM_ADVANCED_PRIVACY_MASK = 430009,
    KYVCST_SESSION_IPCAM_ADVANCED_MOTION_DETECTION = 430010,
    KYVCST_SESSION_IPCAM_ADVANCED_AUDIO = 430011,
    KYVCST_SESSION_IPCAM_ADVANCED_MFZ = 430012,
    KYVCST_SESSION_IPCAM_ADVANCED_IVA = 430013,
    KYVCST_SESSION_IPCAM_ADVANCED_SMART_STREAM = 430014,
    KYVCST_SESSION_IPCAM_ADVANCED_SMART_STREAM_REGION = 430015,
    KYVCST_SESSION_IPCAM_ADVANCED_BITRATE_MODE_REFERENCE = 430016,
    KYVCST_SESSION_IPCAM_ADVANCED_BITRATE_MODE = 430017,
    KYVCST_SESSION_IPCAM_ADVANCED_STREAM_REFERENCE = 430018,
    KYVCST_SESSION_IPCAM_ADVANCED_SENSOR = 430019,
    KYVCST_SESSION_IPCAM_ADVANCED_SENSOR_REFERENCE = 430020,
    KYVCST_SESSION_IPCAM_ADVANCED_NAMED_LIST = 430021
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

/* IP-camera protocol and model lists; the protocol list, the model list and the three model columns use
 * tables of KYVCST_IPCAM_LIST_SLOTS. */

typedef struct IpCamModuleCapability {
    char Enable_MultiStream[32];
    char Version[32];
    char RCVersion[32];
    char Date[128];
} IpCamModuleCapability;

/* The protocol names; only the first Item "IP_CAMERA" of its Session is taken. */
typedef struct IpCamProtocolListCapability {
    CapabilityListItem IP_CAMERA;
} IpCamProtocolListCapability;

/* Filled in four reads on one record: 400003 reads the model list (only the first Item "MODEL" is taken),
 * then 400004, 400008 and 400009 put the text of every Item named after model i into slot i of their column.
 * Each column points at a table of KYVCST_IPCAM_LIST_SLOTS slots. */
typedef struct IpCamModelListCapability {
    CapabilityListItem MODEL;
    CapabilityListEntry* multiStreamColumn;
    CapabilityListEntry* advSettingColumn;
    CapabilityListEntry* analogColumn;
} IpCamModelListCapability;

/* Read from the Session named `sessionName`. */
typedef struct IpCamModelCapability {
    char sessionName[32]; /* input */
    char IPCameraType[32];
    int32_t UseOnvif;
    char EntryPointString[128];
} IpCamModelCapability;

/* Read from the Session "STREAM<streamIndex>.CODEC"; a stream index other than 0, 1 or 2 reads nothing. */
typedef struct IpCamStreamCodecCapability {
    int32_t streamIndex; /* input */
    int32_t CodecNum;
    int32_t CodecDefault;
    char Codec0[32];
    char Codec1[32];
    char Codec2[32];
} IpCamStreamCodecCapability;

/* One stream's profile, 400007 from a standard model file, 420006 from a converted ONVIF file.
 * 400007 reads "SETTING.<codec>" (videoStandard 2) or "PAL.<codec>" (1) when streamIndex is -1, else
 * "STREAM<streamIndex>.SETTING.<codec>" or "STREAM<streamIndex>.PAL.<codec>"; its frame-rate Item is
 * "Resolution<resolutionIndex + 1>.FramerateType". 420006 reads "Profile<streamIndex + 1>.<codec>" and the
 * frame-rate Item "Resolution<resolutionIndex + 1>.Framerate". A negative resolutionIndex wants no frame
 * rate. A frame-rate Item whose uitype is exactly "ComboBox" fills frameRateList, any other frameRateNumber.
 * After the Session the lists ResolutionType, frameRateList, then QualityType (bitrateControl 1) or
 * BitrateType (bitrateControl 0) are read, each only when its Item was seen and named a list. Tables of
 * KYVCST_LIST_SLOTS. */
typedef struct StreamProfileCapability {
    int32_t streamIndex;     /* input */
    int32_t videoStandard;   /* input: 2 NTSC ("SETTING"), 1 PAL */
    char codecName[32];      /* input */
    int32_t resolutionIndex; /* input, 0-based */
    int32_t bitrateControl;  /* input: 1 quality, 0 bitrate */
    CapabilityListItem ResolutionType;
    int32_t CameraAbility;
    CapabilityNumberItem frameRateNumber;
    CapabilityListItem frameRateList;
    int32_t BitrateMode;
    CapabilityNumberItem Quality;
    CapabilityListItem QualityType;
    CapabilityListItem BitrateType;
} StreamProfileCapability;

/* Members of the standard IP-camera group 410000, each also readable by its own id. */

typedef struct IpCamVideoTypeCapability {
    int32_t VideoNum;
    char Video1[32];
    char Video2[32];
    char Video3[32];
    int32_t beta;
    char VERSION[32];
} IpCamVideoTypeCapability;

typedef struct IpCamChannelCapability {
    int32_t ChannelNum;
    int32_t EnableNativeRecord;
    int32_t EnableOnlyDecodeKey;
    int32_t DirectIELink;
} IpCamChannelCapability;

typedef struct IpCamAudioCapability {
    int32_t AudioSupport;
    int32_t TalkSupport;
} IpCamAudioCapability;

typedef struct IpCamMotionCapability {
    int32_t MotionSupport;
    int32_t UseOnvif;
} IpCamMotionCapability;

typedef struct IpCamPtzCapability {
    int32_t PTZSupport;
    int32_t TotalPresetNum;
    int32_t PTZSpeedNum;
    int32_t _8DSupport; /* the Item "8DSupport" */
    char PtzFile[256];
    int32_t Continuous;
    int32_t TiltPan;
    int32_t KeepMove;
    int32_t SpeedType;
    int32_t UseOnvif;
    int32_t TYPE2_MovePeriod;
} IpCamPtzCapability;

/* Read from the first Session named "SETTING" or "BASIC" (410006, 430002). */
typedef struct IpCamSettingCapability {
    int32_t CameraAbility;
    int32_t UseOnvif;
    char BrandMode[32];
} IpCamSettingCapability;

/* "SETTING.IO" or "BASIC.IO" (410007, 430003). */
typedef struct IpCamIoCapability {
    int32_t SensorNum;
    int32_t RelayNum;
} IpCamIoCapability;

/* "SETTING.BCHS" or "BASIC.BCHS" (410008, 430004); "VideoSource1" or "BASIC.BCHS" (420008). */
typedef struct VideoAdjustCapability {
    CapabilityNumberItem Brightness;
    CapabilityNumberItem Contrast;
    CapabilityNumberItem Hue;
    CapabilityNumberItem Saturation;
    CapabilityNumberItem Sharpness;
} VideoAdjustCapability;

/* "VideoStream" or "VIDEOSTREAM" (410009, 430001). */
typedef struct IpCamStreamCountCapability {
    int32_t NumofStream;
} IpCamStreamCountCapability;

typedef struct IpCamStreamUtilityCapability {
    int32_t PreviewSingle;
    int32_t PreviewMulti;
    int32_t RemoteMode1;
    int32_t RemoteMode2;
    int32_t RemoteMode3;
    int32_t Record;
} IpCamStreamUtilityCapability;

/* Group 410000; the group reads its members in id order (410001 to 410010), which differs from this layout.
 */
typedef struct IpCamStandardCapability {
    IpCamVideoTypeCapability videoType;
    IpCamChannelCapability channel;
    IpCamAudioCapability audio;
    IpCamMotionCapability motion;
    IpCamStreamCountCapability streamCount;
    IpCamStreamUtilityCapability streamUtility;
    IpCamPtzCapability ptz;
    IpCamSettingCapability setting;
    IpCamIoCapability io;
    VideoAdjustCapability videoAdjust;
} IpCamStandardCapability;

/* ONVIF records; their lists use tables of KYVCST_LIST_SLOTS. */

typedef struct OnvifSettingCapability {
    char Brand[32];
    char Model[32];
    char SerialNumber[32];
    char FirmwareVersion[32];
    int32_t MetadataVersion;
    int32_t CameraAbility;
    int32_t CameraAbility_2;
    int32_t CameraAbility_3;
} OnvifSettingCapability;

typedef struct OnvifLiveProfileCapability {
    char LiveProfile_0[32];
    char LiveProfile_1[32];
    char LiveProfile_2[32];
} OnvifLiveProfileCapability;

/* "Profile_Number" (420003) or "Profile_Mapping" (420004). */
typedef struct OnvifProfileListCapability {
    CapabilityListItem ProfileType;
} OnvifProfileListCapability;

/* Read from the Session `sessionName`, or "Profile<profileIndex + 1>" when that is empty. */
typedef struct OnvifCodecTypeCapability {
    char sessionName[32]; /* input */
    int32_t profileIndex; /* input, 0-based */
    CapabilityListItem CodecType;
} OnvifCodecTypeCapability;

typedef struct OnvifVideoSourceCapability {
    CapabilityListItem VideoSourceType;
} OnvifVideoSourceCapability;

/* Group 420000: reads 420001, 420003 and 420004; the liveProfile place is left as the caller set it. */
typedef struct OnvifCapability {
    OnvifSettingCapability setting;
    OnvifLiveProfileCapability liveProfile;
    OnvifProfileListCapability profileNumber;
    OnvifProfileListCapability profileMapping;
} OnvifCapability;

/* Advanced IP-camera records; their lists use tables of KYVCST_LIST_SLOTS. Several of them name the Session
 * or Item of a later read: codecRef (430005) is the codecRef of 430006; BitrateModeRef (430016, 430018) the
 * sessionName of 430017; CameraAbilityRef (430018) the sessionName of 430019; refText (430020) the itemName
 * of 430021, read with the sessionName of 430020. */

/* "CODEC.SINGLE", "CODEC.DUAL" or "CODEC.TRIPLE" by streamCount 1, 2 or 3; the Item
 * "S<streamIndex>.CodecRef". A streamIndex that is negative or not below streamCount reads nothing. */
typedef struct AdvCodecRefCapability {
    int32_t streamIndex; /* input, 0-based */
    int32_t streamCount; /* input */
    char codecRef[128];
} AdvCodecRefCapability;

/* The Session of 430005; the list of the Item named codecRef. */
typedef struct AdvCodecListCapability {
    int32_t streamIndex; /* input */
    int32_t streamCount; /* input */
    char codecRef[128];  /* input */
    CapabilityListItem codecList;
} AdvCodecListCapability;

typedef struct AdvPreferenceCapability {
    int32_t WBAbility;
    CapabilityListItem WBMode;
    CapabilityNumberItem WBRedGain;
    CapabilityNumberItem WBBlueGain;
    int32_t CSAbility;
    CapabilityListItem CSColor;
    CapabilityListItem CSBWNight;
    int32_t ADVAbility;
    CapabilityListItem ADVAEProfile;
    CapabilityListItem ADVFlicker;
    CapabilityListItem ADVWDR;
    CapabilityListItem ADVDenoise;
    CapabilityNumberItem ADVDenoiseSensitivity;
    CapabilityListItem ADVIRCutFilter;
    CapabilityListItem ADVNightModePriority;
} AdvPreferenceCapability;

typedef struct AdvExposureCapability {
    int32_t ExposureAbility;
    CapabilityListItem ExposureArea;
    char VisualRangeMode[32];
    int32_t NTSC_VisualRangeWidth;
    int32_t NTSC_VisualRangeHeight;
    int32_t PAL_VisualRangeWidth;
    int32_t PAL_VisualRangeHeight;
    CapabilityListItem ExposureMode;
    CapabilityListItem ExposureLevel;
    CapabilityListItem Flicker;
    CapabilityListItem Flicker1_MaxShutter; /* the Item "Flicker1.MaxShutter" */
    CapabilityListItem Flicker2_MaxShutter; /* the Item "Flicker2.MaxShutter" */
    CapabilityNumberItem GainControl;
} AdvExposureCapability;

typedef struct AdvPrivacyMaskCapability {
    int32_t PrivacyMaskSupport;
    int32_t PrivacyMaskNum;
    char VisualRangeMode[32];
    int32_t NTSC_VisualRangeWidth;
    int32_t NTSC_VisualRangeHeight;
    int32_t PAL_VisualRangeWidth;
    int32_t PAL_VisualRangeHeight;
} AdvPrivacyMaskCapability;

typedef struct AdvMotionDetectionCapability {
    int32_t MotionDetectionSupport;
    char MotionWindowType[32];
    int32_t MotionWindowNum;
    char VisualRangeMode[32];
    int32_t NTSC_VisualRangeWidth;
    int32_t NTSC_VisualRangeHeight;
    int32_t PAL_VisualRangeWidth;
    int32_t PAL_VisualRangeHeight;
    CapabilityNumberItem Sensitivity;
    CapabilityNumberItem Percentage;
    int32_t MonitorEnable;
} AdvMotionDetectionCapability;

typedef struct AdvAudioCapability {
    int32_t AudioAbility;
} AdvAudioCapability;

typedef struct AdvMfzCapability {
    int32_t MFZAbility;
    char VisualRangeMode[32];
    int32_t NTSC_VisualRangeWidth;
    int32_t NTSC_VisualRangeHeight;
    int32_t PAL_VisualRangeWidth;
    int32_t PAL_VisualRangeHeight;
} AdvMfzCapability;

typedef struct AdvIvaCapability {
    int32_t IVAAbility;
    CapabilityListItem IVAMode;
    char VisualRangeMode[32];
    int32_t NTSC_VisualRangeWidth;
    int32_t NTSC_VisualRangeHeight;
    int32_t PAL_VisualRangeWidth;
    int32_t PAL_VisualRangeHeight;
    int32_t TPAbility;
    int32_t CDAbility;
    int32_t CDLineNum;
    char CDBlockSize[32];
    CapabilityListItem CDDisplayMode;
    int32_t MOAbility;
    CapabilityNumberItem MOSensivity;
    CapabilityListItem MODetectionDuration;
    CapabilityListItem MOAlarmDuration;
    int32_t SOAbility;
    CapabilityNumberItem SOSensivity;
    CapabilityListItem SODetectionDuration;
    CapabilityListItem SOAlarmDuration;
} AdvIvaCapability;

typedef struct AdvSmartStreamCapability {
    CapabilityListItem SmartStream_Codec; /* the Item "SmartStream.Codec" */
    char VisualRangeMode[32];
    int32_t NTSC_VisualRangeWidth;
    int32_t NTSC_VisualRangeHeight;
    int32_t PAL_VisualRangeWidth;
    int32_t PAL_VisualRangeHeight;
    int32_t SmartStreamSupport;
    CapabilityListItem SmartStream;
    int32_t SmartStream1_RegionNum; /* the Item "SmartStream1.RegionNum" */
    int32_t SmartStream2_RegionNum;
    int32_t SmartStream3_RegionNum;
} AdvSmartStreamCapability;

/* "SMARTSTREAM", the list of the Item "SmartStream<streamNumber>.Region<regionNumber>.Quality"; nothing is
 * wanted unless both numbers are positive. */
typedef struct AdvSmartStreamRegionCapability {
    int32_t streamNumber; /* input, 1-based */
    int32_t regionNumber; /* input, 1-based */
    CapabilityListItem regionQuality;
} AdvSmartStreamRegionCapability;

/* "BITRATEMODE.<mode>". */
typedef struct AdvBitrateModeRefCapability {
    char mode[32]; /* input */
    char BitrateModeRef[128];
} AdvBitrateModeRefCapability;

typedef struct AdvBitrateModeCapability {
    char sessionName[128]; /* input */
    int32_t BitrateMode;
    CapabilityListItem Bitrate;
    CapabilityListItem Quality;
} AdvBitrateModeCapability;

/* "<prefix>.TRIPLE.S<streamIndex>.<suffix>" (streamCount 3), "<prefix>.DUAL.S<streamIndex>.<suffix>" (2),
 * else
 * "<prefix>.SINGLE.S0.<suffix>". */
typedef struct AdvStreamRefCapability {
    char prefix[32];     /* input */
    int32_t streamCount; /* input */
    int32_t streamIndex; /* input */
    char suffix[32];     /* input */
    char CameraAbilityRef[128];
    char BitrateModeRef[128];
} AdvStreamRefCapability;

typedef struct AdvSensorCapability {
    char sessionName[128]; /* input */
    int32_t CameraAbility;
    CapabilityListItem Sensor;
} AdvSensorCapability;

/* The Item "Sensor<s>.ROIRef" when roiNumber is below 1, "Sensor<s>.ROI<r>.ResRef" when resolutionNumber is
 * below 1, else "Sensor<s>.ROI<r>.Res<n>.FpsRef"; none when sensorNumber is below 1. It gives refText (its
 * text) and its max and min attributes. */
typedef struct AdvSensorRefCapability {
    char sessionName[128];    /* input */
    int32_t sensorNumber;     /* input, 1-based */
    int32_t roiNumber;        /* input */
    int32_t resolutionNumber; /* input */
    char refText[128];
    int32_t max;
    int32_t min;
} AdvSensorRefCapability;

typedef struct AdvNamedListCapability {
    char sessionName[128]; /* input */
    char itemName[128];    /* input */
    CapabilityListItem namedList;
} AdvNamedListCapability;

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
QUORCAPABILITY_STATIC_ASSERT(sizeof(IpCamModuleCapability) == 224, "IP-camera module layout");
QUORCAPABILITY_STATIC_ASSERT(sizeof(IpCamModelCapability) == 196, "IP-camera model layout");
QUORCAPABILITY_STATIC_ASSERT(sizeof(IpCamStreamCodecCapability) == 108, "IP-camera stream codec layout");
QUORCAPABILITY_STATIC_ASSERT(sizeof(IpCamPtzCapability) == 296, "IP-camera PTZ layout");
QUORCAPABILITY_STATIC_ASSERT(sizeof(IpCamStandardCapability) == 780, "standard IP-camera layout");
QUORCAPABILITY_STATIC_ASSERT(offsetof(IpCamStandardCapability, ptz) == 196, "standard IP-camera PTZ place");
QUORCAPABILITY_STATIC_ASSERT(sizeof(VideoAdjustCapability) == 240, "video adjustment layout");
QUORCAPABILITY_STATIC_ASSERT(sizeof(OnvifSettingCapability) == 144, "ONVIF setting layout");
QUORCAPABILITY_STATIC_ASSERT(sizeof(OnvifLiveProfileCapability) == 96, "ONVIF live profile layout");
QUORCAPABILITY_STATIC_ASSERT(sizeof(AdvCodecRefCapability) == 136, "codec reference layout");
QUORCAPABILITY_STATIC_ASSERT(sizeof(AdvPrivacyMaskCapability) == 56, "privacy mask layout");
QUORCAPABILITY_STATIC_ASSERT(sizeof(AdvMotionDetectionCapability) == 188, "motion detection layout");
QUORCAPABILITY_STATIC_ASSERT(sizeof(AdvMfzCapability) == 52, "focus and zoom layout");
QUORCAPABILITY_STATIC_ASSERT(sizeof(AdvBitrateModeRefCapability) == 160, "bitrate-mode reference layout");
QUORCAPABILITY_STATIC_ASSERT(sizeof(AdvStreamRefCapability) == 328, "stream reference layout");
QUORCAPABILITY_STATIC_ASSERT(sizeof(AdvSensorRefCapability) == 276, "sensor reference layout");

/* Fills `record`, the caller's record of the type that `typeId` selects, from the capability XML file at
 * `path` (UTF-8). Returns 0 when `record` or `path` is null, else 1: also when the file is missing or
 * unreadable, when the id is unknown and when nothing was found, so the caller checks its path before the
 * call. Any thread may call; reads run one at a time in the process. */
QUORCAPABILITY_API int kyvReadCapabilityFromFile(int typeId, void* record, const char* path);

/* Converts the INI capability file of an ONVIF camera channel into a capability XML file beside it, with the
 * same base name, the extension "xml" and the root name "ONVIF_<base name>", and writes that file's path into
 * `outputPath` (at least 256 bytes). Returns 0, leaving `outputPath` untouched, when a path is null, when
 * `sourcePath` is longer than 255 characters, has no "." or no folder separator ("/" or "\\"), when its base
 * name is longer than 31 characters or when the output path would not fit 256 bytes; else 1, whether or not
 * the conversion succeeded: the caller checks that the output file exists. A conversion that fails leaves no
 * output file; one that succeeds replaces the old file whole. Conversions and reads run one at a time in the
 * process. */
QUORCAPABILITY_API int kyvConvertToXmlFile(const char* sourcePath, char* outputPath);

#ifdef __cplusplus
}
#endif

#endif
