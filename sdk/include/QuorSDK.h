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
