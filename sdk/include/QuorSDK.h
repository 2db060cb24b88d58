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
