/*
 * Computes buffer sizes only; allocating is left to the caller.
 */
#include "FrameEntry.h"

namespace Quor {

uint32_t FrameEntry::capacityFor(Kind kind, uint32_t capacity, uint32_t dataSize) {
    if (capacity >= dataSize)
        return capacity;
    if (kind != Kind::kVideo)
        return dataSize;
    // The product needs 64 bits; 1000 bytes become 1050, and larger results stop at UINT32_MAX.
    uint64_t grown = uint64_t(dataSize) * 105 / 100;
    return grown > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(grown);
}

} // namespace Quor
