/*
 * Drives one stream's POS connection by command: start opens it and waits for the segment list,
 * stop closes it, resume starts again from the list. Payloads arriving in between go into frames_,
 * from which the stream context takes them for delivery.
 */
#include "PreviewPosPacket.h"

#include "ConsoleTrace.h"
#include "KyvCode.h"

namespace Quor {

PreviewPosPacket::PreviewPosPacket(Service* service, const DeviceInfo& record)
    : PreviewMediaPacket(service, record), frames_(this, service) {}

// No event reaches the packet once its connection is closed; the entry goes with it.
PreviewPosPacket::~PreviewPosPacket() {
    closeConnection(true);
}

bool PreviewPosPacket::setsListUrl(int32_t option) const {
    return option == kStart;
}

int PreviewPosPacket::sendCommand(int32_t option, void* parameter, intptr_t value) {
    buildCommand(option, parameter, value);
    switch (option) {
    case kStart:
        // Set before the connection opens, so that even an immediate reply finds the packet
        // waiting for the list.
        setProtocolState(kStateWaitingForList);
        openConnection(kGroupKeyOffset);
        return KYVCODE_S_OKAY;
    case kStop:
        closeConnection(true);
        return KYVCODE_S_OKAY;
    case kResume:
        return resume();
    default:
        return KYVCODE_S_OKAY;
    }
}

int PreviewPosPacket::resume() {
    ConsoleTrace::print("######################### 1 Pos Last Status = %d\n", pauseComplete() ? 1 : 0);
    // A resume that comes before the pause has completed does nothing and still answers okay.
    if (!pauseComplete())
        return KYVCODE_S_OKAY;
    ConsoleTrace::print("######################### 2 Pos Last Status = %d\n", 1);
    return restartFromList();
}

void PreviewPosPacket::onMultipartPayLoad(const uint8_t* payload, int length) {
    // A negative length would become a huge size_t in the cast below.
    if (length < 0)
        return;
    if (frames_.push(payload, static_cast<size_t>(length), frameLayout()) == PosFramePool::Outcome::kNoMemory)
        sendUp(KYVCODE_M_LIVE_PREVIEW_ABORT, nullptr, KYVCODE_E_LIVE_PREVIEW_MALLOC_P_BUFFER_MEMORY_FAILED);
}

} // namespace Quor
