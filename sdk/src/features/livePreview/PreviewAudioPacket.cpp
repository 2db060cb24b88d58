/*
 * Drives a live stream's audio by numbered commands and passes the received parts to the frame
 * pool. Start opens the connection, stop and audio off close it, and resume requests the list
 * again on the connection already held.
 */
#include "PreviewAudioPacket.h"

#include "ConsoleTrace.h"
#include "KyvCode.h"

namespace Quor {

PreviewAudioPacket::PreviewAudioPacket(Service* service, const DeviceInfo& record)
    : PreviewMediaPacket(service, record), frames_(this, service) {}

// No event reaches the packet once its connection is closed; the pools go with it.
PreviewAudioPacket::~PreviewAudioPacket() {
    closeConnection(true);
}

// Stop and resume keep the list url set earlier, which restartFromList needs.
bool PreviewAudioPacket::setsListUrl(int32_t option) const {
    return option == kStart || option == kAudioOff;
}

int PreviewAudioPacket::sendCommand(int32_t option, void* parameter, intptr_t value) {
    buildCommand(option, parameter, value);
    switch (option) {
    case kStart:
        // Set before connecting, so that the first event already finds the packet waiting for the
        // list.
        setProtocolState(kStateWaitingForList);
        openConnection(kGroupKeyOffset);
        return KYVCODE_S_OKAY;
    case kStop:
        closeConnection(true);
        return KYVCODE_S_OKAY;
    case kAudioOff:
        setProtocolState(kStateStopped);
        setMode(kModeStopped);
        clearChosenPaths();
        // Unlike stop, this does not wait until the connection is gone.
        closeConnection(false);
        resetParser();
        return KYVCODE_S_OKAY;
    case kResume:
        return resume();
    default:
        return KYVCODE_S_OKAY;
    }
}

int PreviewAudioPacket::resume() {
    ConsoleTrace::print("######################### 1 Audio Last Status = %d\n", segmentStepResult());
    if (!received_.load())
        return KYVCODE_S_OKAY;
    if (!waitForPauseComplete(kPauseWait, kPauseWaitStep)) {
        ConsoleTrace::print("######################### TIMEOUT\n");
        // The caller gets success after a timeout too, although no list was requested.
        return KYVCODE_S_OKAY;
    }
    ConsoleTrace::print("######################### 2 Audio Last Status = %d\n", segmentStepResult());
    return restartFromList();
}

void PreviewAudioPacket::onMultipartPayLoad(const uint8_t* payload, int length) {
    received_.store(true);
    if (length < 0)
        return;
    // Only a failed allocation is reported upwards; a frame dropped for another reason goes
    // unreported here.
    if (frames_.push(partType(), payload, static_cast<size_t>(length), frameLayout()) ==
        AudioFramePool::Outcome::kNoMemory)
        sendUp(KYVCODE_M_LIVE_PREVIEW_ABORT, nullptr, KYVCODE_E_LIVE_PREVIEW_MALLOC_A_BUFFER_MEMORY_FAILED);
}

} // namespace Quor
