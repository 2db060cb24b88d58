/* Public interface of the device SDK: plain C functions, opaque handles, caller-owned records.
 *
 * Usable from C (C11) and C++. Every function returns a KyvCode (KyvCode.h): 1 is success. A caller
 * initialises the library once (kyvInitialize), logs in to recorders (kyvInitializeDevice), opens services
 * on them (kyvOpenService with a KYV_SERVICE_* kind) and drives each service with kyvControl, kyvGetInfo and
 * kyvSetInfo and the option numbers below; then closes the services, releases the devices and the library.
 * Everything that happens later arrives through callbacks on the library's own threads; each callback's
 * thread is named where it is declared. Records a caller passes stay the caller's; records the library
 * hands to a callback are valid only during that call.
 *
 * Record layouts: the sizes and field offsets asserted at the end of this file are those of x86_64, the
 * platform this library is built for. Records that hold an address or handle are wider here than a 32-bit
 * build would make them (docs/sdk.md lists both); reach their fields by name. */
#ifndef QUORSDK_H
#define QUORSDK_H

#include <stddef.h>
#include <stdint.h>

#include "KyvCode.h"

#if defined(QUORSDK_BUILDING)
#define QUORSDK_API __attribute__((visibility("default")))
#else
#define QUORSDK_API
#endif

#ifdef __cplusplus
#define KYV_STATIC_ASSERT(condition, text) static_assert(condition, text)
#else
#define KYV_STATIC_ASSERT(condition, text) _Static_assert(condition, text)
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* A device, service, stream or search: an opaque address made and destroyed only by the library. */
typedef void* KyvHandle;
/* The caller's own value, handed back unchanged with the frames and events it was given for. */
typedef void* KyvUserDefinedData;

/* Called for device events (`service` null), service events (both set) and search results (both null).
 * `event` is a KyvCode event number, `data` an event-specific pointer valid only during the call, `code`
 * an event-specific number (usually the cause). The return value is ignored. It is called on whichever
 * library thread noticed the event (a worker thread for recorder notifications, a completion thread for a
 * lost connection, a media thread for stream events, the search's thread for found recorders) and also on
 * the caller's own thread inside an export whose request fails there: it must not assume one thread.
 *
 * Device events (given to kyvInitializeDevice's handler):
 *   4000017 KYVCODE_M_NETWORK_ERROR: a request of the logged-in device failed or its notify channel ended;
 *           data = the request's URL text or null, code = the cause (a network code, 4001000 + HTTP status,
 *           or 4010004 when the recorder ended the login).
 *   1010 KYVCODE_M_LOG: with log target KYV_LOG_TARGET_MESSAGE_HANDLER, one log line; data = the text,
 *           code = its level. */
typedef int32_t (*KyvMessageHandler)(KyvHandle device, KyvHandle service, int32_t event, void* data, int32_t code);

/* Time value, 12 bytes. Form 0 (KYV_TIME_LINUX): `high` = seconds since 1970-01-01 UTC, `low` =
 * microseconds 0 to 999999. Form 1 (KYV_TIME_WINDOWS): a file time in 100 ns units since 1601, its low 32
 * bits in `high` and its high 32 bits in `low`. A recorder reports the form of its times as
 * KYV_DEVICE_INFO_SERVER_OS; playback needs requests in that form (else 4010003). */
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

/* Service kinds of kyvOpenService. Kinds 4 to 7 open the same settings service; the names say what the
 * suite's clients use each for. Any other kind answers 0 and opens nothing. */
enum {
    KYV_SERVICE_LIVE_PREVIEW = 1,
    KYV_SERVICE_RECORDED_MEDIA_PLAYBACK = 2,
    KYV_SERVICE_DATA_SEARCH = 3,
    KYV_SERVICE_SYSTEM_CONFIG = 4,
    KYV_SERVICE_CAMERA_CONFIG = 5,
    KYV_SERVICE_ALARM_CONFIG = 6,
    KYV_SERVICE_USER_CONFIG = 7,
    KYV_SERVICE_PTZ = 8,
    KYV_SERVICE_ALARM_MESSAGE = 9,
    KYV_SERVICE_TOOL = 10,
    KYV_SERVICE_BACKUP = 11,
    KYV_SERVICE_IPCAM_SEARCH = 12
};

/* kyvControl option of every service: asks the service's recorder "ALIVE". parameter1 and parameter2 are
 * not read. 1 when the recorder answered; 4000008 for every failure, also after the login was lost. Runs on
 * the caller's thread and waits at most 5 seconds, whatever the device's time-out. */
enum { KYVOPT_CHECK_ALIVE = 1 };

/* An option a service does not know answers 1004 (KYVCODE_E_INVALID_PARAMETER), with kyvControl, kyvGetInfo
 * and kyvSetInfo alike; an unknown kyvControl option also closes the tool service. */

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
 * filled in. 80 bytes here (the recorder's header is 72 bytes: its 32-bit data word became an 8-byte
 * address at offset 64, which moved the last word to offset 72). The record and its data belong to the SDK
 * and are valid only during the callback. */
typedef struct KyvFrameData {
    uint16_t channel;
    uint8_t padding0[2];
    uint32_t reserved4;
    /* Bytes at `data`: compressed bytes as received, or the decoded picture (width x height x 2 for "YUY2",
     * x 3 for "RGB3") or 16-bit PCM samples. */
    uint32_t dataSize;
    /* KYV_FRAME_TYPE_* */
    uint32_t frameType;
    /* Video: picture width and height in pixels. Audio: sample rate, bits per sample and channel count. */
    uint16_t width;
    uint16_t height;
    uint8_t audioChannels;
    /* Frame number within the stream, consecutive for frames that depend on each other. */
    uint8_t sequence;
    uint8_t padding1[2];
    /* When the frame was taken, in the recorder's form. */
    KyvTime time;
    /* Compressed data: the codec (a FourCC such as "H264", or the audio codec number); decoded video: the
     * output format, "YUY2" or "RGB3". */
    uint32_t fourCC;
    /* 1 when the camera has lost its signal. */
    uint8_t videoLoss;
    uint8_t motion;
    uint8_t reserved42[18];
    /* Header plus data: dataSize + 72. */
    uint32_t totalLength;
    void* data;
    uint32_t reserved68;
} KyvFrameData;

/* The live-preview video, audio and POS callbacks: the stream, the stream's user data and the frame.
 * Video frames come on the process-wide video callback thread, audio frames on the audio callback thread,
 * POS text on the POS callback thread; one thread of each kind serves every stream of the process, so a
 * callback must return quickly. It must not stop, start or switch streams or close the service. The record
 * and its data are valid only during the call. A decoded picture reaches the callback of the stream that
 * decoded it, with that stream's handle and user data; audio and POS frames of a stream come oldest first. */
typedef void (*KyvPreviewFrameCallback)(KyvHandle stream, KyvUserDefinedData userData, KyvFrameData* frame);

/* Decode modes of a live-preview request. */
enum {
    /* Compressed frames are handed over as received. */
    KYV_PREVIEW_DECODE_NONE = 0,
    /* Video is decoded (to `outputFormat`) on the library's decoding threads. */
    KYV_PREVIEW_DECODE_VIDEO = 1,
    /* Audio is decoded to 16-bit PCM. */
    KYV_PREVIEW_DECODE_AUDIO = 2,
    KYV_PREVIEW_DECODE_BOTH = 3
};

/* One channel of a live-preview start, stop or stream switch. The caller owns the array. */
typedef struct KyvPreviewInfo {
    /* Camera number on the recorder, 0 to 999. */
    int32_t cameraUid;
    /* Stream of the camera (0 the main stream; the recorder says which others it offers). */
    int32_t streamNo;
    /* Entries of the stream's video frame pool: 0 means 5; 15 or more paces decoding by the frame times. */
    int32_t frameBufferCount;
    /* KYV_PREVIEW_DECODE_*; bit 0 gives the stream a decoding thread, other values decode nothing. */
    int32_t decodeMode;
    /* Handed to every callback of the stream and used as the code of its events. */
    KyvUserDefinedData userDefinedData;
    /* Not 0: the stream's sound is fetched too (audio callback). */
    int32_t audioEnable;
    /* Not 0: the stream's POS text is fetched too (POS callback). */
    int32_t posEnable;
    /* Written by the start; names the stream for stop and switch. */
    KyvHandle streamHandle;
    /* FourCC of decoded video, "YUY2" or "RGB3"; anything else means "YUY2". */
    uint32_t outputFormat;
} KyvPreviewInfo;

/* kyvControl options of the live-preview service (KYV_SERVICE_LIVE_PREVIEW). Each runs on the caller's
 * thread; "sh" is a stream handle written by KYVOPT_PREVIEW_START. A handle counts only while it names a
 * running stream of this service, else 4020004 (KYVCODE_E_LIVE_PREVIEW_INVALID_STREAM_HANDLE).
 *
 *   option                              parameter1               parameter2                 answers
 *   2  KYVOPT_SET_USER_DEFINED_DATA     sh                       new user data              1; 4020004
 *   3  KYVOPT_PREVIEW_SET_VIDEO_CALLBACK KyvPreviewFrameCallback -                          1; 0 for null
 *   4  KYVOPT_PREVIEW_SET_AUDIO_CALLBACK KyvPreviewFrameCallback -                          1; 0 for null
 *   5  KYVOPT_PREVIEW_SET_POS_CALLBACK  KyvPreviewFrameCallback  -                          1; 0 for null
 *   6  KYVOPT_PREVIEW_START             count (int)              KyvPreviewInfo[count]      the last start
 *                                                                                           step's code; 1004
 *   7  KYVOPT_PREVIEW_STOP              count (int)              KyvPreviewInfo[count]      1 or the last
 *                                                                (handles in streamHandle)  failure; 4020004
 *   8  KYVOPT_PREVIEW_SET_STREAM        KyvPreviewInfo* (its     -                          the switch's code
 *                                       streamHandle, streamNo)
 *   9  KYVOPT_PREVIEW_SET_AUDIO         sh                       1 sound on, 0 off          1; 0 unchanged
 *   10 KYVOPT_PREVIEW_VIDEO_PAUSE       sh                       1 pause, 0 resume          1 or the resume's
 *   11 KYVOPT_PREVIEW_AUDIO_PAUSE       sh                       1 pause, 0 resume          as 10, for sound
 *   12 KYVOPT_PREVIEW_POS_PAUSE         sh                       1 pause, 0 resume          as 10, for POS
 *   13 KYVOPT_PREVIEW_KEY_FRAME_ONLY    sh                       1 key frames only, 0 all   1; 4020004
 *   14 (no name)                        -                        -                          1, does nothing
 *
 * Callbacks set with 3 to 5 apply to streams started later. Start connects every stream's sockets before it
 * returns; a stream whose start failed is still registered and must be stopped. A pause lets the segment
 * being received end first. The callbacks of 3 to 5 run on the threads named at KyvPreviewFrameCallback.
 *
 * Events of a stream reach the service's message handler on a live-preview connection thread, with the
 * stream's user data as code: 4020002 KYVCODE_M_LIVE_PREVIEW_OVER_STREAM (data = "V", "A" or "P": the
 * recorder does not offer that stream), 4020003 KYVCODE_M_LIVE_PREVIEW_NO_STREAM (no media for it), 2000042
 * KYVCODE_M_VIDEO_LOSS (a frame with the video loss flag, data null); 4020001 KYVCODE_M_LIVE_PREVIEW_ABORT
 * has the failed buffer's code (4020005 to 4020007) as code. A lost connection is made again five seconds
 * later. */
enum {
    KYVOPT_SET_USER_DEFINED_DATA = 2,
    KYVOPT_PREVIEW_SET_VIDEO_CALLBACK = 3,
    KYVOPT_PREVIEW_SET_AUDIO_CALLBACK = 4,
    KYVOPT_PREVIEW_SET_POS_CALLBACK = 5,
    KYVOPT_PREVIEW_START = 6,
    KYVOPT_PREVIEW_STOP = 7,
    KYVOPT_PREVIEW_SET_STREAM = 8,
    KYVOPT_PREVIEW_SET_AUDIO = 9,
    KYVOPT_PREVIEW_VIDEO_PAUSE = 10,
    KYVOPT_PREVIEW_AUDIO_PAUSE = 11,
    KYVOPT_PREVIEW_POS_PAUSE = 12,
    KYVOPT_PREVIEW_KEY_FRAME_ONLY = 13
};

/* Flags of a playback request. The suite's clients open streams with 0xA07. */
enum {
    /* Video frames are decoded (to `outputFormat`) before they are handed over. */
    KYV_PLAYBACK_FLAG_DECODE_VIDEO = 0x1,
    /* Audio frames are decoded to 16-bit PCM. */
    KYV_PLAYBACK_FLAG_DECODE_AUDIO = 0x2,
    /* Decoded frames wait in a queue of GOP-count entries and reach the callback from the playback callback
     * thread (with KYV_PLAYBACK_FLAG_DECODE_VIDEO). */
    KYV_PLAYBACK_FLAG_DECODED_QUEUE = 0x4,
    /* The list request is marked "INFALLIBLE". */
    KYV_PLAYBACK_FLAG_INFALLIBLE = 0x100,
    /* Asks the H.264 decoder to skip work for a quicker, rougher picture. Kept for compatibility: it reaches
     * only a decoder that already exists, and at open none does yet, so it has no visible effect. */
    KYV_PLAYBACK_FLAG_NO_FULL_DECODE = 0x200,
    /* Whole GOPs stay in memory (the received-frame queue) instead of storage files in `path`. */
    KYV_PLAYBACK_FLAG_GOPS_IN_MEMORY = 0x800
};

/* Data request types of a playback request. */
enum {
    KYV_PLAYBACK_WHOLE_GOPS = 0,
    KYV_PLAYBACK_KEY_FRAMES = 1
};

/* One playback stream of options 16, 17 and 200, owned by the caller. Clients build it zeroed, with flags
 * 0xA07 and a GOP count of 10. */
typedef struct KyvPlaybackInfo {
    /* Camera on the recorder, the first number of the media list name. */
    int32_t cameraId;
    int32_t secondaryId;
    /* Zero-terminated UTF-8: the folder of the stream's GOP storage files (the client's temporary folder). */
    char path[256];
    /* The period to play, in the recorder's time form. */
    KyvTime beginTime;
    KyvTime endTime;
    /* Entries of each frame queue of the stream; 0 means 5. */
    int32_t gopCount;
    /* Handed to the media callback with every record; option 2 replaces it. */
    KyvUserDefinedData userData;
    /* Written by the service: the stream, or null when it could not be opened. */
    KyvHandle streamHandle;
    /* KYV_PLAYBACK_WHOLE_GOPS or KYV_PLAYBACK_KEY_FRAMES; other values mean whole GOPs. */
    int32_t dataRequestType;
    /* KYV_PLAYBACK_FLAG_* */
    uint32_t flags;
    int32_t reserved;
    /* Read by option 200. */
    int32_t qualityMode;
    /* FourCC of decoded video, "YUY2" or "RGB3"; anything else means "YUY2". */
    uint32_t outputFormat;
} KyvPlaybackInfo;

/* The record of every playback frame handed to the media callback: the recorder's 32-byte prefix, then the
 * 72-byte frame header whose 8-byte `data` (record bytes 96 to 103) holds the address of the first data
 * byte (null in empty and end records), then the data. Here the record is 104 bytes before its data: the
 * data of a received frame starts at record + 104 (a 64-bit recorder's frame at record + 120, its header
 * rewritten in place), a decoded picture at record + 104. The C struct is wider than that (112 bytes, as it
 * embeds the 80-byte KyvFrameData): `header.reserved68` lies over the first data byte and is no header
 * field; do not read it, and do not copy records by sizeof. Reach the data through `header.data`. The
 * record and its data belong to the SDK and are valid only during the callback. */
typedef struct KyvFramePackageHeader {
    /* "06TR" in every record from the recorder; 0 in empty and end records. */
    uint8_t magic[4];
    uint8_t reserved4[8];
    /* Bytes of the record as received, from the magic to the end of its 4-byte trailer. */
    uint32_t totalLength;
    uint8_t reserved16[16];
    /* type KYV_FRAME_TYPE_*: 0 no frame data here (an empty record), 0x100 the end of the period's data. */
    KyvFrameData header;
} KyvFramePackageHeader;

/* Bytes of a playback record before its data, and where its frame header starts. */
enum { KYV_FRAME_PACKAGE_HEADER_SIZE = 104, KYV_FRAME_PACKAGE_PREFIX_SIZE = 32 };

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

/* The playback media callback (option 15): the stream, its user data and the record; the result is not
 * used. Threads: decoded frames of a stream opened with KYV_PLAYBACK_FLAG_DECODE_VIDEO and
 * KYV_PLAYBACK_FLAG_DECODED_QUEUE come on the process-wide playback callback thread, one stream after
 * another; every other record (undecoded frames, audio, POS text, the end record, empty records) comes on the
 * process-wide media control thread, or on the stream's connection thread for an empty record, or on the
 * caller's own thread inside options 21, 23 and 31. So one stream's callback can run on two threads; records
 * of the two are not ordered against each other. A callback on the playback callback thread must not close
 * a stream; one on the media control thread must not close a stream either. */
typedef int32_t (*KyvPlaybackMediaCallback)(KyvHandle stream, KyvUserDefinedData userData,
                                            KyvFramePackageHeader* record);

/* kyvControl options of the recorded-media playback service (KYV_SERVICE_RECORDED_MEDIA_PLAYBACK). Each runs
 * on the caller's thread; "sh" is a stream handle written by option 16. A null sh, or one this service does
 * not hold open, answers 1004.
 *
 *   option (KYVOPT_RECORDED_MEDIA_...)   parameter1              parameter2            answers
 *   2   KYVOPT_SET_USER_DEFINED_DATA     sh                      user data             1
 *   15  PLAYBACK_SET_MEDIA_CALL_BACK     KyvPlaybackMediaCallback -                    1; 1004 for null
 *   16  PLAYBACK_OPEN                    count (int)             KyvPlaybackInfo[count] 1; 4030005 no
 *           recording in the period (the stream stays open); 4030011 no answer within the device's
 *           time-out; 4000005 no connection; 4030002 refused; 1004
 *   17  PLAYBACK_CLOSE                   count (int)             KyvPlaybackInfo[count] 1; 1004
 *   18  PLAYBACK_PLAY                    sh                      0 paced by the frame  1; 4030012 not
 *           opened; 4030005 no data; 4030011; 4000005        times, 1 as they come
 *   19  PLAYBACK_REVERSE                 sh                      -                     1 (backward, key
 *           frame by key frame); 0; 4030005; 4030011
 *   20  PLAYBACK_PREVIOUS                sh                      -                     one key frame back:
 *           1; 0 when not paused (it pauses then); 4004001 busy; 4000005; 4030002
 *   21  PLAYBACK_NEXT                    sh                      -                     one frame forward:
 *           1; 4030005 no frame within the time-out
 *   22  PLAYBACK_SET_DATA_REQ_TYPE       sh                      KYV_PLAYBACK_*        1; 0; 4030008
 *   23  PLAYBACK_SEEK                    sh                      KyvTime*              1; 4030003
 *   24  PLAYBACK_PAUSE                   sh                      0 (else no effect)    1; 4030012
 *   25  PLAYBACK_STOP                    sh                      -                     1
 *   26  PLAYBACK_SET_PLAY_TIME           sh                      KyvTime*              1; 4030003; 0
 *   27  PLAYBACK_GET_PLAY_TIME           sh                      KyvTime* (out)        1; 1004
 *   28  PLAYBACK_SET_SPEED               sh                      speed exponent        1; 0 unchanged
 *   29  PLAYBACK_SET_AUDIO               sh                      1 on, 0 off           1
 *   30  PLAYBACK_SET_ABORT_WAIT          1 waits fail, 0 not     -                     1
 *   31  KYVOPT_RECORDED_MEDIA_SNAPSHOT   count (int)             KyvSnapshotInfo[count] blocks: 1;
 *           4004001 one already runs; 4030006 no frame; 4000005; 1005; 1004
 *   32  SNAPSHOT_CANCEL                  -                       -                     1
 *   33  GET_MONTH_STATUS                 KyvRecordStatusInfo*    -                     1 or the request's
 *   34  GET_DAY_STATUS                   KyvRecordStatusInfo*    -                     1 or the request's
 *   35  GET_HOUR_STATUS                  -                       -                     1004, not implemented
 *   38  SET_SEARCH_CALL_BACK             KyvEventSearchCallback  -                     1
 *   39  START_SEARCH                     KyvEventSearchInfo*     -                     1; 4004001; 1004
 *   40  GET_SEARCH_RESULT                KyvEventSearchInfo*     -                     1; 1004
 *   41  STOP_SEARCH                      -                       -                     1; 4004002
 *   200 PLAYBACK_SET_QUALITY_MODE        KyvPlaybackInfo* (its   -                     1 unchanged;
 *           streamHandle and qualityMode)                                              0 changed; 1004
 *
 * Play clock and speed (28): the exponent runs from -3 to 6: playback at 2^speed times real time, so 0 is
 * normal, 1 twice as fast, -3 one eighth; the current speed or one outside -3..6 answers 0 and changes
 * nothing. Seek (23) and play time (26) take a time in the recorder's form. A seek needs a paused stream:
 * while the stream plays (and on a whole-GOP stream just opened and not yet paused) it answers
 * 4030003 KYVCODE_E_RECORDED_MEDIA_MEDIA_CONTROL_WRONG_STATE and leaves the stream paused, so pause (24 with
 * 0), seek, then play (18) again. A seek in whole-GOP mode shows the GOP that holds the time, starting at its
 * key frame. A paused stream hands that frame over before the seek returns, on the caller's thread; with
 * KYV_PLAYBACK_FLAG_DECODED_QUEUE it is decoded into the queue before the seek returns and reaches the
 * callback on the playback callback thread, often after the seek has returned. Get play time (27) gives the
 * time of the newest video frame handed over (noted as its callback begins), once; then zero until another
 * one was. A pause stops the fetching and decoding: with the decoded queue, the frames decoded before it
 * (at most gopCount) still reach the callback after the pause has returned, and the play time follows them.
 *
 * Events: only a lost connection (4000017, data the URL or null) reaches the service's message handler;
 * every event of an event search goes to the search callback (38). */
enum {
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

/* Playback speed exponents of option 28. */
enum { KYV_PLAYBACK_SPEED_SLOWEST = -3, KYV_PLAYBACK_SPEED_NORMAL = 0, KYV_PLAYBACK_SPEED_FASTEST = 6 };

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

/* The caller's buffer that an event search (option 39) fills with the recorder's day index, from its start:
 * a header of 16 bytes (24 when KYV_DEVICE_INFO_IS_64BIT_SERVER is 1) whose first uint32_t is the day's
 * start, then 24 hour blocks of four uint32_t (hour, offset of its first entry from the buffer's start, not
 * read, entry count), then the KyvTimeLineSnapShot entries; little-endian. `size` is the capacity, never
 * changed: a longer index is cut, and no length is reported. */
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

/* An event search (options 39 and 40). The first window's times give the period fetched: the index of the
 * day it begins in, whose entries are those that begin that day (the recorder keeps one index a day). A
 * period that crosses midnight is two searches: the whole period, then from midnight on.
 * `maximumHits` bounds the hits of all windows together; `userData` is the code of every search event. */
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

/* One entry of a day index as the recorder writes it (little-endian): seconds from the start of its hour.
 * Keys: 1 video loss, 2 motion, 4 recording, 8 intelligent video analysis. */
typedef struct KyvTimeLineSnapShot {
    uint32_t key;
    uint16_t begin;
    uint16_t end;
} KyvTimeLineSnapShot;

/* The search callback (option 38): every event of an event search, as (event, data, code). Event 1 with the
 * search's copy of the request as data and its user data as code when the day index is in the buffer; an
 * error code as event otherwise (4040008 KYVCODE_M_EVENT_SEARCH_ABORT, 4040009 no entry, 4040010 recorder
 * busy, 4040011 bad request). Called on a worker thread of the library; the result is not used. */
typedef intptr_t (*KyvEventSearchCallback)(intptr_t event, intptr_t data, intptr_t code);

/* Log targets of kyvSetLogTarget. The log is off until a target and a threshold are set. */
enum {
    /* No output at all; also closes a log file. */
    KYV_LOG_TARGET_NONE = 0,
    KYV_LOG_TARGET_STDOUT = 1,
    KYV_LOG_TARGET_STDERR = 2,
    /* The file named by kyvSetLogTarget's `path`, truncated and unbuffered; 1007 when it cannot be opened. */
    KYV_LOG_TARGET_FILE = 3,
    /* Event 1010 KYVCODE_M_LOG to the message handler of the device or service that wrote the line, on the
     * writer's thread (lines of the library as a whole and the call traces of the exports go nowhere). */
    KYV_LOG_TARGET_MESSAGE_HANDLER = 4,
    /* Standard error, each entry prefixed "[debug] ". */
    KYV_LOG_TARGET_DEBUGGER = 5
};

/* Modules of kyvStartLog and kyvStopLog: module 0 is the global threshold, which every line meets; the
 * others let the lines of one kind of device or service through as well. kyvStopLog(0) switches all off. */
enum {
    KYV_LOG_MODULE_GLOBAL = 0,
    KYV_LOG_MODULE_DEVICE = 1,
    KYV_LOG_MODULE_LIVE_PREVIEW = 2,
    KYV_LOG_MODULE_PLAYBACK = 3,
    /* The data search and the IP-camera search. */
    KYV_LOG_MODULE_DATA_SEARCH = 4,
    /* The settings services (kinds 4 to 7). */
    KYV_LOG_MODULE_SETTING = 7,
    KYV_LOG_MODULE_PTZ = 9,
    KYV_LOG_MODULE_ALARM_MESSAGE = 10,
    KYV_LOG_MODULE_TOOL = 11,
    KYV_LOG_MODULE_BACKUP = 12
};

/* Levels of kyvStartLog: a line is written when its level is at least the threshold. */
enum {
    /* Detail. */
    KYV_LOG_LEVEL_DETAIL = 0,
    /* Call traces: the exports' "enter" and "leave" lines, socket traffic. */
    KYV_LOG_LEVEL_TRACE = 1,
    /* Option calls. */
    KYV_LOG_LEVEL_OPTION = 2,
    /* Failed calls ("... return ERROR(%d)"). */
    KYV_LOG_LEVEL_FAILURE = 3,
    KYV_LOG_LEVEL_ANOMALY = 4,
    KYV_LOG_LEVEL_SEVERE = 5
};

/* Info types of kyvGetDeviceInfo; `*out` points into the device and stays valid while the device exists.
 * Texts are zero-terminated (const char*), numbers int32_t. */
enum {
    /* Text: the address given to kyvInitializeDevice. */
    KYV_DEVICE_INFO_IP = 0,
    /* int32_t: the port. */
    KYV_DEVICE_INFO_PORT = 1,
    /* Text: the user name. */
    KYV_DEVICE_INFO_USER = 2,
    /* Text: the password. */
    KYV_DEVICE_INFO_PASSWORD = 3,
    /* int32_t: the time-out in seconds. */
    KYV_DEVICE_INFO_TIMEOUT = 5,
    /* Text: the body of the recorder's "/webFile.txt". */
    KYV_DEVICE_INFO_VERSION = 7,
    /* int32_t: the recorder's OS kind and the form of its times: KYV_TIME_LINUX, _WINDOWS or _IOS. */
    KYV_DEVICE_INFO_SERVER_OS = 9,
    /* int32_t: 1 when the recorder announced "OS=64" (88-byte frame headers), else 0. */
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

/* The settings conversation of the settings services (KYV_SERVICE_SYSTEM_CONFIG to KYV_SERVICE_USER_CONFIG):
 * it POSTs to "/Quor/SettingService"; the PTZ service runs the same on "/Quor/PTZService" and the tool
 * service on "/Quor/ToolService", each with one action for every document there (12 on the PTZ path, 15 on
 * the tool path). All run on the caller's thread, one conversation at a time per service: queue items,
 * send, read the reply's items.
 *
 *   call       option                            parameter1       answers
 *   kyvSetInfo 51 KYVOPT_SETTING_QUEUE_ITEM       SettingItem*     1 (nothing is sent)
 *   kyvSetInfo 52 KYVOPT_SETTING_SEND_QUEUED      null             1 when the recorder answered; 1004 nothing
 *                                                                  queued; the POST's code
 *   kyvSetInfo 53 KYVOPT_SETTING_ONE_ITEM_REQUEST SettingItem*     one request of that one item (action = its
 *                                                                  category); 1 or the POST's code
 *   kyvGetInfo 53 KYVOPT_SETTING_ONE_ITEM_REQUEST SettingItem*     as setInfo 53 with action 12
 *   kyvGetInfo 54 KYVOPT_SETTING_NEXT_REPLY_ITEM  SettingItem*     1 with the next reply item written; 0 when
 *                                                                  none is left or there is no reply
 *   kyvControl 2  KYVOPT_SETTING_SET_NOTIFY_CODE  -                (parameter2: the code of the service's
 *                                                                  notification events) 1
 *
 * The numbers of a settings item: `category` is the document's action, 12 read or write a setting, 15 run
 * an action; `subCode` names the request, 34 read and 35 write (or an action's own); `settingId` is the
 * setting's group number (0: none is sent); `index` its uid, -1 for none (a reply section without a uid
 * reads -10); `kind` the item's name, 0 a bare item (only its name is sent). Key texts carry further integer
 * attributes such as "type=2 index=0". A read is: queue {12, 34, group, -1, 0}, send, then fetch until 0;
 * each fetched item names its group in `settingId` and its value in `value`. Reply texts are cut at 255
 * characters. The groups, items and records of every setting are those of the settings library
 * (QuorSetting.h).
 *
 * Events of a settings service, on a worker thread, with the notify code as code: 4060001 (device status:
 * data = four int32_t), 4060002 KYVCODE_M_DEVICE_FORMAT_PROGRESS (data = the percent text), 4060003 format
 * complete, 4060004 KYVCODE_M_DEVICE_FORMAT_ABORT, 4080001 e-mail test result and 4070001
 * KYVCODE_M_CAMEARA_CONNECT_STATUS (data = an int32_t*), 4000017 for an unusable notification (code 4000011)
 * or a failed POST (as event number: the POST's code). Closing the service posts nothing. */
enum {
    KYVOPT_SETTING_SET_NOTIFY_CODE = 2,
    KYVOPT_SETTING_QUEUE_ITEM = 51,
    KYVOPT_SETTING_SEND_QUEUED = 52,
    KYVOPT_SETTING_ONE_ITEM_REQUEST = 53,
    KYVOPT_SETTING_NEXT_REPLY_ITEM = 54
};

/* The numbers of the settings conversation. */
enum {
    KYV_SETTING_CATEGORY_SETTING = 12,
    KYV_SETTING_CATEGORY_ACTION = 15,
    KYV_SETTING_SUBCODE_READ = 34,
    KYV_SETTING_SUBCODE_WRITE = 35,
    KYV_SETTING_INDEX_NONE = -1,
    KYV_SETTING_REPLY_INDEX_NONE = -10
};

/* Control options of the PTZ service (KYV_SERVICE_PTZ), each one command to "/Quor/PTZService" on the
 * caller's thread. parameter1 points to the channel (uint32_t); parameter2 to the preset number (uint32_t)
 * for the two preset options, to the speed (uint32_t) for the speed option, else it is not read. 1 or the
 * POST's code; an option outside 97 to 112 answers 1004. A move goes on until KYVOPT_PTZ_STOP. The service
 * also runs the settings conversation (kyvSetInfo 51 to 53, kyvGetInfo 53 and 54) for the PTZ settings. */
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

/* Control options of the tool service (KYV_SERVICE_TOOL), on the caller's thread. An unknown option answers
 * 1004 and closes the service.
 *
 *   option                             parameter1                 parameter2            answers
 *   2   KYVOPT_TOOL_SET_NOTIFY_CODE    -                          notify code           1
 *   81  KYVOPT_TOOL_UPLOAD             ToolDownloadTarget* (file) upload kind (int)     waits for the end:
 *                                                                                       1 or the failure
 *   82  KYVOPT_TOOL_UPLOAD_ASYNC       ToolDownloadTarget* (file) upload kind (int)     1 once sent
 *   83  KYVOPT_TOOL_DOWNLOAD           ToolDownloadTarget* (file) ToolDownloadRequest*  1 once asked;
 *                                                                                       4120010; 4000009
 *   153 KYVOPT_TOOL_CANCEL             -                          -                     0
 *   154 KYVOPT_TOOL_TWOWAY_CALLBACK    KyvTwoWayAudioCallback     -                     1
 *   155 KYVOPT_TOOL_TWOWAY_START       stream number (int)        user data             1; 4001404;
 *                                                                                       4000005
 *   156 KYVOPT_TOOL_TWOWAY_STOP        -                          -                     1; 1002
 *   157 KYVOPT_TOOL_TWOWAY_SEND        KyvTwoWayAudio*            -                     1; 1002
 *   158 KYVOPT_TOOL_REGION_IMAGE_NAME  int32_t* image number      char[256] name out    1 or the GET's
 *                                                                                       code; 0 for null
 *   159 KYVOPT_TOOL_REGION_IMAGE       image path text            RegionImageRecord*    the GET's code;
 *                                                                                       1006 too large
 *
 * Its events reach the message handler on the transfer's connection or a worker thread, with the service's
 * notify code (option 2) as `data` and the detail as `code`; the progress events 4120003, 4120006 and
 * 4120009 carry their progress text as `data` instead, and the notify code (its low 32 bits) as `code`.
 * The text stays valid until the next event of the same kind. Downloads end with 4120007 (code 4120019) or
 * 4120008 (4120021 not found, 4120020 other); uploads with 4120001 or 4120002, upgrades with 4120004 or
 * 4120005. */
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

/* One chunk of two-way audio: sent by option 157, received through the callback of option 154. */
typedef struct KyvTwoWayAudio {
    uint8_t* data;
    int32_t length;
} KyvTwoWayAudio;

/* Called on the SDK's process-wide two-way audio delivery thread with the user data of option 155 and one
 * received chunk, oldest first; the chunk is valid only during the call. */
typedef int32_t (*KyvTwoWayAudioCallback)(KyvUserDefinedData userData, KyvTwoWayAudio* audio);

/* Control options of the data search (KYV_SERVICE_DATA_SEARCH: 42 to 45), the alarm messages
 * (KYV_SERVICE_ALARM_MESSAGE: 46 to 48) and the IP-camera search (KYV_SERVICE_IPCAM_SEARCH: 49, 50, 151,
 * 152), on the caller's thread. parameter1 of a start is its search record (below); stops and the reset
 * read nothing. A start answers 1 once the first page is asked for, 1004 for a null record, 4004001 while
 * one of its kind runs, or the POST's code; a stop 1 or 4004002 when none runs. The pages arrive in the
 * background: the result arrives as an event on a worker thread, data = the search's result record:
 *   event log: 4040001 complete (code 1), 4040002 KYVCODE_M_EVENT_LOG_SEARCH_ABORT (code 4040005 stopped,
 *              4040006 service closed, 4000011 unusable reply), 4040008 a page failed (the POST's code);
 *   POS:       4040003 complete, 4040004 KYVCODE_M_POS_SEARCH_ABORT (codes as 4040002);
 *   alarm:     4110001 complete, 4110002 KYVCODE_M_ALARM_MESSAGE_SEARCH_ABORT; 4110003
 *              KYVCODE_M_ALARM_MESSAGE_NOTIFY (data KyvAlarmStatusNotify*) while the service is open;
 *   IP camera: 4140001 complete, 4140002 KYVCODE_M_IPCAM_SEARCH_STEP_BY_STEP (one camera in entry 0),
 *              4140003 KYVCODE_M_IPCAM_SEARCH_ABORT.
 * 151 and 152 read and write one camera's active-IP settings: parameter1 points to the camera number
 * (int32_t), parameter2 is an IpCamActiveIpRequest*; 1, 1004, 4000011 or the POST's code. A message handler
 * must not start or stop a search of the service whose event it is handling. */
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

/* Control options of the backup service (KYV_SERVICE_BACKUP), on the caller's thread.
 *
 *   option                            parameter1          parameter2            answers
 *   114 KYVOPT_BACKUP_QUERY_PERIOD    KyvBackupPeriod*    -                     1 with size written;
 *                                                                               1004; 4000011
 *   115 KYVOPT_BACKUP_START           KyvBackupPeriod*    local folder (UTF-8)  1 once started; 1004;
 *                                                                               4004001; 1006 to 1008
 *   116 KYVOPT_BACKUP_STOP            -                   -                     1; 4004002
 *   117 KYVOPT_BACKUP_QUERY_PLAYER    uint32_t* size out  -                     1; 1004; 4000011
 *   118 KYVOPT_BACKUP_GET_PLAYER      user data           local folder (UTF-8)  1 once started; 1004;
 *                                                                               4004001; 1006, 1008
 *
 * Events on a worker thread, data = the period's user data: 4130004 KYVCODE_M_BACKUP_PROGRESS (code = the
 * progress units done), 4130006 (data = the written file's path), 4130002 backup complete, 4130005 player
 * package complete, 4130003 KYVCODE_M_BACKUP_ABORT (code = the failure). */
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

/* A recorder found by a device search (KyvStartDeviceSearch), passed as data of event 4050002
 * KYVCODE_M_DEVICE_SEARCH_RESULT (both handles null) on the search's own thread, once per address; every
 * field is valid only during the handler call. `ip` is the dotted IPv4 text of the recorder that answered,
 * `port` its control URL's port. */
typedef struct KyvDeviceSearchResult {
    const char* friendlyName;
    const char* modelName;
    const char* ip;
    uint32_t port;
} KyvDeviceSearchResult;

/* Starts the library: the worker pool and the decoder plug-ins beside the library. Call once before anything
 * else (the log exports, kyvCheckDevice and the device search need no start). 1, or the worker pool's failure
 * (1009). A second call without kyvRelease is not supported (it answers 0). */
QUORSDK_API int kyvInitialize(void);
/* Ends the library: its threads end and everything it opened is closed, descriptors included. Release every
 * device first. Always 1, also when called twice; kyvInitialize may follow again. */
QUORSDK_API int kyvRelease(void);

/* Logs in to a recorder and writes its device handle to `*out` (null on failure). `port` is the recorder's
 * HTTP port; `reserved` is not read (pass 1); `timeout` is in seconds and bounds every request of the device
 * and the login; `messageHandler` (may be null) gets the device events. Blocks the caller until logged in.
 * 1; 1004 for a null `out`, `ip`, `user` or `pass`; 4000005 nothing answers at that address; 4002002 the
 * address is no recorder; 0 a recorder of the older generation; 4001401 the recorder refused the user name
 * or password (KYVCODE_E_WRONG_USER_OR_PASSWORD is never answered); -1 the login got no answer within
 * `timeout`; another network code or 4001000 + HTTP status for other failures. */
QUORSDK_API int kyvInitializeDevice(KyvHandle* out, const char* ip, int32_t port, const char* user, const char* pass,
                                    int32_t reserved, int32_t timeout, KyvMessageHandler messageHandler);
/* Logs out (bounded by the device's time-out), closes the services still open on the device and destroys it.
 * Called from inside one of the library's events it returns at once and the release follows when the event
 * has returned. 1; 4010002 for a null device. */
QUORSDK_API int kyvReleaseDevice(KyvHandle device);
/* Writes to `*out` the address of one item of the device's information (KYV_DEVICE_INFO_*; what it points
 * to is said there). 1; 1004 for a null `out` or an unknown type (`*out` null); 4010002 for a null device. */
QUORSDK_API int kyvGetDeviceInfo(void** out, KyvHandle device, uint32_t type);
/* Asks "/webFile.txt" of the address without logging in: 1 when a web server answered. `timeout` in seconds;
 * with `mode` 1, `user` and `pass` must not be null (1004); a null `ip` is 1004 in every mode. */
QUORSDK_API int kyvCheckDevice(const char* ip, int32_t port, const char* user, const char* pass, int32_t timeout,
                               int32_t mode);

/* Opens a service of kind `serviceType` (KYV_SERVICE_*) on the device and writes its handle to `*out`.
 * `messageHandler` (may be null) gets the service's events. 1; 1004 null `out`; 4010002 null device; 0 an
 * unknown kind; 1005 no memory. */
QUORSDK_API int kyvOpenService(KyvHandle* out, KyvHandle device, int32_t serviceType,
                               KyvMessageHandler messageHandler);
/* Closes the service (stop its streams and searches first) and destroys it. 1; 4010002 null device; 4003001
 * null service or one not opened on this device. */
QUORSDK_API int kyvCloseService(KyvHandle device, KyvHandle service);

/* Drive a service by option number (the KYVOPT_* tables above): parameter1 and parameter2 are integers or
 * addresses as each option says. 4003001 for a null service; 1004 for an option the service does not know. */
QUORSDK_API int kyvControl(KyvHandle service, int32_t option, intptr_t parameter1, intptr_t parameter2);
QUORSDK_API int kyvGetInfo(KyvHandle service, int32_t option, intptr_t parameter1, intptr_t parameter2);
QUORSDK_API int kyvSetInfo(KyvHandle service, int32_t option, intptr_t parameter1, intptr_t parameter2);

/* Chooses where log lines go (KYV_LOG_TARGET_*); `path` is read only for the file target. 1; 1004 for a type
 * above 5; 1007 when the file cannot be opened (the log is then off). KYV_LOG_TARGET_NONE silences the
 * library's log. */
QUORSDK_API int kyvSetLogTarget(int32_t type, const char* path);
/* Sets a module's threshold (KYV_LOG_MODULE_*, KYV_LOG_LEVEL_*). 1; 1004 for a module above 12 or a level
 * above 5. */
QUORSDK_API int kyvStartLog(uint32_t module, uint32_t level);
/* Switches a module's lines off; module 0 switches all off. 1; 1004 for a module above 12. */
QUORSDK_API int kyvStopLog(uint32_t module);

/* Searches the local network for recorders over UPnP until stopped; each one found reaches `messageHandler`
 * as event 4050002 with a KyvDeviceSearchResult. 1 with the search's handle in `*out`; 1004 null `out`. */
QUORSDK_API int KyvStartDeviceSearch(KyvHandle* out, KyvMessageHandler messageHandler);
/* Ends a search. 1; 4050001 for a null handle. */
QUORSDK_API int KyvStopDeviceSearch(KyvHandle search);

#ifdef __cplusplus
}
#endif

/* Record sizes, and the offsets a caller reaches, as this library lays them out. */
KYV_STATIC_ASSERT(sizeof(KyvTime) == 12, "KyvTime is three 32-bit words");
KYV_STATIC_ASSERT(sizeof(KyvRecordStatusInfo) == KYV_RECORD_STATUS_INFO_SIZE,
                  "KyvRecordStatusInfo is 764 bytes");
KYV_STATIC_ASSERT(offsetof(KyvRecordStatusInfo, status) == KYV_RECORD_STATUS_OFFSET,
                  "days and slots from byte 17");
KYV_STATIC_ASSERT(sizeof(KyvTimeLineSnapShot) == 8, "a day index entry is 8 bytes");
KYV_STATIC_ASSERT(sizeof(ToolDownloadTarget) == 512, "ToolDownloadTarget is shared by its byte layout");
KYV_STATIC_ASSERT(sizeof(ToolDownloadRequest) == 36, "ToolDownloadRequest is shared by its byte layout");
KYV_STATIC_ASSERT(sizeof(IpCamSearchResult) == 872, "IpCamSearchResult is 872 bytes");
KYV_STATIC_ASSERT(sizeof(IpCamActiveIpInfo) == 1708, "IpCamActiveIpInfo is 1708 bytes");
KYV_STATIC_ASSERT(sizeof(KyvEventLogEntry) == 276, "KyvEventLogEntry is 276 bytes");
KYV_STATIC_ASSERT(sizeof(KyvPosEntry) == 280, "KyvPosEntry is 280 bytes");
KYV_STATIC_ASSERT(sizeof(KyvAlarmMessageEntry) == 572, "KyvAlarmMessageEntry is 572 bytes");
KYV_STATIC_ASSERT(sizeof(KyvAlarmStatusNotify) == 152, "KyvAlarmStatusNotify is 152 bytes");
KYV_STATIC_ASSERT(sizeof(KyvEventSearchHit) == 36, "KyvEventSearchHit is 36 bytes");
KYV_STATIC_ASSERT(offsetof(KyvFrameData, time) == 24 && offsetof(KyvFrameData, fourCC) == 36 &&
                      offsetof(KyvFrameData, videoLoss) == 40 && offsetof(KyvFrameData, totalLength) == 60 &&
                      offsetof(KyvFrameData, data) == 64,
                  "KyvFrameData keeps the recorder's header offsets up to its data address");
KYV_STATIC_ASSERT(offsetof(KyvFramePackageHeader, totalLength) == 12 &&
                      offsetof(KyvFramePackageHeader, header) == KYV_FRAME_PACKAGE_PREFIX_SIZE,
                  "a playback record's header follows its 32-byte prefix");

#if defined(__x86_64__)
/* Records that hold an address or handle: each address is 8 bytes here, aligned to 8. */
KYV_STATIC_ASSERT(sizeof(KyvFrameData) == 80 && offsetof(KyvFrameData, reserved68) == 72,
                  "KyvFrameData is 80 bytes on x86_64");
KYV_STATIC_ASSERT(offsetof(KyvFramePackageHeader, header.data) + sizeof(void*) ==
                      KYV_FRAME_PACKAGE_HEADER_SIZE,
                  "a playback record's data address ends where its data starts");
KYV_STATIC_ASSERT(sizeof(KyvFramePackageHeader) == 112, "the C struct reaches 8 bytes into the data");
KYV_STATIC_ASSERT(sizeof(KyvPreviewInfo) == 48 && offsetof(KyvPreviewInfo, userDefinedData) == 16 &&
                      offsetof(KyvPreviewInfo, audioEnable) == 24 &&
                      offsetof(KyvPreviewInfo, streamHandle) == 32 &&
                      offsetof(KyvPreviewInfo, outputFormat) == 40,
                  "KyvPreviewInfo is 48 bytes on x86_64");
KYV_STATIC_ASSERT(sizeof(KyvPlaybackInfo) == 336 && offsetof(KyvPlaybackInfo, beginTime) == 264 &&
                      offsetof(KyvPlaybackInfo, gopCount) == 288 &&
                      offsetof(KyvPlaybackInfo, userData) == 296 &&
                      offsetof(KyvPlaybackInfo, streamHandle) == 304 &&
                      offsetof(KyvPlaybackInfo, dataRequestType) == 312 &&
                      offsetof(KyvPlaybackInfo, flags) == 316 &&
                      offsetof(KyvPlaybackInfo, qualityMode) == 324 &&
                      offsetof(KyvPlaybackInfo, outputFormat) == 328,
                  "KyvPlaybackInfo is 336 bytes on x86_64");
KYV_STATIC_ASSERT(sizeof(KyvSnapshotInfo) == 64 && offsetof(KyvSnapshotInfo, flags) == 32 &&
                      offsetof(KyvSnapshotInfo, record) == 40 && offsetof(KyvSnapshotInfo, userData) == 48 &&
                      offsetof(KyvSnapshotInfo, outputFormat) == 56,
                  "KyvSnapshotInfo is 64 bytes on x86_64");
KYV_STATIC_ASSERT(sizeof(SettingItem) == 48 && offsetof(SettingItem, valueLength) == 20 &&
                      offsetof(SettingItem, value) == 24 && offsetof(SettingItem, keyLength) == 32 &&
                      offsetof(SettingItem, key) == 40,
                  "SettingItem is 48 bytes on x86_64");
KYV_STATIC_ASSERT(sizeof(KyvEventSearchBuffer) == 16 && sizeof(KyvEventSearchWindow) == 40 &&
                      offsetof(KyvEventSearchWindow, hits) == 32 && sizeof(KyvEventSearchInfo) == 48 &&
                      offsetof(KyvEventSearchInfo, indexBuffer) == 16 &&
                      offsetof(KyvEventSearchInfo, maximumHits) == 24 &&
                      offsetof(KyvEventSearchInfo, windows) == 32 &&
                      offsetof(KyvEventSearchInfo, userData) == 40,
                  "the event search records on x86_64");
KYV_STATIC_ASSERT(sizeof(RegionImageRecord) == 32 && offsetof(RegionImageRecord, data) == 24 &&
                      sizeof(KyvTwoWayAudio) == 16,
                  "the tool service's records with addresses on x86_64");
KYV_STATIC_ASSERT(sizeof(KyvSearchedEventLogResult) == 24 && sizeof(KyvSearchedPosResult) == 24 &&
                      sizeof(KyvSearchedAlarmMessageResult) == 24 && sizeof(KyvSearchedIpCamResult) == 16 &&
                      offsetof(KyvSearchedIpCamResult, entries) == 8,
                  "the search result records on x86_64");
KYV_STATIC_ASSERT(sizeof(KyvEventLogSearchInfo) == 56 && offsetof(KyvEventLogSearchInfo, keyword) == 32 &&
                      offsetof(KyvEventLogSearchInfo, result) == 48 && sizeof(KyvPosSearchInfo) == 72 &&
                      offsetof(KyvPosSearchInfo, startTime) == 16 &&
                      offsetof(KyvPosSearchInfo, result) == 64 && sizeof(KyvAlarmMessageSearchInfo) == 112 &&
                      offsetof(KyvAlarmMessageSearchInfo, startTime) == 56 &&
                      offsetof(KyvAlarmMessageSearchInfo, result) == 104 &&
                      sizeof(KyvIpCamSearchInfo) == 16 && sizeof(IpCamActiveIpRequest) == 16,
                  "the search requests on x86_64");
KYV_STATIC_ASSERT(sizeof(KyvBackupPeriod) == 64 && offsetof(KyvBackupPeriod, startTime) == 16 &&
                      offsetof(KyvBackupPeriod, size) == 40 && offsetof(KyvBackupPeriod, userData) == 48 &&
                      offsetof(KyvBackupPeriod, resumeDownload) == 56,
                  "KyvBackupPeriod is 64 bytes on x86_64");
KYV_STATIC_ASSERT(sizeof(KyvDeviceSearchResult) == 32 && offsetof(KyvDeviceSearchResult, port) == 24,
                  "KyvDeviceSearchResult is 32 bytes on x86_64");
#endif

#endif
