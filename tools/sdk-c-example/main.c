/* The SDK's usage example, in C11 against QuorSDK.h alone: logs in to a recorder, previews two cameras for
 * two seconds, plays back a minute of camera 0 with a pause, a seek and a speed change, searches camera 0's
 * motion events of the ten minutes around a midnight, reads the recorder's and camera 0's names from the
 * settings and releases everything. It prints what it counted and ends with status 0 when every step
 * answered as documented.
 *
 *   sdk-c-example ADDRESS PORT USER PASSWORD [MIDNIGHT]
 *
 * MIDNIGHT is a midnight of the recorder's clock in seconds since 1970; the last one by this machine's clock
 * when it is not given. */
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <threads.h>
#include <time.h>

#include "QuorSDK.h"

enum {
    CAMERAS = 2,
    PREVIEW_SECONDS = 2,
    WAIT_SECONDS = 30,
    SETTING_RECORDER = 1200001,
    SETTING_CAMERA = 2100001,
    ITEM_NAME = 69,
    DAY_SECONDS = 24 * 3600,
    SEARCH_SECONDS = 600,
    EVENT_KEY_MOTION = 2,
    MOST_HITS = 16,
    /* Header, hour table and some 8000 entries of 8 bytes: more than a camera records in a day. */
    INDEX_BUFFER_SIZE = 64 * 1024
};

/* Counted by the callbacks on the library's threads, read by main: atomics. */
static atomic_int previewFrames[CAMERAS];
static atomic_int previewMismatches;
static atomic_int playbackFrames;
static atomic_int playbackMismatches;
static atomic_uint lastPlaybackSecond;
static atomic_uint firstSecondAfterSeek;
static atomic_bool seeking;
static atomic_int disconnects;
/* The event that ended the running event search, 0 while it runs. */
static atomic_intptr_t searchEnd;

static int failures;

static void check(int passed, const char* what) {
    if (!passed) {
        fprintf(stderr, "FAILED: %s\n", what);
        ++failures;
    }
}

static uint32_t fourCC(const char text[4]) {
    return (uint32_t)(uint8_t)text[0] | (uint32_t)(uint8_t)text[1] << 8 | (uint32_t)(uint8_t)text[2] << 16 |
           (uint32_t)(uint8_t)text[3] << 24;
}

static void sleepMilliseconds(long milliseconds) {
    struct timespec pause = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    thrd_sleep(&pause, NULL);
}

/* Waits until the counter reaches `count`, at most WAIT_SECONDS. */
static int waitForFrames(atomic_int* counter, int count) {
    for (int waited = 0; waited < WAIT_SECONDS * 100; ++waited) {
        if (atomic_load(counter) >= count)
            return 1;
        sleepMilliseconds(10);
    }
    return 0;
}

/* A decoded YUY2 picture holds two bytes a pixel, at the address the record gives. */
static int isYuy2Picture(const KyvFrameData* frame) {
    return frame->fourCC == fourCC("YUY2") && frame->data != NULL &&
           frame->dataSize == (uint32_t)frame->width * frame->height * 2u;
}

/* Device events come on the library's threads; a lost connection is 4000017. */
static int32_t onDeviceEvent(KyvHandle device, KyvHandle service, int32_t event, void* data, int32_t code) {
    (void)device;
    (void)service;
    (void)data;
    (void)code;
    if (event == KYVCODE_M_NETWORK_ERROR)
        atomic_fetch_add(&disconnects, 1);
    return 0;
}

/* Live video, on the process-wide video callback thread; the user data says which camera. */
static void onPreviewVideo(KyvHandle stream, KyvUserDefinedData userData, KyvFrameData* frame) {
    (void)stream;
    const intptr_t camera = (intptr_t)userData;
    if (camera < 0 || camera >= CAMERAS || frame->channel != camera || !isYuy2Picture(frame)) {
        atomic_fetch_add(&previewMismatches, 1);
        return;
    }
    atomic_fetch_add(&previewFrames[camera], 1);
}

/* Played-back records: without KYV_PLAYBACK_FLAG_DECODED_QUEUE they come on the media control thread, and
 * inside a seek on the caller's own thread. Only video frames are counted. */
static int32_t onPlaybackMedia(KyvHandle stream, KyvUserDefinedData userData, KyvFramePackageHeader* record) {
    (void)stream;
    (void)userData;
    const KyvFrameData* frame = &record->header;
    if (frame->frameType != KYV_FRAME_TYPE_KEY && frame->frameType != KYV_FRAME_TYPE_PREDICTED)
        return 0;
    if (!isYuy2Picture(frame))
        atomic_fetch_add(&playbackMismatches, 1);
    unsigned expected = 0;
    if (atomic_load(&seeking))
        atomic_compare_exchange_strong(&firstSecondAfterSeek, &expected, frame->time.high);
    atomic_store(&lastPlaybackSecond, frame->time.high);
    atomic_fetch_add(&playbackFrames, 1);
    return 0;
}

static void previewTwoCameras(KyvHandle device) {
    KyvHandle service = NULL;
    check(kyvOpenService(&service, device, KYV_SERVICE_LIVE_PREVIEW, NULL) == KYVCODE_S_OKAY, "open preview");
    if (service == NULL)
        return;
    kyvControl(service, KYVOPT_PREVIEW_SET_VIDEO_CALLBACK, (intptr_t)&onPreviewVideo, 0);
    KyvPreviewInfo cameras[CAMERAS];
    memset(cameras, 0, sizeof cameras);
    for (int camera = 0; camera < CAMERAS; ++camera) {
        cameras[camera].cameraUid = camera;
        cameras[camera].decodeMode = KYV_PREVIEW_DECODE_VIDEO;
        cameras[camera].userDefinedData = (KyvUserDefinedData)(intptr_t)camera;
        cameras[camera].outputFormat = fourCC("YUY2");
    }
    check(kyvControl(service, KYVOPT_PREVIEW_START, CAMERAS, (intptr_t)cameras) == KYVCODE_S_OKAY,
          "start preview");
    sleepMilliseconds(PREVIEW_SECONDS * 1000L);
    check(kyvControl(service, KYVOPT_PREVIEW_STOP, CAMERAS, (intptr_t)cameras) == KYVCODE_S_OKAY,
          "stop preview");
    check(kyvCloseService(device, service) == KYVCODE_S_OKAY, "close preview");
    for (int camera = 0; camera < CAMERAS; ++camera) {
        printf("camera %d: %d frames\n", camera, atomic_load(&previewFrames[camera]));
        check(atomic_load(&previewFrames[camera]) > 0, "every camera shows pictures");
    }
    check(atomic_load(&previewMismatches) == 0, "every picture is YUY2 of its own camera");
}

static KyvTime recorderTime(int32_t form, uint32_t seconds) {
    KyvTime time = {form, seconds, 0};
    return time;
}

static void playBack(KyvHandle device, int32_t form) {
    KyvHandle service = NULL;
    check(kyvOpenService(&service, device, KYV_SERVICE_RECORDED_MEDIA_PLAYBACK, NULL) == KYVCODE_S_OKAY,
          "open playback");
    if (service == NULL)
        return;
    kyvControl(service, KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_MEDIA_CALL_BACK, (intptr_t)&onPlaybackMedia, 0);

    const uint32_t now = (uint32_t)time(NULL);
    KyvPlaybackInfo stream;
    memset(&stream, 0, sizeof stream);
    stream.cameraId = 0;
    stream.beginTime = recorderTime(form, now - 120);
    stream.endTime = recorderTime(form, now - 60);
    stream.gopCount = 10;
    stream.flags = KYV_PLAYBACK_FLAG_DECODE_VIDEO | KYV_PLAYBACK_FLAG_GOPS_IN_MEMORY;
    stream.outputFormat = fourCC("YUY2");
    const int opened = kyvControl(service, KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN, 1, (intptr_t)&stream);
    check(opened == KYVCODE_S_OKAY && stream.streamHandle != NULL, "open the period");
    if (stream.streamHandle == NULL) {
        kyvCloseService(device, service);
        return;
    }
    const intptr_t handle = (intptr_t)stream.streamHandle;

    check(kyvControl(service, KYVOPT_RECORDED_MEDIA_PLAYBACK_PLAY, handle, 0) == KYVCODE_S_OKAY, "play");
    check(waitForFrames(&playbackFrames, 10), "frames while playing");
    const int beforeSeek = atomic_load(&playbackFrames);

    /* A seek needs a paused stream; it shows the key frame of the GOP that holds the time. */
    check(kyvControl(service, KYVOPT_RECORDED_MEDIA_PLAYBACK_PAUSE, handle, 0) == KYVCODE_S_OKAY, "pause");
    KyvTime target = recorderTime(form, now - 90);
    atomic_store(&seeking, 1);
    const int sought = kyvControl(service, KYVOPT_RECORDED_MEDIA_PLAYBACK_SEEK, handle, (intptr_t)&target);
    check(sought == KYVCODE_S_OKAY, "seek");
    check(kyvControl(service, KYVOPT_RECORDED_MEDIA_PLAYBACK_PLAY, handle, 0) == KYVCODE_S_OKAY,
          "play again");
    check(waitForFrames(&playbackFrames, beforeSeek + 10), "frames after the seek");
    printf("playback: %d frames, seek to %u answered %d, first frame after it at %u\n", beforeSeek,
           (unsigned)target.high, sought, (unsigned)atomic_load(&firstSecondAfterSeek));
    check(atomic_load(&firstSecondAfterSeek) == target.high, "the seek lands on its second");

    /* Speed 1 plays twice as fast. */
    const int faster = kyvControl(service, KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_SPEED, handle, 1);
    const int beforeSpeed = atomic_load(&playbackFrames);
    check(faster == KYVCODE_S_OKAY, "speed 1");
    check(waitForFrames(&playbackFrames, beforeSpeed + 10), "frames after the speed change");
    KyvTime played = {0, 0, 0};
    check(kyvControl(service, KYVOPT_RECORDED_MEDIA_PLAYBACK_GET_PLAY_TIME, handle, (intptr_t)&played) ==
              KYVCODE_S_OKAY,
          "play time");
    printf("speed 1 answered %d, %d frames after it, play time %u\n", faster,
           atomic_load(&playbackFrames) - beforeSpeed, (unsigned)played.high);
    check(atomic_load(&lastPlaybackSecond) >= target.high, "playing goes on from the seek");
    check(atomic_load(&playbackMismatches) == 0, "every played picture is YUY2");

    check(kyvControl(service, KYVOPT_RECORDED_MEDIA_PLAYBACK_CLOSE, 1, (intptr_t)&stream) == KYVCODE_S_OKAY,
          "close the stream");
    check(kyvCloseService(device, service) == KYVCODE_S_OKAY, "close playback");
}

/* Event search events come on a worker thread of the library: 1 when the day index is in the buffer, an
 * error code otherwise. */
static intptr_t onSearchEvent(intptr_t event, intptr_t data, intptr_t code) {
    (void)data;
    (void)code;
    atomic_store(&searchEnd, event);
    return 0;
}

/* One event search of camera 0's motion over [begin, end]: fetches the index of the day `begin` lies in,
 * sorts it into one window and prints the hits. */
static void searchMotion(KyvHandle service, int32_t form, uint32_t begin, uint32_t end, const char* what) {
    static uint8_t dayIndex[INDEX_BUFFER_SIZE];
    KyvEventSearchBuffer buffer = {sizeof dayIndex, dayIndex};
    KyvEventSearchHit hits[MOST_HITS];
    KyvEventSearchWindow window = {EVENT_KEY_MOTION, recorderTime(form, begin), recorderTime(form, end),
                                   MOST_HITS, hits};
    KyvEventSearchInfo search;
    memset(&search, 0, sizeof search);
    search.cameraId = 0;
    search.windowCount = 1;
    search.indexBuffer = &buffer;
    search.maximumHits = MOST_HITS;
    search.windows = &window;
    atomic_store(&searchEnd, 0);
    check(kyvControl(service, KYVOPT_RECORDED_MEDIA_START_SEARCH, (intptr_t)&search, 0) == KYVCODE_S_OKAY,
          "start the event search");
    for (int waited = 0; waited < WAIT_SECONDS * 100 && atomic_load(&searchEnd) == 0; ++waited)
        sleepMilliseconds(10);
    const intptr_t ended = atomic_load(&searchEnd);
    /* 4040009: the recorder holds no index of that day. */
    check(ended == 1 || ended == KYVCODE_E_EVENT_SEARCH_MEDIA_NO_ENTRY_DATA, "the event search ends");
    if (ended != 1) {
        printf("motion %s midnight: event %ld\n", what, (long)ended);
        return;
    }
    check(kyvControl(service, KYVOPT_RECORDED_MEDIA_GET_SEARCH_RESULT, (intptr_t)&search, 0) ==
              KYVCODE_S_OKAY,
          "sort the day index");
    printf("motion %s midnight: %u hits\n", what, window.hitCount);
    for (uint32_t hit = 0; hit < window.hitCount; ++hit) {
        printf("  key %u from %u to %u\n", hits[hit].key, hits[hit].beginTime.high, hits[hit].endTime.high);
        check(hits[hit].beginTime.high >= begin && hits[hit].endTime.high <= end, "a hit lies in its window");
    }
}

/* A recorder keeps one index a day, of the entries that begin that day; a search fetches the day its period
 * begins in. The ten minutes around midnight are two searches: the whole period in the first day's index,
 * then from midnight on in the second day's. */
static void searchAcrossMidnight(KyvHandle device, int32_t form, uint32_t midnight) {
    KyvHandle service = NULL;
    check(kyvOpenService(&service, device, KYV_SERVICE_RECORDED_MEDIA_PLAYBACK, NULL) == KYVCODE_S_OKAY,
          "open playback for the search");
    if (service == NULL)
        return;
    kyvControl(service, KYVOPT_RECORDED_MEDIA_SET_SEARCH_CALL_BACK, (intptr_t)&onSearchEvent, 0);
    searchMotion(service, form, midnight - SEARCH_SECONDS / 2, midnight + SEARCH_SECONDS / 2, "begun before");
    searchMotion(service, form, midnight, midnight + SEARCH_SECONDS / 2, "begun after");
    check(kyvCloseService(device, service) == KYVCODE_S_OKAY, "close the search's playback");
}

/* Queues one read of a setting group's uid (KYV_SETTING_INDEX_NONE for none), sends it and reads the
 * reply's items until none is left; `name` gets the text of item 69 of that group and uid. */
static void readName(KyvHandle service, int32_t group, int32_t uid, char name[256]) {
    char value[256] = "";
    char key[256] = "";
    SettingItem item = {
        KYV_SETTING_CATEGORY_SETTING, KYV_SETTING_SUBCODE_READ, group, uid, 0, 0, value, 0, key};
    name[0] = '\0';
    check(kyvSetInfo(service, KYVOPT_SETTING_QUEUE_ITEM, (intptr_t)&item, 0) == KYVCODE_S_OKAY, "queue");
    check(kyvSetInfo(service, KYVOPT_SETTING_SEND_QUEUED, 0, 0) == KYVCODE_S_OKAY, "send");
    /* Each fetch rewrites the item: the reply's group, uid (KYV_SETTING_REPLY_INDEX_NONE for none) and item.
     */
    while (kyvGetInfo(service, KYVOPT_SETTING_NEXT_REPLY_ITEM, (intptr_t)&item, 0) == KYVCODE_S_OKAY) {
        if (item.settingId == group && (uid == KYV_SETTING_INDEX_NONE || item.index == uid) &&
            item.kind == ITEM_NAME)
            memcpy(name, value, 256);
    }
}

/* The recorder's name (group 1200001, no uid) and camera 0's (group 2100001, uid 0), item 69 of each. */
static void readNames(KyvHandle device) {
    KyvHandle service = NULL;
    check(kyvOpenService(&service, device, KYV_SERVICE_SYSTEM_CONFIG, NULL) == KYVCODE_S_OKAY,
          "open settings");
    if (service == NULL)
        return;
    char name[256];
    readName(service, SETTING_RECORDER, KYV_SETTING_INDEX_NONE, name);
    printf("setting %d: %s\n", SETTING_RECORDER, name);
    check(name[0] != '\0', "the recorder's name");
    readName(service, SETTING_CAMERA, 0, name);
    printf("camera 0 name: %s\n", name);
    check(name[0] != '\0', "camera 0's name");
    check(kyvCloseService(device, service) == KYVCODE_S_OKAY, "close settings");
}

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        fprintf(stderr, "usage: %s ADDRESS PORT USER PASSWORD [MIDNIGHT]\n", argv[0]);
        return 2;
    }
    const uint32_t now = (uint32_t)time(NULL);
    const uint32_t midnight = argc == 6 ? (uint32_t)strtoul(argv[5], NULL, 10) : now - now % DAY_SECONDS;
    check(kyvInitialize() == KYVCODE_S_OKAY, "initialise");
    KyvHandle device = NULL;
    const int login =
        kyvInitializeDevice(&device, argv[1], atoi(argv[2]), argv[3], argv[4], 1, 10, &onDeviceEvent);
    printf("login %d\n", login);
    if (login == KYVCODE_S_OKAY) {
        /* The form in which the recorder counts time: playback asks in it. This example counts seconds. */
        void* info = NULL;
        kyvGetDeviceInfo(&info, device, KYV_DEVICE_INFO_SERVER_OS);
        const int32_t form = info != NULL ? *(const int32_t*)info : KYV_TIME_UNKNOWN;
        check(kyvControl(device, KYVOPT_CHECK_ALIVE, 0, 0) == KYVCODE_S_OKAY, "alive");
        previewTwoCameras(device);
        check(form == KYV_TIME_LINUX, "the recorder counts seconds since 1970");
        if (form == KYV_TIME_LINUX) {
            playBack(device, form);
            searchAcrossMidnight(device, form, midnight);
        }
        readNames(device);
        check(kyvReleaseDevice(device) == KYVCODE_S_OKAY, "release the device");
    } else {
        check(0, "login");
    }
    check(atomic_load(&disconnects) == 0, "no connection lost");
    printf("release %d\n", kyvRelease());
    return failures == 0 ? 0 : 1;
}
