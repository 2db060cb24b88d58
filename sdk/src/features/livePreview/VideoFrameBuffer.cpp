/*
 * Sizes a video entry's reusable buffer: one large enough stays as it is, a smaller one is
 * replaced and its old contents are lost.
 */
#include "VideoFrameBuffer.h"

#include <cstdlib>

namespace Quor {

bool growVideoBuffer(FrameEntry& entry, uint32_t dataSize) {
    if (entry.capacity >= dataSize)
        return true;
    // Worked out before the free, which resets entry.capacity to 0.
    uint32_t capacity = FrameEntry::capacityFor(FrameEntry::Kind::kVideo, entry.capacity, dataSize);
    freeFrameBuffer(entry);
    entry.buffer = static_cast<uint8_t*>(std::calloc(capacity, 1));
    if (entry.buffer == nullptr)
        return false;
    entry.capacity = capacity;
    return true;
}

void freeFrameBuffer(FrameEntry& entry) {
    std::free(entry.buffer);
    entry.buffer = nullptr;
    entry.capacity = 0;
}

} // namespace Quor
