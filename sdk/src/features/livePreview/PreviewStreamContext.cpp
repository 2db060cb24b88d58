/*
 * Holds what one live stream consists of: a copy of its request, a callback for each medium, and
 * up to three packets that fetch video, audio and POS. Each start method makes its packet on first
 * use, links it below the service, sets it up and sends the start command. The callback side then
 * pulls frames with takeFrame and returns them with releaseFrame, both of which pick the packet by
 * medium. A medium that was not started has a null packet, which the methods here check for.
 */
#include "PreviewStreamContext.h"

#include <new>
#include <string>

#include "ConsoleTrace.h"
#include "Device.h"
#include "HLSPacket.h"
#include "KyvCode.h"
#include "PreviewAudioPacket.h"
#include "PreviewPosPacket.h"
#include "PreviewVideoPacket.h"
#include "Service.h"
#include "Utility.h"

namespace Quor {

namespace {

// The mode is compared as a whole value, not bit by bit, so one that is neither of these two
// decodes no video.
bool videoDecodeOf(int32_t decodeMode) {
    return decodeMode == KYV_PREVIEW_DECODE_VIDEO || decodeMode == KYV_PREVIEW_DECODE_BOTH;
}

bool audioDecodeOf(int32_t decodeMode) {
    return decodeMode == KYV_PREVIEW_DECODE_AUDIO || decodeMode == KYV_PREVIEW_DECODE_BOTH;
}

// Numbers become plain decimal text without padding: "V", stream 1 and camera 12 give the parts
// "V", "PV", "1" and "12".
MediaPathParts livePaths(const char* mediaKind, int32_t streamNumber, int32_t camera) {
    MediaPathParts parts;
    parts.mediaKind = mediaKind;
    parts.area = "PV";
    parts.streamNumber = std::to_string(streamNumber);
    parts.camera = std::to_string(camera);
    ConsoleTrace::print("set %s\n", mediaKind);
    return parts;
}

} // namespace

PreviewStreamContext::PreviewStreamContext(Service& service, KyvPreviewInfo& request)
    : service_(service), request_(request), userData_(request.userDefinedData),
      audioSwitch_(request.audioEnable), decodeVideo_(videoDecodeOf(request.decodeMode)),
      decodeAudio_(audioDecodeOf(request.decodeMode)) {
    // The handle is written twice because request_ was copied before it was known: once for the
    // caller, once for the copy that the packets receive.
    request.streamHandle = this;
    request_.streamHandle = this;
}

PreviewStreamContext::~PreviewStreamContext() {
    videoPacket_.reset();
    // The audio packet sits in an atomic raw pointer, so no smart pointer frees it and it has to
    // be deleted here.
    delete audioPacket_.exchange(nullptr);
    posPacket_.reset();
}

// Events don't pass through the context, since linkBelowService connects the packets straight to
// the service.
int PreviewStreamContext::upHandler(int32_t, void*, int32_t) {
    return 0;
}

int PreviewStreamContext::downHandler(int32_t, void*, int32_t) {
    return 0;
}

void PreviewStreamContext::linkBelowService(ChainHandler& packet) {
    packet.setUpperHandler(&service_);
}

// Makes the packet on the first call and reuses it on later ones. All settings are made before the
// start command, as frames may arrive once that is sent.
int PreviewStreamContext::videoStart() {
    if (!videoPacket_)
        videoPacket_.reset(new (std::nothrow)
                               PreviewVideoPacket(&service_, service_.getDevice().getDeviceInfo()));
    if (!videoPacket_)
        return KYVCODE_E_OUT_OF_MEMORY;
    PreviewVideoPacket& packet = *videoPacket_;
    ConsoleTrace::print("videoStart::videoPacket = %08X\n", traceId(&packet));
    linkBelowService(packet);
    packet.setPathParts(livePaths("V", request_.streamNo, request_.cameraUid));
    packet.setMode(HLSPacket::kModeRunning);
    packet.setUserData(userData_.load());
    packet.setDecode(decodeVideo_);
    packet.setFramePoolSize(request_.frameBufferCount);
    packet.setOutputFormat(request_.outputFormat);
    // Passes the context's own copy of the request, which stays valid after the caller's record is
    // gone.
    return packet.sendCommand(PreviewVideoPacket::kStart, &request_, 0);
}

int PreviewStreamContext::audioStart() {
    PreviewAudioPacket* packet = audioPacket_.load();
    if (packet == nullptr) {
        packet = new (std::nothrow) PreviewAudioPacket(&service_, service_.getDevice().getDeviceInfo());
        if (packet == nullptr)
            return KYVCODE_E_OUT_OF_MEMORY;
        // Stored only once fully constructed: the callback threads may already be polling this
        // stream when audio is switched on late, and they see either null or a complete packet.
        audioPacket_.store(packet);
    }
    ConsoleTrace::print("audioPacket = %08X\n", traceId(packet));
    packet->setDecoding(decodeAudio_);
    linkBelowService(*packet);
    // Audio and POS use stream number 0 whatever number the request names for video.
    packet->setPathParts(livePaths("A", 0, request_.cameraUid));
    packet->setMode(HLSPacket::kModeRunning);
    packet->setUserData(userData_.load());
    return packet->sendCommand(PreviewAudioPacket::kStart, &request_, 0);
}

int PreviewStreamContext::posStart() {
    if (!posPacket_)
        posPacket_.reset(new (std::nothrow)
                             PreviewPosPacket(&service_, service_.getDevice().getDeviceInfo()));
    if (!posPacket_)
        return KYVCODE_E_OUT_OF_MEMORY;
    PreviewPosPacket& packet = *posPacket_;
    ConsoleTrace::print("posPacket = %08X\n", traceId(&packet));
    linkBelowService(packet);
    packet.setPathParts(livePaths("P", 0, request_.cameraUid));
    packet.setMode(HLSPacket::kModeRunning);
    packet.setUserData(userData_.load());
    return packet.sendCommand(PreviewPosPacket::kStart, &request_, 0);
}

// Switching on only records the state; the packet itself is started by audioStart, which the
// service calls first. Switching off also tells the packet.
int PreviewStreamContext::setAudio(int32_t enable) {
    if (enable != 0) {
        if (audioSwitch_.load() != 1)
            audioSwitch_.store(enable);
        return KYVCODE_S_OKAY;
    }
    // The exchange lets just one caller act: the first finds 1 and goes on to send the command, a
    // second finds 0 and returns okay.
    if (audioSwitch_.exchange(0) == 0)
        return KYVCODE_S_OKAY;
    if (PreviewAudioPacket* packet = audioPacket_.load()) {
        // The packet is stopped but kept, so a later audioStart reuses it and sets its mode back
        // to running.
        packet->setMode(HLSPacket::kModeStopped);
        packet->sendCommand(PreviewAudioPacket::kAudioOff, &request_, 0);
    }
    return KYVCODE_S_OKAY;
}

void PreviewStreamContext::setCallback(Media media, KyvPreviewFrameCallback callback) {
    callbacks_[static_cast<size_t>(media)].store(callback);
}

bool PreviewStreamContext::carries(Media media) const {
    return packet(media) != nullptr;
}

HLSPacket* PreviewStreamContext::packet(Media media) const {
    switch (media) {
    case Media::kVideo:
        return videoPacket_.get();
    case Media::kAudio:
        return audioPacket_.load();
    case Media::kPos:
        return posPacket_.get();
    }
    // Reached only if media holds a value outside the enumeration.
    return nullptr;
}

KyvPreviewFrameCallback PreviewStreamContext::callback(Media media) const {
    return callbacks_[static_cast<size_t>(media)].load();
}

void PreviewStreamContext::setUserData(KyvUserDefinedData userData) {
    // Kept here for packets that are started later, since each start method reads it; the packets
    // that already exist are updated one by one below.
    userData_.store(userData);
    request_.userDefinedData = userData;
    if (videoPacket_)
        videoPacket_->setUserData(userData);
    if (PreviewAudioPacket* packet = audioPacket_.load())
        packet->setUserData(userData);
    if (posPacket_)
        posPacket_->setUserData(userData);
}

// Null until videoStart has made the packet.
VideoDecodingStream* PreviewStreamContext::decodingStream() const {
    return videoPacket_.get();
}

// The video packet's decoder marks the pictures with the packet's chain link.
const void* PreviewStreamContext::pictureProducer() const {
    // The packet also converts to VideoDecodingStream, so its bases can lie at different
    // addresses. The cast selects the ChainHandler address before the type is lost in the void
    // pointer; otherwise the comparison with the pictures' mark could fail.
    return videoPacket_ ? static_cast<const ChainHandler*>(videoPacket_.get()) : nullptr;
}

// Only flags the existing packets; their connections are closed by the stop commands that
// finishStream sends beforehand.
void PreviewStreamContext::markClosing() {
    if (videoPacket_)
        videoPacket_->setClosing(true);
    if (PreviewAudioPacket* packet = audioPacket_.load())
        packet->setClosing(true);
    if (posPacket_)
        posPacket_->setClosing(true);
}

void PreviewStreamContext::setVideoFrameSemaphore(Semaphore* semaphore) {
    if (videoPacket_)
        videoPacket_->setCallbackSemaphore(semaphore);
}

// Answers the medium's next frame, or null if it has no packet or nothing is ready. An entry must
// go back through releaseFrame with the same medium, because each packet manages its own frames.
FrameEntry* PreviewStreamContext::takeFrame(Media media) {
    switch (media) {
    case Media::kVideo: {
        FrameEntry* entry = nullptr;
        if (videoPacket_)
            videoPacket_->getFrameInfoFromDeque(0, entry);
        return entry;
    }
    case Media::kAudio:
        if (PreviewAudioPacket* packet = audioPacket_.load())
            return packet->frames().takeForDelivery();
        return nullptr;
    case Media::kPos:
        return posPacket_ ? posPacket_->frames().takeForDelivery() : nullptr;
    }
    return nullptr;
}

void PreviewStreamContext::releaseFrame(Media media, FrameEntry* entry) {
    switch (media) {
    case Media::kVideo:
        // If the packet doesn't exist there is nothing to return the entry to, and the call does
        // nothing.
        if (videoPacket_)
            videoPacket_->setFrameFree(0, entry);
        break;
    case Media::kAudio:
        if (PreviewAudioPacket* packet = audioPacket_.load())
            packet->frames().release(entry);
        break;
    case Media::kPos:
        if (posPacket_)
            posPacket_->frames().release(entry);
        break;
    }
}

} // namespace Quor
