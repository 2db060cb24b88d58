/*
 * Feeds headers by bytes and entropy-coded data by bits from one shared position. The bit window
 * reads ahead, so restartBits must come between the two uses. On a marker the position stays at
 * its 0xFF, where the marker searches can find it.
 */
#include "JpegInput.h"

namespace Quor {

void JpegInput::reset(const uint8_t* data, size_t size) {
    data_ = data;
    size_ = data ? size : 0;
    pos_ = 0;
    endToggle_ = false;
    restartBits();
}

uint8_t JpegInput::readByte() {
    if (pos_ < size_) {
        return data_[pos_++];
    }
    endToggle_ = !endToggle_;
    return endToggle_ ? 0xFF : 0xD9;
}

uint8_t JpegInput::peekByte() const {
    if (pos_ < size_) {
        return data_[pos_];
    }
    return endToggle_ ? 0xD9 : 0xFF;
}

uint16_t JpegInput::readWord() {
    const uint8_t high = readByte();
    return static_cast<uint16_t>((high << 8) | readByte());
}

void JpegInput::skip(size_t count) {
    const size_t inData = count < remaining() ? count : remaining();
    pos_ += inData;
    // Past the end just the parity matters: skipping 3 bytes flips the alternation once.
    if ((count - inData) & 1) {
        endToggle_ = !endToggle_;
    }
}

void JpegInput::restartBits() {
    window_ = 0;
    bitCount_ = 0;
    markerReached_ = false;
}

void JpegInput::refillSlowly() {
    // At 56 bits one more byte still fits the 64-bit window.
    while (bitCount_ <= 56) {
        window_ = (window_ << 8) | static_cast<uint8_t>(nextEntropyByte());
        bitCount_ += 8;
    }
}

int JpegInput::nextEntropyByte() {
    if (markerReached_ || pos_ >= size_) {
        markerReached_ = true;
        return 0xFF;
    }
    const uint8_t byte = data_[pos_];
    if (byte != 0xFF) {
        ++pos_;
        return byte;
    }
    // Looks past repeated 0xFF bytes without moving pos_, which must stay put if a marker follows.
    size_t next = pos_ + 1;
    while (next < size_ && data_[next] == 0xFF) {
        ++next;
    }
    if (next < size_ && data_[next] == 0x00) {
        pos_ = next + 1;
        return 0xFF;
    }
    markerReached_ = true;
    return 0xFF;
}

int JpegInput::decodeLongSymbol(const HuffmanTable& table) {
    int length = 0;
    const int symbol = table.decodeLong(peekBits(16), length);
    if (length == 0) {
        // Filler matched no code; no bits are consumed.
        if (markerReached_) {
            return 0;
        }
        failJpeg(kJpegCorruptData);
    }
    bitCount_ -= length;
    return symbol;
}

int JpegInput::findRestartMarker(size_t maxSkip) {
    restartBits();
    size_t skipped = 0;
    while (pos_ < size_ && data_[pos_] != 0xFF) {
        if (++skipped > maxSkip) {
            return -1;
        }
        ++pos_;
    }
    while (pos_ < size_ && data_[pos_] == 0xFF) {
        ++pos_;
    }
    if (pos_ >= size_) {
        return 0xD9;
    }
    if (data_[pos_] == 0xD9) {
        // Steps back onto the 0xFF.
        --pos_;
        return 0xD9;
    }
    return data_[pos_++];
}

void JpegInput::holdAtEnd() { markerReached_ = true; }

void JpegInput::skipEntropyData() {
    restartBits();
    while (pos_ + 1 < size_) {
        if (data_[pos_] == 0xFF) {
            const uint8_t next = data_[pos_ + 1];
            if (next != 0x00 && next != 0xFF && (next < 0xD0 || next > 0xD7)) {
                return;
            }
        }
        // Moves one byte at a time, so the second 0xFF of a pair can still begin a marker.
        ++pos_;
    }
    pos_ = size_;
}

} // namespace Quor
