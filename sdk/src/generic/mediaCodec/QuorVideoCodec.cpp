/*
 * Supplies the base codec's refusals: null from init, 1 from setFrameInfo and decodeInto, so
 * callers see failure until a subclass overrides them.
 */
#include "QuorVideoCodec.h"

namespace Quor {

void* QuorVideoCodec::init(uint32_t, uint32_t) {
    return nullptr;
}

int QuorVideoCodec::setFrameInfo(int32_t, int32_t, uint8_t, int32_t, uint16_t, uint16_t, uint16_t, uint16_t,
                                 uint32_t) {
    return 1;
}

void QuorVideoCodec::close() {}

int QuorVideoCodec::decodeInto(uint32_t, const uint8_t*, int32_t, uint8_t*, size_t, uint32_t) {
    return 1;
}

} // namespace Quor
