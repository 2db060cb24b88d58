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

/* Frame types of a frame header. */
enum {
    KYV_FRAME_TYPE_KEY = 16,
    KYV_FRAME_TYPE_PREDICTED = 32,
    KYV_FRAME_TYPE_AUDIO = 64,
    KYV_FRAME_TYPE_POS = 128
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
