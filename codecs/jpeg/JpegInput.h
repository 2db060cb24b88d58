#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "HuffmanTable.h"
#include "JpegError.h"

namespace Quor {

// The bytes of one picture and the bit window of its entropy-coded data.
// Past the end the byte reader yields 0xFF and 0xD9 alternately, so any marker search meets an end of
// image. Inside entropy-coded data FF 00 is a data byte 0xFF; a marker (or the end) stops the input and
// the window is filled with 1 bits from then on.
class JpegInput {
public:
    void reset(const uint8_t* data, size_t size);

    uint8_t readByte();
    uint8_t peekByte() const;
    uint16_t readWord();
    void skip(size_t count);
    size_t remaining() const { return pos_ < size_ ? size_ - pos_ : 0; }

    // Entropy-coded data. Forgets the window; the next bits come from the current byte position.
    void restartBits();
    // True once the data has run into a marker or the end: the window holds filler from then on.
    bool markerReached() const { return markerReached_; }

    // Guarantees at least 32 bits in the window. Takes as many whole bytes as fit at once when none of
    // them is 0xFF.
    void fill() {
        if (bitCount_ >= 32) {
            return;
        }
        if (!markerReached_ && size_ - pos_ >= 8) {
            uint64_t bytes;
            std::memcpy(&bytes, data_ + pos_, 8);
            bytes = __builtin_bswap64(bytes);
            const int count = (63 - bitCount_) >> 3;
            const uint64_t inverted = ~bytes;
            const uint64_t zeroBytes = (inverted - 0x0101010101010101ull) & ~inverted & 0x8080808080808080ull;
            if ((zeroBytes & (~0ull << (64 - 8 * count))) == 0) {
                window_ = (window_ << (8 * count)) | (bytes >> (64 - 8 * count));
                bitCount_ += 8 * count;
                pos_ += count;
                return;
            }
        }
        refillSlowly();
    }
    uint32_t peekBits(int count) const {
        return static_cast<uint32_t>(window_ >> (bitCount_ - count)) & ((1u << count) - 1);
    }
    void dropBits(int count) { bitCount_ -= count; }
    uint32_t getBits(int count) {
        const uint32_t bits = peekBits(count);
        bitCount_ -= count;
        return bits;
    }
    // Reads count bits, refilling first (count up to 16).
    uint32_t readBits(int count) {
        fill();
        return getBits(count);
    }

    // Decodes one symbol; needs at least 16 bits in the window. A code the table does not hold is corrupt
    // data, except once the data has ended, where it reads as symbol 0 (a zero DC difference, an end of
    // block) so that a cut-off picture finishes quietly.
    int decodeSymbol(const HuffmanTable& table) {
        const uint16_t entry = table.lookup(peekBits(HuffmanTable::kLookaheadBits));
        if (entry >> 8) {
            bitCount_ -= entry >> 8;
            return entry & 0xFF;
        }
        return decodeLongSymbol(table);
    }

    // Finds the marker expected at a restart point: skips at most maxSkip bytes up to a 0xFF and any fill
    // bytes. Returns the marker code, or -1 when no 0xFF came in time. An end of image (or the end of the
    // data) gives 0xD9 and stays in place, so that later searches meet it again.
    int findRestartMarker(size_t maxSkip);
    // Feeds filler bits from now on, as at the end of the data.
    void holdAtEnd();
    // Skips entropy-coded data up to the next marker that is not a restart marker.
    void skipEntropyData();

private:
    void refillSlowly();
    int nextEntropyByte();
    int decodeLongSymbol(const HuffmanTable& table);

    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t pos_ = 0;
    bool endToggle_ = false;
    uint64_t window_ = 0;
    int bitCount_ = 0;
    bool markerReached_ = false;
};

// Turns s raw bits into the signed value they code (T.81 F.2.2.1).
inline int32_t extendValue(uint32_t bits, int size) {
    const int32_t value = static_cast<int32_t>(bits);
    return value < (1 << (size - 1)) ? value - (1 << size) + 1 : value;
}

} // namespace Quor
