/* The SDK's usage example, in C11 against QuorSDK.h alone: logs in to a recorder, previews two cameras for
 * two seconds, plays back a minute of camera 0 with a pause, a seek and a speed change, reads the recorder's
 * name from its settings and releases everything. It prints what it counted and ends with status 0 when
 * every step answered as documented.
 *
 *   sdk-c-example ADDRESS PORT USER PASSWORD */
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <threads.h>
#include <time.h>

#include "QuorSDK.h"

enum { CAMERAS = 2, PREVIEW_SECONDS = 2, WAIT_SECONDS = 30, SETTING_RECORDER_NAME = 1200001, ITEM_NAME = 69 };

/* Counted by the callbacks on the library's threads, read by main: atomics. */
static atomic_int previewFrames[CAMERAS];
static atomic_int previewMismatches;
static atomic_int playbackFrames;
static atomic_int playbackMismatches;
static atomic_uint lastPlaybackSecond;
static atomic_uint firstSecondAfterSeek;
static atomic_bool seeking;
static atomic_int disconnects;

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

/* Queues one read of the setting's group, sends it and reads the reply's items until none is left. */
static void readRecorderName(KyvHandle device) {
    KyvHandle service = NULL;
    check(kyvOpenService(&service, device, KYV_SERVICE_SYSTEM_CONFIG, NULL) == KYVCODE_S_OKAY,
          "open settings");
    if (service == NULL)
        return;
    char value[256] = "";
    char key[256] = "";
    SettingItem item = {KYV_SETTING_CATEGORY_SETTING,
                        KYV_SETTING_SUBCODE_READ,
                        SETTING_RECORDER_NAME,
                        KYV_SETTING_INDEX_NONE,
                        0,
                        0,
                        value,
                        0,
                        key};
    check(kyvSetInfo(service, KYVOPT_SETTING_QUEUE_ITEM, (intptr_t)&item, 0) == KYVCODE_S_OKAY, "queue");
    check(kyvSetInfo(service, KYVOPT_SETTING_SEND_QUEUED, 0, 0) == KYVCODE_S_OKAY, "send");
    char name[256] = "";
    while (kyvGetInfo(service, KYVOPT_SETTING_NEXT_REPLY_ITEM, (intptr_t)&item, 0) == KYVCODE_S_OKAY) {
        if (item.settingId == SETTING_RECORDER_NAME && item.kind == ITEM_NAME)
            memcpy(name, value, sizeof name);
    }
    printf("setting %d: %s\n", SETTING_RECORDER_NAME, name);
    check(name[0] != '\0', "the recorder's name");
    check(kyvCloseService(device, service) == KYVCODE_S_OKAY, "close settings");
}

int main(int argc, char** argv) {
    if (argc != 5) {
        fprintf(stderr, "usage: %s ADDRESS PORT USER PASSWORD\n", argv[0]);
        return 2;
    }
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
        if (form == KYV_TIME_LINUX)
            playBack(device, form);
        readRecorderName(device);
        check(kyvReleaseDevice(device) == KYVCODE_S_OKAY, "release the device");
    } else {
        check(0, "login");
    }
    check(atomic_load(&disconnects) == 0, "no connection lost");
    printf("release %d\n", kyvRelease());
    return failures == 0 ? 0 : 1;
}
