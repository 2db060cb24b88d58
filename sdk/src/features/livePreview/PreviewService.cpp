/*
 * Turns the application's control options into work on a list of live streams. A start builds a
 * stream context, starts its video and, if asked, audio and POS, then hands it to the three
 * callback threads and, when it decodes, to a decoding thread; a stop undoes this. The other
 * options look the handle up in streams_ and act on the stream found. streamsMutex_ guards that
 * list, while connections are closed outside it. openService must come before the first start,
 * since the shared threads are acquired there and given back in closeService.
 */
#include "PreviewService.h"

#include <sched.h>

#include <algorithm>
#include <new>

#include "DecodedPicturePool.h"
#include "KyvCode.h"
#include "PolledCallbackThread.h"
#include "PreviewAudioPacket.h"
#include "PreviewPosPacket.h"
#include "PreviewStreamContext.h"
#include "PreviewStreamCount.h"
#include "PreviewVideoCallbackThread.h"
#include "PreviewVideoDecodingThread.h"
#include "PreviewVideoPacket.h"
#include "PreviewVideoThreadManagement.h"
#include "SdkLog.h"
#include "Utility.h"

namespace Quor {

namespace {

using DecodingThreads = PreviewVideoThreadManagement<PreviewVideoDecodingThread>;

// Camera numbers go into the stream's paths as at most three digits, stream numbers as at most nine.
constexpr int32_t kLargestCamera = 999;
constexpr int32_t kLargestStreamNumber = 999999999;

// Zero passes too, so the accepted range is 0 to 999999999.
bool isStreamNumber(int32_t number) {
    return number >= 0 && number <= kLargestStreamNumber;
}

// The processors this process may run on: pinned to some of them, it decodes with as many threads.
int32_t usableProcessors() {
    const int32_t reported = getCpuCount();
    cpu_set_t allowed;
    // With 8 processors reported and an affinity mask of 2, the result is 2. If the mask can't be
    // read or counts none, the reported number stands.
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) <= 0)
        return reported;
    return std::min(reported, static_cast<int32_t>(CPU_COUNT(&allowed)));
}

// Checked before a stream is built, because both numbers become path text: camera 999 passes, 1000
// and -1 are refused.
bool isAcceptable(const KyvPreviewInfo& request) {
    return request.cameraUid >= 0 && request.cameraUid <= kLargestCamera && isStreamNumber(request.streamNo);
}

KyvHandle handleOf(intptr_t parameter) {
    return reinterpret_cast<KyvHandle>(parameter);
}

} // namespace

PreviewService::PreviewService(KyvMessageHandler messageHandler, Device* device)
    : Service(messageHandler, device, ServiceClassId::kPreview), processorCount_(usableProcessors()) {
    SDK_LOG(0, this, "CPU Cores : %d", processorCount_);
}

// After an explicit closeService the flag is already false, so the shared threads are not released
// twice.
PreviewService::~PreviewService() {
    if (threadsHeld_)
        closeService();
}

std::unique_ptr<Service> PreviewService::create(KyvMessageHandler messageHandler, Device* device) {
    return std::unique_ptr<Service>(new (std::nothrow) PreviewService(messageHandler, device));
}

// Posts the event to the application and answers 1 whatever the event is.
int PreviewService::upHandler(int32_t event, void* data, int32_t size) {
    postEvent(event, data, size);
    return 1;
}

int PreviewService::downHandler(int32_t, void*, int32_t) {
    return 0;
}

int PreviewService::openService() {
    // Opening twice takes only one share of the threads, which matches the single release in
    // closeService.
    if (!threadsHeld_) {
        DecodingThreads::instance();
        PreviewVideoCallbackThread::acquire();
        PreviewAudioCallbackThread::acquire();
        PreviewPosCallbackThread::acquire();
        threadsHeld_ = true;
    }
    return KYVCODE_S_OKAY;
}

// The streams still running are stopped here: left running they would outlive the service whose events
// they send and keep their decoding threads and connections for good.
int PreviewService::closeService() {
    std::vector<Stream> remaining;
    {
        // The list is emptied under the lock and the streams are finished outside it. From here on
        // find() no longer answers their handles, and closing connections doesn't hold up other
        // calls.
        std::lock_guard lock(streamsMutex_);
        remaining.swap(streams_);
    }
    for (const Stream& stream : remaining) {
        // The decoding thread lets go first, before finishStream closes the packet it reads from.
        // A stream that doesn't decode is found on no thread and skips this.
        if (PreviewVideoDecodingThread* thread =
                DecodingThreads::instance().findThread(stream->decodingStream()))
            thread->removeContext(stream->decodingStream());
        finishStream(*stream);
    }
    // Drops this list's references while the shared threads and the picture pool are still held,
    // so streams that end here are destroyed before those go.
    remaining.clear();
    if (threadsHeld_) {
        releaseSharedThreads();
        threadsHeld_ = false;
    }
    return KYVCODE_S_OKAY;
}

// Gives back this service's share of each process-wide thread. An answer other than 1 means that
// the thread goes on for other users, which is only logged.
void PreviewService::releaseSharedThreads() {
    if (DecodingThreads::instance().releaseThreads() != 1)
        SDK_LOG(0, this, "There are video streams not to be closed");
    if (PreviewVideoCallbackThread::release() == 1) {
        // The picture pool is one for the whole process, so its shared resources go only when the
        // release above answers 1, not whenever a single service closes.
        DecodedPicturePool::instance().releaseSharedResources();
        SDK_LOG(1, this, "release all share resource");
    } else {
        SDK_LOG(0, this, "There are video streams not to be closed");
    }
    if (PreviewAudioCallbackThread::release() != 1)
        SDK_LOG(0, this, "There are audio streams not to be closed");
    if (PreviewPosCallbackThread::release() != 1)
        SDK_LOG(0, this, "There are pos streams not to be closed");
}

// The two parameters change meaning with the option: start and stop take a count and an array of
// records, the stream switch takes one record in parameter1, and the audio, pause and key frame
// options take a handle and a flag. Options not listed go to the base class.
int PreviewService::control(int32_t option, intptr_t parameter1, intptr_t parameter2) {
    switch (option) {
    case kSetUserData:
        return setUserData(handleOf(parameter1), reinterpret_cast<KyvUserDefinedData>(parameter2));
    case kSetVideoCallback:
        return setCallback(Media::kVideo, reinterpret_cast<KyvPreviewFrameCallback>(parameter1));
    case kSetAudioCallback:
        return setCallback(Media::kAudio, reinterpret_cast<KyvPreviewFrameCallback>(parameter1));
    case kSetPosCallback:
        return setCallback(Media::kPos, reinterpret_cast<KyvPreviewFrameCallback>(parameter1));
    case kStart:
        return start(static_cast<int32_t>(parameter1), reinterpret_cast<KyvPreviewInfo*>(parameter2));
    case kStop:
        return stop(static_cast<int32_t>(parameter1), reinterpret_cast<KyvPreviewInfo*>(parameter2));
    case kSetStream:
        return switchStream(reinterpret_cast<KyvPreviewInfo*>(parameter1));
    case kSetAudio:
        return setAudio(handleOf(parameter1), parameter2);
    case kVideoPause:
        return pause(Media::kVideo, handleOf(parameter1), parameter2);
    case kAudioPause:
        return pause(Media::kAudio, handleOf(parameter1), parameter2);
    case kPosPause:
        return pause(Media::kPos, handleOf(parameter1), parameter2);
    case kKeyFrameOnly:
        return setKeyFrameOnly(handleOf(parameter1), parameter2);
    case kReserved:
        return KYVCODE_S_OKAY;
    default:
        return Service::control(option, parameter1, parameter2);
    }
}

// The callback is kept for streams started later; a running stream uses the copy it was given at
// its start, except that switching audio on fetches the audio callback anew. Null is stored as
// well, which clears the callback, and is answered with 0.
int PreviewService::setCallback(Media media, KyvPreviewFrameCallback callback) {
    switch (media) {
    case Media::kVideo:
        SDK_LOG(1, this, "appVideoCallback = %08X", traceId(reinterpret_cast<const void*>(callback)));
        videoCallback_.store(callback);
        break;
    case Media::kAudio:
        SDK_LOG(1, this, "appAudioCallback = %08X", traceId(reinterpret_cast<const void*>(callback)));
        audioCallback_.store(callback);
        break;
    case Media::kPos:
        SDK_LOG(1, this, "appPosCallback = %08X", traceId(reinterpret_cast<const void*>(callback)));
        posCallback_.store(callback);
        break;
    }
    return callback != nullptr ? KYVCODE_S_OKAY : 0;
}

int PreviewService::start(int32_t count, KyvPreviewInfo* requests) {
    if (count == 0 || requests == nullptr) {
        SDK_LOG(1, this, "KYVCODE_E_INVALID_PARAMETER");
        return KYVCODE_E_INVALID_PARAMETER;
    }
    SDK_LOG(1, this, "previewInfo->cameraUid = %d\npreviewInfo->streamNo = %d", requests[0].cameraUid,
            requests[0].streamNo);
    // Comes before the loop, since startStream dispatches decoding streams to these threads.
    DecodingThreads::instance().startThreads(processorCount_);
    int result = 0;
    // Only the last request's result is returned. With three requests of which the second is
    // refused, the answer is the third's, and the refusal shows in the second record's null
    // streamHandle.
    for (int32_t i = 0; i < count; ++i)
        result = startStream(requests[i]);
    return result;
}

// Starts the media first and makes the stream known to the threads afterwards. A medium that fails
// to start is logged but doesn't undo the stream: it stays listed under its handle until it is
// stopped. The value returned is that of the medium started last.
int PreviewService::startStream(KyvPreviewInfo& request) {
    PreviewVideoCallbackThread* videoThread = PreviewVideoCallbackThread::instance();
    PreviewAudioCallbackThread* audioThread = PreviewAudioCallbackThread::instance();
    PreviewPosCallbackThread* posThread = PreviewPosCallbackThread::instance();
    // Cleared before the checks, so a refused request doesn't keep the handle of an earlier
    // stream. The context's constructor fills it in.
    request.streamHandle = nullptr;
    // Fails unless openService has run, as each of the three callback threads is needed below
    // whatever media the request enables.
    if (!threadsHeld_ || videoThread == nullptr || audioThread == nullptr || posThread == nullptr)
        return KYVCODE_E_FAILURE;
    if (!isAcceptable(request))
        return KYVCODE_E_INVALID_PARAMETER;
    Stream stream(new (std::nothrow) PreviewStreamContext(*this, request));
    if (!stream)
        return KYVCODE_E_OUT_OF_MEMORY;

    // Paired with the decrement in finishStream, which each stream that gets this far goes through
    // once.
    PreviewStreamCount::increment();
    stream->setCallback(Media::kVideo, videoCallback_.load());
    int result = stream->videoStart();
    if (result != KYVCODE_S_OKAY)
        SDK_LOG(3, this, "function streamContext->videoStart() return ERROR(%d)", result);
    if (request.audioEnable != 0) {
        stream->setCallback(Media::kAudio, audioCallback_.load());
        result = stream->audioStart();
        if (result != KYVCODE_S_OKAY)
            SDK_LOG(3, this, "function streamContext->audioStart() return ERROR(%d)", result);
    }
    if (request.posEnable != 0) {
        stream->setCallback(Media::kPos, posCallback_.load());
        result = stream->posStart();
        if (result != KYVCODE_S_OKAY)
            SDK_LOG(3, this, "function streamContext->posStart() return ERROR(%d)", result);
    }

    SDK_LOG(1, this, "PreviewVideoCallbackThread Start");
    // Added only after the starts above: the thread may look at the stream at once and then finds
    // its packets already made and set up.
    videoThread->addContext(stream.get());
    {
        std::lock_guard lock(streamsMutex_);
        // From here the handle is valid for the other options, and the list's reference keeps the
        // stream alive.
        streams_.push_back(stream);
    }
    videoThread->resumeIfIdle();
    SDK_LOG(1, this, "PreviewVideoCallbackThread End");

    // Only a stream that decodes gets a decoding thread: another would take frames that the video callback
    // thread delivers.
    if (stream->decodesVideo()) {
        SDK_LOG(1, this, "PreviewVideoThreadManagement<PreviewVideoDecodingThread> Start");
        DecodingThreads::instance().dispatch(stream->decodingStream());
        SDK_LOG(1, this, "PreviewVideoThreadManagement<PreviewVideoDecodingThread> End");
    }

    SDK_LOG(1, this, "PreviewAudioCallbackThread Start");
    // Added even when audio is off, because setAudio can start it later and then only wakes the
    // thread. Waking it now is needed only if audio was requested.
    audioThread->addContext(stream.get());
    if (request.audioEnable != 0)
        audioThread->resumeIfIdle();
    SDK_LOG(1, this, "PreviewAudioCallbackThread End");

    SDK_LOG(1, this, "PreviewPosCallbackThread Start");
    // Without POS the stream has no POS packet and yields no frames, so listing it does no more
    // than keep the setup the same for each stream.
    posThread->addContext(stream.get());
    if (request.posEnable != 0)
        posThread->resumeIfIdle();
    SDK_LOG(1, this, "PreviewPosCallbackThread End");
    return result;
}

int PreviewService::stop(int32_t count, KyvPreviewInfo* requests) {
    if (count == 0 || requests == nullptr) {
        SDK_LOG(1, this, "KYVOPT_PREVIEW_STOP : invalid parameter(count or previewInfo)");
        return KYVCODE_E_INVALID_PARAMETER;
    }
    int result = 0;
    // As with start, the last record's result is the one returned; the index serves the log only.
    for (int32_t i = 0; i < count; ++i)
        result = stopStream(requests[i], i);
    SDK_LOG(1, this, "=== CameraUid : %d Exit ===", requests[0].cameraUid);
    return result;
}

int PreviewService::stopStream(const KyvPreviewInfo& request, int index) {
    Stream stream;
    {
        std::lock_guard lock(streamsMutex_);
        // Compares addresses without reading through the handle, so a stale or foreign one is
        // simply not found.
        auto found = std::find_if(streams_.begin(), streams_.end(),
                                  [&](const Stream& s) { return s.get() == request.streamHandle; });
        if (found == streams_.end()) {
            SDK_LOG(1, this, "invaild streamContext parameter");
            return KYVCODE_E_LIVE_PREVIEW_INVALID_STREAM_HANDLE;
        }
        // The stream's own decoding, not the record's, decides which thread lets go of it.
        VideoDecodingStream* decoding = (*found)->decodingStream();
        PreviewVideoDecodingThread* thread = DecodingThreads::instance().findThread(decoding);
        // A record that claims video decoding for a stream no decoding thread holds is refused
        // here, before the erase, so the stream stays listed and running.
        if ((request.decodeMode & KYV_PREVIEW_DECODE_VIDEO) != 0 && thread == nullptr)
            return KYVCODE_E_LIVE_PREVIEW_INVALID_STREAM_HANDLE;
        // This reference is taken before the erase; without it the stream could be destroyed while
        // finishStream still works on it.
        stream = *found;
        streams_.erase(found);
        if (thread != nullptr)
            thread->removeContext(decoding);
    }
    SDK_LOG(1, this, "release video threading : %i", index);
    // Runs after the lock is released, since the stop commands close connections and other calls
    // need the list meanwhile.
    return finishStream(*stream);
}

// Closes the stream's connections and takes it off the callback threads; it is destroyed with its last
// reference.
int PreviewService::finishStream(PreviewStreamContext& stream) {
    // The order matters: for each medium the connection is stopped first, so that no new frames
    // come in, and then the callback thread lets go of the stream.
    PreviewStreamCount::decrement();
    if (PreviewVideoPacket* packet = stream.videoPacket()) {
        packet->setMode(HLSPacket::kModeStopped);
        packet->sendCommand(PreviewVideoPacket::kStop, nullptr, 0);
    }
    if (PreviewVideoCallbackThread* thread = PreviewVideoCallbackThread::instance())
        thread->removeContext(&stream);
    // Pictures already decoded are marked with their producer's address. They are discarded while
    // the packet still exists, so none is left naming a destroyed producer.
    DecodedPicturePool::instance().discardFrom(stream.pictureProducer());

    PreviewAudioPacket* audio = stream.audioPacket();
    // Audio that was switched off earlier has already been told so by the stream's setAudio and
    // gets no second command here.
    if (stream.audioOn() && audio != nullptr) {
        audio->setMode(HLSPacket::kModeStopped);
        audio->sendCommand(PreviewAudioPacket::kStop, nullptr, 0);
    }
    if (PreviewAudioCallbackThread* thread = PreviewAudioCallbackThread::instance())
        thread->removeContext(&stream);

    // Only the POS stop can change the result; a stream without POS answers okay whatever the
    // video and audio stops returned.
    int result = KYVCODE_S_OKAY;
    PreviewPosPacket* pos = stream.posPacket();
    if (stream.posOn() && pos != nullptr) {
        pos->setMode(HLSPacket::kModeStopped);
        result = pos->sendCommand(PreviewPosPacket::kStop, nullptr, 0);
    }
    if (PreviewPosCallbackThread* thread = PreviewPosCallbackThread::instance())
        thread->removeContext(&stream);

    stream.markClosing();
    return result;
}

// The stream number is checked against the same range as at the start, because it ends up in the
// stream's paths too. The camera number of the record is not looked at.
int PreviewService::switchStream(KyvPreviewInfo* request) {
    if (request == nullptr || !isStreamNumber(request->streamNo))
        return KYVCODE_E_INVALID_PARAMETER;
    Stream stream = find(request->streamHandle);
    if (!stream) {
        SDK_LOG(1, this, "KYVOPT_PREVIEW_SET_STREAM : invalid streamHandle");
        return KYVCODE_E_LIVE_PREVIEW_INVALID_STREAM_HANDLE;
    }
    PreviewVideoPacket* packet = stream->videoPacket();
    // A stream whose video packet could not be made has nothing to switch.
    if (packet == nullptr)
        return KYVCODE_E_FAILURE;
    // The record goes along with its number, and the packet's answer is returned unchanged after a
    // failure is logged.
    int result = packet->sendCommand(PreviewVideoPacket::kSwitchStream, request, request->streamNo);
    if (result != KYVCODE_S_OKAY)
        SDK_LOG(3, this, "function streamContext->setStreamNo(previewInfo->streamNo) return ERROR(%d)",
                result);
    return result;
}

// Asking for the state that already holds changes nothing and answers 0, which is not the okay
// code. Otherwise switching on starts the packet, and switching off goes through the stream's
// setAudio.
int PreviewService::setAudio(KyvHandle handle, intptr_t enable) {
    Stream stream = find(handle);
    if (!stream) {
        SDK_LOG(1, this, "KYVOPT_PREVIEW_SET_AUDIO : invalid streamHandle");
        return KYVCODE_E_LIVE_PREVIEW_INVALID_STREAM_HANDLE;
    }
    int result;
    if (!stream->audioOn()) {
        if (enable == 0)
            return 0;
        // Fetches the callback registered now, which may be newer than the one known when the
        // stream started, or the first if audio was off then.
        stream->setCallback(Media::kAudio, audioCallback_.load());
        result = stream->audioStart();
        if (result != KYVCODE_S_OKAY)
            SDK_LOG(3, this, "function streamContext->audioStart() return ERROR(%d)", result);
        if (PreviewAudioCallbackThread* thread = PreviewAudioCallbackThread::instance())
            thread->resumeIfIdle();
        // The switch is set only after a successful start, so after a failure it is left as it
        // was.
        if (result == KYVCODE_S_OKAY)
            result = stream->setAudio(static_cast<int32_t>(enable));
    } else {
        if (enable != 0)
            return 0;
        result = stream->setAudio(0);
    }
    if (result != KYVCODE_S_OKAY)
        SDK_LOG(3, this, "function streamContext->setAudio(isEnableAudio) return ERROR(%d)", result);
    return result;
}

// The three tables are indexed by the value of Media, so their entries must stay in the order
// video, audio, POS. For POS, index 2 picks the POS texts and the POS packet's own resume command.
int PreviewService::pause(Media media, KyvHandle handle, intptr_t pause) {
    static constexpr const char* kInvalid[] = {"KYVOPT_PREVIEW_VIDEO_PAUSE : invalid streamHandle",
                                               "KYVOPT_PREVIEW_AUDIO_PAUSE : invalid streamHandle",
                                               "KYVOPT_PREVIEW_POS_PAUSE : invalid streamHandle"};
    static constexpr const char* kFailed[] = {"function streamContext->videoPause(isPause) return ERROR(%d)",
                                              "function streamContext->audioPause(isPause) return ERROR(%d)",
                                              "function streamContext->posPause(isPause) return ERROR(%d)"};
    static constexpr int32_t kResume[] = {PreviewVideoPacket::kResume, PreviewAudioPacket::kResume,
                                          PreviewPosPacket::kResume};
    const auto kind = static_cast<size_t>(media);
    Stream stream = find(handle);
    if (!stream) {
        SDK_LOG(1, this, "%s", kInvalid[kind]);
        return KYVCODE_E_LIVE_PREVIEW_INVALID_STREAM_HANDLE;
    }
    HLSPacket* packet = stream->packet(media);
    // Audio or POS never started: nothing to pause or resume.
    if (packet == nullptr)
        return KYVCODE_E_COMMAND_NOT_STARTED;
    // Only the value 1 pauses; 0 and any other value resume. Pausing merely sets the mode and
    // returns, whereas resuming sends the packet a command whose result is passed on.
    if (pause == 1) {
        packet->setMode(HLSPacket::kModePaused);
        return KYVCODE_S_OKAY;
    }
    int result = packet->sendCommand(kResume[kind], nullptr, 0);
    if (result != KYVCODE_S_OKAY)
        SDK_LOG(3, this, kFailed[kind], result);
    return result;
}

int PreviewService::setUserData(KyvHandle handle, KyvUserDefinedData userData) {
    Stream stream = find(handle);
    if (!stream) {
        SDK_LOG(1, this, "KYVOPT_SET_USER_DEFINED_DATA : invalid streamHandle");
        return KYVCODE_E_LIVE_PREVIEW_INVALID_STREAM_HANDLE;
    }
    // The stream passes the value on to the packets it has and keeps it for those started later.
    stream->setUserData(userData);
    return KYVCODE_S_OKAY;
}

int PreviewService::setKeyFrameOnly(KyvHandle handle, intptr_t keyFrameOnly) {
    // Looked up like every other option's handle: one that names no running stream answers 4020004.
    Stream stream = find(handle);
    if (!stream)
        return KYVCODE_E_LIVE_PREVIEW_INVALID_STREAM_HANDLE;
    PreviewVideoPacket* packet = stream->videoPacket();
    if (packet == nullptr)
        return KYVCODE_E_FAILURE;
    // Set directly on the packet, not sent as a command, and any nonzero value switches it on.
    packet->setKeyFrameOnly(keyFrameOnly != 0);
    return KYVCODE_S_OKAY;
}

// The reference returned is copied under the lock, so a caller can go on using the stream even if
// a stop on another thread erases it from the list meanwhile.
PreviewService::Stream PreviewService::find(KyvHandle handle) const {
    if (handle == nullptr)
        return nullptr;
    std::lock_guard lock(streamsMutex_);
    for (const Stream& stream : streams_)
        if (stream.get() == handle)
            return stream;
    return nullptr;
}

} // namespace Quor
