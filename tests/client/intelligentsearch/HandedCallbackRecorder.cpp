/*
 * Plays a short stream on the fixture's recorder and checks that its video frames arrive at the
 * handed callback with the right user data. playAnotherStream() clears two atomics, then opens,
 * pauses and steps the stream through playbackRequest() until handedCallback() has counted a
 * frame. The atomics are shared by the whole file because a plain callback function has no object
 * to keep them in.
 */
#include "HandedCallbackRecorder.h"

#include <QMutexLocker>

#include <atomic>
#include <chrono>

#include "WaitUntil.h"
#include "core/PlaybackRequestMutex.h"

namespace intelligentsearchtest {
namespace {

std::atomic<int> handedFrames{0};
std::atomic<intptr_t> handedUserData{0};

} // namespace

int32_t handedCallback(KyvHandle, KyvUserDefinedData userData, KyvFramePackageHeader* record) {
    if (record != nullptr && (record->header.frameType & (KYV_FRAME_TYPE_KEY | KYV_FRAME_TYPE_PREDICTED)) != 0) {
        // The user data is written before the count goes up, so a waiter that sees a frame counted
        // also sees that frame's user data.
        handedUserData = reinterpret_cast<intptr_t>(userData);
        ++handedFrames;
    }
    return 0;
}

int HandedCallbackRecorder::playbackRequest(int option, intptr_t param1, intptr_t param2) {
    // The lock covers the request from taking the service handle to returning it, so the handle is
    // not used outside it.
    QMutexLocker lock(&playbackRequestMutex);
    KyvHandle service = manager->getServiceHandle(recorder.dvrId, 2, false);
    const int code = kyvControl(service, option, param1, param2);
    manager->returnServiceHandle(recorder.dvrId, 2);
    return code;
}

void HandedCallbackRecorder::playAnotherStream() {
    handedFrames = 0;
    handedUserData = 0;
    KyvPlaybackInfo record{};
    record.cameraId = 0;
    record.beginTime = KyvTime{KYV_TIME_LINUX, kRecordingStart, 0};
    record.endTime = KyvTime{KYV_TIME_LINUX, kRecordingStart + 20, 0};
    record.gopCount = 10;
    record.userData = reinterpret_cast<KyvUserDefinedData>(kPortNumber);
    record.flags = 2567;
    ASSERT_EQ(playbackRequest(KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN, 1, reinterpret_cast<intptr_t>(&record)), 1);
    EXPECT_EQ(playbackRequest(KYVOPT_RECORDED_MEDIA_PLAYBACK_PAUSE, reinterpret_cast<intptr_t>(record.streamHandle), 0),
              1);
    for (int step = 0; step < 3; ++step) {
        playbackRequest(KYVOPT_RECORDED_MEDIA_PLAYBACK_NEXT, reinterpret_cast<intptr_t>(record.streamHandle), 0);
    }
    EXPECT_TRUE(testsupport::waitUntil([] { return handedFrames.load() > 0; }, std::chrono::seconds(60)));
    EXPECT_EQ(handedUserData.load(), kPortNumber);
    playbackRequest(KYVOPT_RECORDED_MEDIA_PLAYBACK_CLOSE, 1, reinterpret_cast<intptr_t>(&record));
}

bool HandedCallbackRecorder::searchConnectionsClosed() const {
    return emulator.waitForStateExactly("open-media-connections-" + std::to_string(kCamera), 0);
}

} // namespace intelligentsearchtest
