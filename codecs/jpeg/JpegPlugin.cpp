/*
 * Turns one JPEG picture into YUY2 rows, in a buffer the instance keeps or in one the caller
 * supplies. Both ways let beginPicture start the decoder, have writePicture pull and pack the rows
 * in order, and put the masks on last. The decoder holds the current picture's state, so its size
 * and error are read only after begin has run.
 */
#include "JpegPlugin.h"

#include <new>

#include "MaskBlanking.h"
#include "Yuy2Packer.h"

namespace Quor {

namespace {

// The last row needs only its own bytes: width 4, height 3 and pitch 16 take 2 * 16 + 8 = 40.
// Height must be at least 1, as height - 1 is computed unsigned.
bool fits(uint32_t capacity, size_t pitch, int width, int height) {
    const size_t rowBytes = static_cast<size_t>(width) * 2;
    return pitch >= rowBytes && (static_cast<size_t>(height) - 1) * pitch + rowBytes <= capacity;
}

} // namespace

uint8_t* JpegPlugin::decodeFrame(const uint8_t* data, int32_t length, DecoderFrameInfo& info) {
    const bool bottomUp = info.flags & DECODE_BOTTOM_UP;
    // On entry these fields carry the mask grid's size; beginPicture overwrites them with the
    // picture's, so they are saved first.
    const int gridColumns = info.width;
    const int gridRows = info.height;

    if (!beginPicture(data, length, info)) {
        return nullptr;
    }
    const int width = decoder_.width();
    const int height = decoder_.height();
    if (!ensureOutput(static_cast<size_t>(width) * height * 2)) {
        info.status = DECODER_STATUS_NO_MEMORY;
        return nullptr;
    }
    writePicture(output_.get(), static_cast<size_t>(width) * 2, bottomUp);
    info.status = decoder_.error();
    applyMasks(output_.get(), width, height, info, gridColumns, gridRows);
    return output_.get();
}

// Rows a damaged picture leaves unwritten would still show whatever the caller's buffer held before, which
// may be another stream's picture; they are blanked.
int JpegPlugin::decodeFrameInto(const uint8_t* data, int32_t length, DecoderFrameInfo& info, uint8_t* output,
                                uint32_t capacity, int32_t stride) {
    const bool bottomUp = info.flags & DECODE_BOTTOM_UP;
    const int gridColumns = info.width;
    const int gridRows = info.height;

    if (!beginPicture(data, length, info)) {
        return DECODER_STATUS_NO_PICTURE;
    }
    const int width = decoder_.width();
    const int height = decoder_.height();
    const size_t pitch = stride != 0 ? static_cast<size_t>(stride) : static_cast<size_t>(width) * 2;
    // A negative stride has become a huge pitch by now; testing its sign first keeps it out of the
    // size arithmetic.
    if (output == nullptr || stride < 0 || !fits(capacity, pitch, width, height)) {
        info.status = DECODER_STATUS_BUFFER_TOO_SMALL;
        return DECODER_STATUS_BUFFER_TOO_SMALL;
    }
    const int written = writePicture(output, pitch, bottomUp);
    // With 7 of 10 rows written, the missing ones are rows 0 to 2 bottom-up and rows 7 to 9
    // top-down.
    if (bottomUp) {
        blankRows(output, width, 0, height - written, pitch);
    } else {
        blankRows(output, width, written, height, pitch);
    }
    // A picture that ended early still returns OK; the decoder's error reaches the caller only
    // through info.status.
    info.status = decoder_.error();
    applyMasks(output, width, height, info, gridColumns, gridRows, pitch);
    return DECODER_STATUS_OK;
}

bool JpegPlugin::beginPicture(const uint8_t* data, int32_t length, DecoderFrameInfo& info) {
    const bool eighthSize = info.flags & DECODE_EIGHTH_SIZE;
    if (decoder_.begin(data, length > 0 ? static_cast<size_t>(length) : 0, eighthSize) != 0) {
        info.status = decoder_.error();
        return false;
    }
    info.width = decoder_.width();
    info.height = decoder_.height();
    return true;
}

// The buffer is replaced only when a picture needs more room; a new one starts out zeroed.
bool JpegPlugin::ensureOutput(size_t bytes) {
    if (output_ && bytes <= outputSize_) {
        return true;
    }
    // Freeing first keeps two buffers from existing at once, and ends the life of a pointer
    // decodeFrame returned earlier. The zero size matches the empty pointer if the allocation
    // fails.
    output_.reset();
    outputSize_ = 0;
    output_.reset(new (std::nothrow) uint8_t[bytes]());
    if (!output_) {
        return false;
    }
    outputSize_ = bytes;
    return true;
}

int JpegPlugin::writePicture(uint8_t* output, size_t pitch, bool bottomUp) {
    const int width = decoder_.width();
    const int height = decoder_.height();
    JpegRow row;
    int y = 0;
    for (; y < height; ++y) {
        if (decoder_.decodeRow(row) != 0) {
            break;
        }
        const int destination = bottomUp ? height - 1 - y : y;
        packYuy2Row(output + destination * pitch, width, row);
    }
    return y;
}

} // namespace Quor
