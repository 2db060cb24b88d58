/*
 * Swaps an entry's buffer for a zeroed one.
 */
#include "MediaFrameEntry.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Quor {

bool MediaFrameEntry::grow(uint32_t size, uint32_t keep) {
    std::unique_ptr<uint8_t[]> grown(new (std::nothrow) uint8_t[size]());
    if (!grown)
        return false;
    // The smallest bound wins: keep 100, capacity 60 and size 80 copy 60 bytes, staying inside
    // both buffers.
    if (buffer)
        std::memcpy(grown.get(), buffer.get(), std::min({keep, capacity, size}));
    buffer = std::move(grown);
    capacity = size;
    return true;
}

} // namespace Quor
