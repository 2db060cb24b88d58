#pragma once

#include <cstdint>

#include "FrameEntry.h"
#include "PreviewFrame.h"
#include "generic/mediaCodec/PictureBuffer.h"

namespace Quor {

// A video entry's buffer as the room a decoder writes a picture into; it grows as entry buffers do.
class EntryPictureBuffer : public PictureBuffer {
public:
    explicit EntryPictureBuffer(FrameEntry& entry) : entry_(entry) {}

    uint8_t* data() const override { return entry_.buffer; }
    uint32_t capacity() const override { return entry_.capacity; }
    bool reserve(uint64_t bytes) override {
        return bytes <= UINT32_MAX && PreviewFrame::reserve(FrameEntry::Kind::kVideo, entry_.buffer,
                                                            entry_.capacity, static_cast<uint32_t>(bytes));
    }

private:
    FrameEntry& entry_;
};

} // namespace Quor
