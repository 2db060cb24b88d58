/*
 * Turns a received part into a filled record plus a private copy of its data in the entry's
 * buffer. The public store() overloads unpack the two entry types and share one private version,
 * which validates the part, calls reserve() and then writes. Decoded pictures take another path:
 * only their record is built, and no pixels are copied.
 */
#include "PreviewFrame.h"

#include <cstring>
#include <new>

#include "FrameHeaderReader.h"
#include "generic/mediaCodec/VideoOutputFormat.h"

namespace Quor {

PreviewFrame::Result PreviewFrame::store(const uint8_t* part, size_t length, const FrameHeaderLayout& layout,
                                         FrameEntry::Kind kind, FrameEntry& entry) {
    return store(part, length, layout, kind, entry.record, entry.buffer, entry.capacity);
}

PreviewFrame::Result PreviewFrame::store(const uint8_t* part, size_t length, const FrameHeaderLayout& layout,
                                         PosFrameEntry& entry) {
    return store(part, length, layout, FrameEntry::Kind::kPos, entry.record, entry.buffer, entry.capacity);
}

PreviewFrame::Result PreviewFrame::store(const uint8_t* part, size_t length, const FrameHeaderLayout& layout,
                                         FrameEntry::Kind kind, KyvFrameData* record, uint8_t*& buffer,
                                         uint32_t& capacity) {
    FrameHeaderReader reader(part, length, layout);
    if (record == nullptr || !reader.isValid())
        return Result::kDropped;
    const uint32_t size = reader.dataSize();
    // The record is written only after this succeeds, so a failed allocation leaves the entry's
    // earlier frame intact.
    if (!reserve(kind, buffer, capacity, size))
        return Result::kOutOfMemory;
    // memcpy must not be given a null pointer even for zero bytes, so an empty frame skips it.
    if (size > 0)
        std::memcpy(buffer, reader.data(), size);
    reader.fillRecord(*record);
    record->data = buffer;
    return Result::kStored;
}

bool PreviewFrame::reserve(FrameEntry::Kind kind, uint8_t*& buffer, uint32_t& capacity, uint32_t size) {
    const uint32_t needed = FrameEntry::capacityFor(kind, capacity, size);
    if (needed == capacity)
        return true;
    auto* grown = new (std::nothrow) uint8_t[needed]();
    if (grown == nullptr)
        return false;
    // The old contents are not carried over, and addresses into the old buffer end here, which is
    // why store() sets record->data again for each frame.
    delete[] buffer;
    buffer = grown;
    capacity = needed;
    return true;
}

void PreviewFrame::releaseBuffer(uint8_t*& buffer, uint32_t& capacity) {
    delete[] buffer;
    buffer = nullptr;
    capacity = 0;
}

void PreviewFrame::describeDecodedPicture(const KyvFrameData& compressed, uint16_t width, uint16_t height,
                                          uint32_t requestedFormat, void* picture, KyvFrameData& decoded) {
    decoded = compressed;
    decoded.width = width;
    decoded.height = height;
    decoded.fourCC = VideoOutputFormat::choose(requestedFormat);
    // totalLength is derived from dataSize, so this assignment has to come first.
    decoded.dataSize = static_cast<uint32_t>(VideoOutputFormat::pictureSize(requestedFormat, width, height));
    decoded.totalLength = decoded.dataSize + FrameHeaderLayout::kRecordHeaderSize;
    decoded.data = picture;
}

} // namespace Quor
