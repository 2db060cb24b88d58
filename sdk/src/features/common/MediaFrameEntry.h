#pragma once

#include <cstdint>
#include <memory>

#include "QuorSDK.h"

namespace Quor {

// One slot of a MediaQueue: a frame record in a buffer of its own that only grows.
struct MediaFrameEntry {
    enum State : int32_t { kFree = 0, kInUse = 1 };

    int32_t state = kFree;
    uint32_t capacity = 0;
    int32_t type = 0;
    std::unique_ptr<uint8_t[]> buffer;
    KyvTime time{};
    // The producer's own value.
    intptr_t value = 0;

    // A zeroed buffer of `size` bytes that keeps the first `keep` bytes of the old one; false (and the old
    // buffer kept) when it cannot be had.
    bool grow(uint32_t size, uint32_t keep = 0);
};

} // namespace Quor
