/* Public interface of the device SDK: plain C functions, opaque handles, caller-owned records. */
#ifndef QUORSDK_H
#define QUORSDK_H

#include <stdint.h>

#include "KyvCode.h"

#if defined(QUORSDK_BUILDING)
#define QUORSDK_API __attribute__((visibility("default")))
#else
#define QUORSDK_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef void* KyvHandle;
typedef void* KyvUserDefinedData;

/* Called for device events (service null), service events (both set) and search results (both null).
 * `data` is valid only during the call; the return value is ignored. */
typedef int32_t (*KyvMessageHandler)(KyvHandle device, KyvHandle service, int32_t event, void* data, int32_t code);

/* Time value. Form 0: seconds since 1970 and microseconds. Form 1: a file time in 100 ns units since 1601,
 * low 32 bits in `high`, high 32 bits in `low`. */
typedef struct KyvTime {
    int32_t type;
    uint32_t high;
    uint32_t low;
} KyvTime;

enum {
    KYV_TIME_UNKNOWN = -1,
    KYV_TIME_LINUX = 0,
    KYV_TIME_WINDOWS = 1,
    KYV_TIME_IOS = 2
};

/* Frame types of a frame header. Playback records also carry the empty record (0) and the end mark. */
enum {
    KYV_FRAME_TYPE_NONE = 0,
    KYV_FRAME_TYPE_KEY = 16,
    KYV_FRAME_TYPE_PREDICTED = 32,
    KYV_FRAME_TYPE_AUDIO = 64,
    KYV_FRAME_TYPE_POS = 128,
    KYV_FRAME_TYPE_END = 0x100
};

/* A frame handed to the preview callbacks: the fields of the recorder's frame header with the data address
 * filled in. The record and its data belong to the SDK and are valid only during the callback. */
typedef struct KyvFrameData {
    uint16_t channel;
    uint8_t padding0[2];
    uint32_t reserved4;
    uint32_t dataSize;
    uint32_t frameType;
    /* Video: picture width and height. Audio: sample rate, bits per sample and channel count. */
    uint16_t width;
    uint16_t height;
    uint8_t audioChannels;
    uint8_t sequence;
    uint8_t padding1[2];
    KyvTime time;
    /* Compressed data: the codec (a FourCC, or the audio codec number); decoded video: the output format. */
    uint32_t fourCC;
    uint8_t videoLoss;
    uint8_t motion;
    uint8_t reserved42[18];
    /* Header plus data: dataSize + 72. */
    uint32_t totalLength;
    void* data;
    uint32_t reserved68;
} KyvFrameData;

/* The live-preview video, audio and POS callbacks: the stream, the stream's user data (the value of its
 * `userDefinedData`) and the frame. The record and its data are valid only during the call. */
typedef void (*KyvPreviewFrameCallback)(KyvHandle stream, KyvUserDefinedData userData, KyvFrameData* frame);

/* Decode modes of a live-preview request. */
enum {
    KYV_PREVIEW_DECODE_NONE = 0,
    KYV_PREVIEW_DECODE_VIDEO = 1,
    KYV_PREVIEW_DECODE_AUDIO = 2,
    KYV_PREVIEW_DECODE_BOTH = 3
};

/* One channel of a live-preview start, stop or stream switch. The caller owns the array. */
typedef struct KyvPreviewInfo {
    /* Camera number on the recorder, 0 to 999. */
    int32_t cameraUid;
    int32_t streamNo;
    /* Entries of the stream's video frame pool: 0 means 5; 15 or more paces decoding by the frame times. */
    int32_t frameBufferCount;
    /* KYV_PREVIEW_DECODE_*; bit 0 gives the stream a decoding thread, other values decode nothing. */
    int32_t decodeMode;
    /* Handed to every callback of the stream and used as the code of its events. */
    KyvUserDefinedData userDefinedData;
    int32_t audioEnable;
    int32_t posEnable;
    /* Written by the start; names the stream for stop and switch. */
    KyvHandle streamHandle;
    /* FourCC of decoded video, "YUY2" or "RGB3"; anything else means "YUY2". */
    uint32_t outputFormat;
} KyvPreviewInfo;

/* Flags of a playback request. */
enum {
    KYV_PLAYBACK_FLAG_DECODE_VIDEO = 0x1,
    KYV_PLAYBACK_FLAG_DECODE_AUDIO = 0x2,
    /* Decoded frames wait in a queue of GOP-count entries and reach the callback from the callback thread. */
    KYV_PLAYBACK_FLAG_DECODED_QUEUE = 0x4,
    /* The list request is marked "INFALLIBLE". */
    KYV_PLAYBACK_FLAG_INFALLIBLE = 0x100,
    KYV_PLAYBACK_FLAG_NO_FULL_DECODE = 0x200,
    /* Whole GOPs stay in memory (the received-frame queue) instead of storage files. */
    KYV_PLAYBACK_FLAG_GOPS_IN_MEMORY = 0x800
};

/* Data request types of a playback request. */
enum {
    KYV_PLAYBACK_WHOLE_GOPS = 0,
    KYV_PLAYBACK_KEY_FRAMES = 1
};

/* One playback stream of options 16, 17 and 200, owned by the caller. Clients build it zeroed, with flags 0xA07
 * and a GOP count of 10. */
typedef struct KyvPlaybackInfo {
    /* Camera on the recorder, the first number of the media list name. */
    int32_t cameraId;
    int32_t secondaryId;
    /* Zero-terminated UTF-8: the client's temporary folder. */
    char path[256];
    KyvTime beginTime;
    KyvTime endTime;
    /* Entries of each frame queue of the stream; 0 means 5. */
    int32_t gopCount;
    KyvUserDefinedData userData;
    /* Written by the service: the stream, or null when it could not be opened. */
    KyvHandle streamHandle;
    /* KYV_PLAYBACK_WHOLE_GOPS or KYV_PLAYBACK_KEY_FRAMES; other values mean whole GOPs. */
    int32_t dataRequestType;
    /* KYV_PLAYBACK_FLAG_* */
    uint32_t flags;
    int32_t reserved;
    int32_t qualityMode;
    /* FourCC of decoded video, "YUY2" or "RGB3"; anything else means "YUY2". */
    uint32_t outputFormat;
} KyvPlaybackInfo;

/* A frame record of playback as handed to the media callback: the recorder's 32-byte prefix, then the frame
 * header in the 32-bit layout whose `data` holds the address of the first data byte (null in empty and end
 * records). The record and its data belong to the SDK. */
typedef struct KyvFramePackageHeader {
    /* "06TR" in every record from the recorder; 0 in empty and end records. */
    uint8_t magic[4];
    uint8_t reserved4[8];
    /* Bytes of the record as received, from the magic to the end of its 4-byte trailer. */
    uint32_t totalLength;
    uint8_t reserved16[16];
    KyvFrameData header;
} KyvFramePackageHeader;

/* One time window of a snapshot (option 31), owned by the caller; an array of them per call. */
typedef struct KyvSnapshotInfo {
    int32_t cameraId;
    int32_t secondaryId;
    KyvTime beginTime;
    KyvTime endTime;
    /* As the flags of KyvPlaybackInfo. */
    uint32_t flags;
    /* Cleared by the service; the record received for the window. */
    KyvFramePackageHeader* record;
    /* Handed to the media callback with the window's record. */
    KyvUserDefinedData userData;
    uint32_t outputFormat;
} KyvSnapshotInfo;

/* The playback media callback: the stream, its user data and the record. The result is not used. */
typedef int32_t (*KyvPlaybackMediaCallback)(KyvHandle stream, KyvUserDefinedData userData,
                                            KyvFramePackageHeader* record);

/* Control options of the recorded-media playback service (service type 2). */
enum {
    KYVOPT_SET_USER_DEFINED_DATA = 2,
    KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_MEDIA_CALL_BACK = 15,
    KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN = 16,
    KYVOPT_RECORDED_MEDIA_PLAYBACK_CLOSE = 17,
    KYVOPT_RECORDED_MEDIA_PLAYBACK_PLAY = 18,
    KYVOPT_RECORDED_MEDIA_PLAYBACK_REVERSE = 19,
    KYVOPT_RECORDED_MEDIA_PLAYBACK_PREVIOUS = 20,
    KYVOPT_RECORDED_MEDIA_PLAYBACK_NEXT = 21,
    KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_DATA_REQ_TYPE = 22,
    KYVOPT_RECORDED_MEDIA_PLAYBACK_SEEK = 23,
    KYVOPT_RECORDED_MEDIA_PLAYBACK_PAUSE = 24,
    KYVOPT_RECORDED_MEDIA_PLAYBACK_STOP = 25,
    KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_PLAY_TIME = 26,
    KYVOPT_RECORDED_MEDIA_PLAYBACK_GET_PLAY_TIME = 27,
    KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_SPEED = 28,
    KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_AUDIO = 29,
    KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_ABORT_WAIT = 30,
    KYVOPT_RECORDED_MEDIA_SNAPSHOT = 31,
    KYVOPT_RECORDED_MEDIA_SNAPSHOT_CANCEL = 32,
    KYVOPT_RECORDED_MEDIA_GET_MONTH_STATUS = 33,
    KYVOPT_RECORDED_MEDIA_GET_DAY_STATUS = 34,
    KYVOPT_RECORDED_MEDIA_GET_HOUR_STATUS = 35,
    KYVOPT_RECORDED_MEDIA_SET_SEARCH_CALL_BACK = 38,
    KYVOPT_RECORDED_MEDIA_START_SEARCH = 39,
    KYVOPT_RECORDED_MEDIA_GET_SEARCH_RESULT = 40,
    KYVOPT_RECORDED_MEDIA_STOP_SEARCH = 41,
    KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_QUALITY_MODE = 200
};

/* Options 33 and 34: which days of a month (one value per day, then a 0 byte) or which slots of a day (one
 * value per slot) hold recordings of `dataType`, written from byte 17 as numbers 0 to 9. A negative camera
 * id asks for every camera. The record is shared by its byte layout. */
enum { KYV_RECORD_STATUS_INFO_SIZE = 764, KYV_RECORD_STATUS_OFFSET = 17 };
typedef struct KyvRecordStatusInfo {
    int32_t cameraId;
    KyvTime time;
    uint8_t dataType;
    uint8_t status[KYV_RECORD_STATUS_INFO_SIZE - KYV_RECORD_STATUS_OFFSET];
} KyvRecordStatusInfo;

#ifdef __cplusplus
static_assert(sizeof(KyvRecordStatusInfo) == KYV_RECORD_STATUS_INFO_SIZE, "KyvRecordStatusInfo is 764 bytes");
#else
_Static_assert(sizeof(KyvRecordStatusInfo) == KYV_RECORD_STATUS_INFO_SIZE, "KyvRecordStatusInfo is 764 bytes");
#endif

/* The caller's buffer that an event search (option 39) fills with the recorder's day index. */
typedef struct KyvEventSearchBuffer {
    uint32_t size;
    uint8_t* buffer;
} KyvEventSearchBuffer;

/* One hit of option 40: an entry of the day index cut to its window. */
typedef struct KyvEventSearchHit {
    uint32_t key;
    int32_t cameraId;
    int32_t secondaryId;
    KyvTime beginTime;
    KyvTime endTime;
} KyvEventSearchHit;

/* A time window that collects the entries of one key. `hitCount` is the capacity of `hits` on the way in
 * and the number of hits written on the way out. */
typedef struct KyvEventSearchWindow {
    uint32_t key;
    KyvTime beginTime;
    KyvTime endTime;
    uint32_t hitCount;
    KyvEventSearchHit* hits;
} KyvEventSearchWindow;

/* An event search (options 39 and 40). The first window's times give the period fetched; `maximumHits`
 * bounds the hits of all windows together; `userData` is the code of every search event. */
typedef struct KyvEventSearchInfo {
    int32_t cameraId;
    int32_t secondaryId;
    int32_t reserved;
    uint32_t windowCount;
    KyvEventSearchBuffer* indexBuffer;
    uint32_t maximumHits;
    KyvEventSearchWindow* windows;
    KyvUserDefinedData userData;
} KyvEventSearchInfo;

/* One entry of a day index as the recorder writes it (little-endian): seconds from the start of its hour. */
typedef struct KyvTimeLineSnapShot {
    uint32_t key;
    uint16_t begin;
    uint16_t end;
} KyvTimeLineSnapShot;

/* The search callback (option 38): event 1 with the search's copy of the request and its user data when the
 * day index is in the buffer, else an error code. Called on a worker thread; the result is not used. */
typedef intptr_t (*KyvEventSearchCallback)(intptr_t event, intptr_t data, intptr_t code);

/* Log targets of kyvSetLogTarget. */
enum {
    KYV_LOG_TARGET_NONE = 0,
    KYV_LOG_TARGET_STDOUT = 1,
    KYV_LOG_TARGET_STDERR = 2,
    KYV_LOG_TARGET_FILE = 3,
    KYV_LOG_TARGET_MESSAGE_HANDLER = 4,
    KYV_LOG_TARGET_DEBUGGER = 5
};

/* Info types of kyvGetDeviceInfo. */
enum {
    KYV_DEVICE_INFO_IP = 0,
    KYV_DEVICE_INFO_PORT = 1,
    KYV_DEVICE_INFO_USER = 2,
    KYV_DEVICE_INFO_PASSWORD = 3,
    KYV_DEVICE_INFO_TIMEOUT = 5,
    KYV_DEVICE_INFO_VERSION = 7,
    KYV_DEVICE_INFO_SERVER_OS = 9,
    KYV_DEVICE_INFO_IS_64BIT_SERVER = 10
};

/* One item of the settings service's conversation (kyvSetInfo 51 and 53, kyvGetInfo 53 and 54), owned by the
 * caller. Queued or sent, it gives the document's action (`category`), the Request's name (`subCode`), group
 * (`settingId`, written when not 0) and uid (`index`, written when not negative), the Item's name (`kind`),
 * its text (`value`, any length, or null) and its further integer attributes (`key`, "name=value" pairs
 * separated by blanks). Fetched, it receives all but `category`; `value` and `key` must then point to
 * buffers of 256 bytes, and both lengths count the terminating zero. */
typedef struct SettingItem {
    int32_t category;
    int32_t subCode;
    int32_t settingId;
    int32_t index;
    int32_t kind;
    int32_t valueLength;
    char* value;
    int32_t keyLength;
    char* key;
} SettingItem;

/* Control options of the PTZ service (service type 8). parameter1 points to the channel (uint32); parameter2
 * to the preset number (uint32) for the two preset options, to the speed (uint32) for the speed option. */
enum {
    KYVOPT_PTZ_FOCUSIN = 97,
    KYVOPT_PTZ_FOCUSOUT = 98,
    KYVOPT_PTZ_ZOOMIN = 99,
    KYVOPT_PTZ_ZOOMOUT = 100,
    KYVOPT_PTZ_MOVE_UPPERLEFT = 101,
    KYVOPT_PTZ_MOVE_LOWERLEFT = 102,
    KYVOPT_PTZ_MOVE_UPPERRIGHT = 103,
    KYVOPT_PTZ_MOVE_LOWERRIGHT = 104,
    KYVOPT_PTZ_MOVE_UP = 105,
    KYVOPT_PTZ_MOVE_DOWN = 106,
    KYVOPT_PTZ_MOVE_LEFT = 107,
    KYVOPT_PTZ_MOVE_RIGHT = 108,
    KYVOPT_PTZ_STOP = 109,
    KYVOPT_PTZ_MOVE_PRESET = 110,
    KYVOPT_PTZ_SAVE_PRESET = 111,
    KYVOPT_PTZ_SET_SPEED = 112
};

/* Control options of the tool service (service type 10). Its events reach the message handler with the
 * service's notify code (option 2) as `data` and the detail as `code`; the progress events 4120003, 4120006
 * and 4120009 carry their progress text as `data` instead, and the notify code (its low 32 bits) as `code`.
 * The text stays valid until the next event of the same kind. */
enum {
    KYVOPT_TOOL_SET_NOTIFY_CODE = 2,
    KYVOPT_TOOL_UPLOAD = 81,
    KYVOPT_TOOL_UPLOAD_ASYNC = 82,
    KYVOPT_TOOL_DOWNLOAD = 83,
    KYVOPT_TOOL_CANCEL = 153,
    KYVOPT_TOOL_TWOWAY_CALLBACK = 154,
    KYVOPT_TOOL_TWOWAY_START = 155,
    KYVOPT_TOOL_TWOWAY_STOP = 156,
    KYVOPT_TOOL_TWOWAY_SEND = 157,
    KYVOPT_TOOL_REGION_IMAGE_NAME = 158,
    KYVOPT_TOOL_REGION_IMAGE = 159
};

/* Sizes of the caller's buffers of the tool service. */
enum {
    KYV_TOOL_PATH_TEXT_SIZE = 256,
    KYV_TOOL_REMOTE_NAME_SIZE = 32,
    /* Option 158's name buffer; a longer name is cut to 255 characters. */
    KYV_REGION_IMAGE_NAME_SIZE = 256,
    /* Option 159's picture buffer; a larger picture is refused with 1006. */
    KYV_REGION_IMAGE_MAX_SIZE = 2000000
};

/* The local file of a transfer (options 81 to 83): folder and file name, UTF-8, zero-terminated. A download
 * is written to folder + "/" + file name. */
typedef struct ToolDownloadTarget {
    char folder[KYV_TOOL_PATH_TEXT_SIZE];
    char fileName[KYV_TOOL_PATH_TEXT_SIZE];
} ToolDownloadTarget;

/* What option 83 downloads: kind 1 recorder, 2 IP-camera and 3 ONVIF capability file `name`, 4 the e-map
 * set, 5 the export, 999 another file `name`. */
typedef struct ToolDownloadRequest {
    int32_t kind;
    char name[KYV_TOOL_REMOTE_NAME_SIZE];
} ToolDownloadRequest;

/* Option 159's record: the two numbers of the picture's name (its visual range), the JPEG frame size (0 when
 * the data is no JPEG), and the caller's buffer of KYV_REGION_IMAGE_MAX_SIZE bytes with the data's length. */
typedef struct RegionImageRecord {
    int32_t visualWidth;
    int32_t visualHeight;
    int32_t pictureWidth;
    int32_t pictureHeight;
    int32_t dataLength;
    uint8_t* data;
} RegionImageRecord;

#ifdef __cplusplus
static_assert(sizeof(ToolDownloadTarget) == 512, "ToolDownloadTarget is shared by its byte layout");
static_assert(sizeof(ToolDownloadRequest) == 36, "ToolDownloadRequest is shared by its byte layout");
#else
_Static_assert(sizeof(ToolDownloadTarget) == 512, "ToolDownloadTarget is shared by its byte layout");
_Static_assert(sizeof(ToolDownloadRequest) == 36, "ToolDownloadRequest is shared by its byte layout");
#endif

/* One chunk of two-way audio: sent by option 157, received through the callback of option 154. */
typedef struct KyvTwoWayAudio {
    uint8_t* data;
    int32_t length;
} KyvTwoWayAudio;

/* Called on the SDK's delivery thread with the user data of option 155 and one received chunk, oldest first;
 * the chunk is valid only during the call. */
typedef int32_t (*KyvTwoWayAudioCallback)(KyvUserDefinedData userData, KyvTwoWayAudio* audio);

/* Control options of the data search (service type 3), the alarm messages (type 9) and the IP-camera
 * search (type 12). */
enum {
    KYVOPT_EVENT_LOG_SEARCH_START = 42,
    KYVOPT_EVENT_LOG_SEARCH_STOP = 43,
    KYVOPT_POS_SEARCH_START = 44,
    KYVOPT_POS_SEARCH_STOP = 45,
    KYVOPT_ALARM_MESSAGE_RESET = 46,
    KYVOPT_ALARM_MESSAGE_SEARCH_START = 47,
    KYVOPT_ALARM_MESSAGE_SEARCH_STOP = 48,
    KYVOPT_IPCAM_SEARCH_START = 49,
    KYVOPT_IPCAM_SEARCH_STOP = 50,
    KYVOPT_IPCAM_GET_ACTIVE_IP = 151,
    KYVOPT_IPCAM_SET_ACTIVE_IP = 152
};

/* Log kinds of an event-log search (a bit set) and of its entries (one bit, or 0 for another kind). */
enum {
    KYV_EVENT_LOG_SYSTEM = 1,
    KYV_EVENT_LOG_NETWORK = 2,
    KYV_EVENT_LOG_OPERATION = 4,
    KYV_EVENT_LOG_EVENT = 8
};

/* Match options of the searches' keywords (a bit set). */
enum {
    KYV_SEARCH_MATCH_WHOLE_WORD = 1,
    KYV_SEARCH_MATCH_REVERSE = 2
};

/* One event-log entry. `channel` is -1 for an entry that names none. */
typedef struct KyvEventLogEntry {
    int32_t kind;
    int32_t channel;
    KyvTime time;
    char text[256];
} KyvEventLogEntry;

/* One POS line. `encoding` is -1 when the recorder names none. */
typedef struct KyvPosEntry {
    uint32_t sourceNumber;
    int32_t channel;
    KyvTime time;
    char text[256];
    int32_t encoding;
} KyvPosEntry;

/* Where a search's entries go. `count` is the capacity of `entries` on start and the number of entries stored
 * when the search ends; the last field is the caller's own and never touched by the SDK. */
typedef struct KyvSearchedEventLogResult {
    uint32_t count;
    KyvEventLogEntry* entries;
    void* owner;
} KyvSearchedEventLogResult;

typedef struct KyvSearchedPosResult {
    uint32_t count;
    KyvPosEntry* entries;
    void* context;
} KyvSearchedPosResult;

/* An event-log search (option 42). The keyword may be null; `keywordLength` is not read. The SDK keeps its
 * own copy of the record while the search runs; `keyword` and `result` must stay valid until it ends. */
typedef struct KyvEventLogSearchInfo {
    uint32_t logKinds;
    KyvTime startTime;
    KyvTime endTime;
    int32_t keywordLength;
    const char* keyword;
    uint32_t matchOptions;
    KyvSearchedEventLogResult* result;
} KyvEventLogSearchInfo;

/* A POS search (option 44) of the listed channels; as the event-log search otherwise. */
typedef struct KyvPosSearchInfo {
    uint32_t channelCount;
    const int32_t* channels;
    KyvTime startTime;
    KyvTime endTime;
    int32_t keywordLength;
    const char* keyword;
    uint32_t matchOptions;
    KyvSearchedPosResult* result;
} KyvPosSearchInfo;

/* One alarm message; the item-named fields pass the recorder's values through. */
typedef struct KyvAlarmMessageEntry {
    int32_t item121Value;
    char item69Text[32];
    char item31Text[256];
    int32_t channel;
    int32_t item120Value;
    int32_t item89Value;
    KyvTime time;
    char text[256];
} KyvAlarmMessageEntry;

typedef struct KyvSearchedAlarmMessageResult {
    uint32_t count;
    KyvAlarmMessageEntry* entries;
    int32_t kind;
} KyvSearchedAlarmMessageResult;

/* An alarm-message search (option 47); as the POS search, with the recorder's filters of items 69, 22, 89. */
typedef struct KyvAlarmMessageSearchInfo {
    uint32_t channelCount;
    const int32_t* channels;
    char item69Filter[32];
    int32_t item22Filter;
    int32_t item89Filter;
    KyvTime startTime;
    KyvTime endTime;
    int32_t keywordLength;
    const char* keyword;
    uint32_t matchOptions;
    KyvSearchedAlarmMessageResult* result;
} KyvAlarmMessageSearchInfo;

/* The data of the alarm status event 4110003, valid only during the call: `kind` 2, and the digit values of
 * the first 36 characters of the recorder's channel text (0 for anything else). */
typedef struct KyvAlarmStatusNotify {
    int32_t kind;
    int32_t item110Value;
    int32_t channelDigits[36];
} KyvAlarmStatusNotify;

/* One camera found by the recorder's IP-camera search, also the camera part of the active-IP exchange. */
typedef struct IpCamSearchResult {
    char address[512];
    int32_t port;
    char item60Text[32];
    char protocol[32];
    char model[32];
    int32_t item120Value;
    char item71Text[256];
} IpCamSearchResult;

/* Modes of an IP-camera search. */
enum {
    KYV_IPCAM_SEARCH_ALL_AT_ONCE = 0,
    KYV_IPCAM_SEARCH_ONE_BY_ONE = 1
};

/* Where an IP-camera search's cameras go: in mode 1 each camera in entry 0, in mode 0 all of a reply at once.
 * `count` is the capacity of `entries` on start and is written before each event. */
typedef struct KyvSearchedIpCamResult {
    int32_t mode;
    uint32_t count;
    IpCamSearchResult* entries;
} KyvSearchedIpCamResult;

/* An IP-camera search (option 49); `reserved` is not read. */
typedef struct KyvIpCamSearchInfo {
    int32_t reserved;
    KyvSearchedIpCamResult* result;
} KyvIpCamSearchInfo;

/* The settings part of the active-IP exchange (options 151 and 152). `addressing` is 0 for a static address,
 * 1 for DHCP; `dataBlock` goes back to the recorder unchanged. The password travels in clear, as the recorder
 * needs it. */
typedef struct IpCamActiveIpInfo {
    int32_t item105Value;
    int32_t item120ValueA;
    int32_t item38Value;
    char userId[64];
    char password[64];
    int32_t item120ValueB;
    int32_t addressing;
    char gateway[32];
    char mask[32];
    char interfaceName[32];
    int32_t item159Value;
    uint8_t dataBlock[1460];
} IpCamActiveIpInfo;

/* parameter2 of options 151 and 152; parameter1 points to the camera number (int32). */
typedef struct IpCamActiveIpRequest {
    IpCamSearchResult* camera;
    IpCamActiveIpInfo* settings;
} IpCamActiveIpRequest;

/* Control options of the backup service (service type 11). */
enum {
    KYVOPT_BACKUP_QUERY_PERIOD = 114,
    KYVOPT_BACKUP_START = 115,
    KYVOPT_BACKUP_STOP = 116,
    KYVOPT_BACKUP_QUERY_PLAYER = 117,
    KYVOPT_BACKUP_GET_PLAYER = 118
};

/* A period of some cameras' recordings (options 114 and 115). The period query writes `size` and
 * `progressUnit` (bytes per progress step, 1048576 when 0); `userData` is the data of the backup's events.
 * `resumeDownload` above 0 keeps or continues files already in the folder, else they are fetched again. */
typedef struct KyvBackupPeriod {
    uint32_t cameraCount;
    int32_t* cameras;
    KyvTime startTime;
    KyvTime endTime;
    uint32_t size;
    uint32_t progressUnit;
    void* userData;
    int32_t resumeDownload;
} KyvBackupPeriod;

#ifdef __cplusplus
static_assert(sizeof(IpCamSearchResult) == 872, "IpCamSearchResult is 872 bytes");
static_assert(sizeof(IpCamActiveIpInfo) == 1708, "IpCamActiveIpInfo is 1708 bytes");
#else
_Static_assert(sizeof(IpCamSearchResult) == 872, "IpCamSearchResult is 872 bytes");
_Static_assert(sizeof(IpCamActiveIpInfo) == 1708, "IpCamActiveIpInfo is 1708 bytes");
#endif

/* A recorder found by a device search, passed with event 4050002; every field is valid only during the
 * handler call. `ip` is the dotted IPv4 text of the recorder that answered, `port` its control URL's port. */
typedef struct KyvDeviceSearchResult {
    const char* friendlyName;
    const char* modelName;
    const char* ip;
    uint32_t port;
} KyvDeviceSearchResult;

QUORSDK_API int kyvInitialize(void);
QUORSDK_API int kyvRelease(void);

QUORSDK_API int kyvInitializeDevice(KyvHandle* out, const char* ip, int32_t port, const char* user, const char* pass,
                                    int32_t reserved, int32_t timeout, KyvMessageHandler messageHandler);
QUORSDK_API int kyvReleaseDevice(KyvHandle device);
QUORSDK_API int kyvGetDeviceInfo(void** out, KyvHandle device, uint32_t type);
QUORSDK_API int kyvCheckDevice(const char* ip, int32_t port, const char* user, const char* pass, int32_t timeout,
                               int32_t mode);

QUORSDK_API int kyvOpenService(KyvHandle* out, KyvHandle device, int32_t serviceType,
                               KyvMessageHandler messageHandler);
QUORSDK_API int kyvCloseService(KyvHandle device, KyvHandle service);

QUORSDK_API int kyvControl(KyvHandle service, int32_t option, intptr_t parameter1, intptr_t parameter2);
QUORSDK_API int kyvGetInfo(KyvHandle service, int32_t option, intptr_t parameter1, intptr_t parameter2);
QUORSDK_API int kyvSetInfo(KyvHandle service, int32_t option, intptr_t parameter1, intptr_t parameter2);

QUORSDK_API int kyvSetLogTarget(int32_t type, const char* path);
QUORSDK_API int kyvStartLog(uint32_t module, uint32_t level);
QUORSDK_API int kyvStopLog(uint32_t module);

QUORSDK_API int KyvStartDeviceSearch(KyvHandle* out, KyvMessageHandler messageHandler);
QUORSDK_API int KyvStopDeviceSearch(KyvHandle search);

#ifdef __cplusplus
}
#endif

#endif
