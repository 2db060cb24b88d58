#pragma once

#include <cstddef>
#include <cstdint>

#include "FrameEntry.h"
#include "FrameHeaderLayout.h"
#include "QuorSDK.h"

namespace Quor {

// Preview frames in the entries of a packet's pool: a received part becomes a record and a copy of its
// data, a decoded picture a record that describes it. Entry buffers come from here and only grow.
class PreviewFrame {
public:
    enum class Result { kStored, kDropped, kOutOfMemory };

    // Validates the part with the packet's header layout (a frame that fails is dropped), copies its data
    // into the entry's buffer and fills the entry's record, whose data address then points at that buffer.
    static Result store(const uint8_t* part, size_t length, const FrameHeaderLayout& layout,
                        FrameEntry::Kind kind, FrameEntry& entry);
    static Result store(const uint8_t* part, size_t length, const FrameHeaderLayout& layout,
                        PosFrameEntry& entry);

    // Makes the buffer hold at least `size` bytes (video with 5% to spare); false when it cannot, with the
    // old buffer kept.
    static bool reserve(FrameEntry::Kind kind, uint8_t*& buffer, uint32_t& capacity, uint32_t size);
    static void releaseBuffer(uint8_t*& buffer, uint32_t& capacity);

    // The record of a decoded picture: the compressed frame's record with the decoder's size, the delivered
    // output format, that format's data size and the picture's address.
    static void describeDecodedPicture(const KyvFrameData& compressed, uint16_t width, uint16_t height,
                                       uint32_t requestedFormat, void* picture, KyvFrameData& decoded);

private:
    static Result store(const uint8_t* part, size_t length, const FrameHeaderLayout& layout,
                        FrameEntry::Kind kind, KyvFrameData* record, uint8_t*& buffer, uint32_t& capacity);
};

} // namespace Quor
