#pragma once

#include <cstdint>

#include "QuorSDK.h"

namespace Quor {

// A slot of a preview packet's frame pool: a record and the buffer its data address points at. Buffers
// only grow, so a stream reaches a steady state without allocation.
struct FrameEntry {
    enum State : int32_t { kFree = 0, kQueued = 1, kReady = 2, kDelivering = 3 };
    enum class Kind { kVideo, kAudio, kPos };

    KyvFrameData* record = nullptr;
    uint8_t* buffer = nullptr;
    uint32_t capacity = 0;
    int32_t index = 0;
    int32_t state = kFree;
    KyvUserDefinedData userData = nullptr;
    // A decoded picture: the stream's decoder that made it, so that it reaches that stream's callback.
    const void* producer = nullptr;

    // The capacity a buffer needs for dataSize bytes: unchanged when it is large enough; video grows with 5%
    // to spare so that slowly growing pictures do not reallocate every frame.
    static uint32_t capacityFor(Kind kind, uint32_t capacity, uint32_t dataSize);
};

// The POS packet's single slot.
struct PosFrameEntry {
    KyvFrameData* record = nullptr;
    uint8_t* buffer = nullptr;
    uint32_t capacity = 0;
    int32_t state = FrameEntry::kFree;
};

} // namespace Quor
