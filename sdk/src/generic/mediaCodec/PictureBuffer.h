#pragma once

#include <cstdint>

namespace Quor {

// A caller's buffer that a decoder may write a picture straight into.
class PictureBuffer {
public:
    virtual ~PictureBuffer() = default;

    virtual uint8_t* data() const = 0;
    virtual uint32_t capacity() const = 0;
    // Makes it hold at least `bytes`; false when it cannot, with the old buffer kept.
    virtual bool reserve(uint64_t bytes) = 0;
};

} // namespace Quor
