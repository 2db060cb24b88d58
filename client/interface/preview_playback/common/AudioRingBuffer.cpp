/*
 * Queues audio bytes in a fixed circular store and passes them on in order to a consumer callback.
 * A block is queued whole or refused, while draining may stop part way and keep the rest. No
 * method takes a lock, so calls from several threads need one outside.
 */
#include "interface/preview_playback/common/AudioRingBuffer.h"

#include <QDebug>

#include <algorithm>
#include <cstring>

bool AudioRingBuffer::queue(const char* bytes, int length) {
    if (bytes == nullptr || length <= 0) {
        return false;
    }
    if (!fits(length)) {
        qDebug() << "FULL";
        return false;
    }
    // With 30 bytes left before the end, a block of 100 puts 30 there and 70 at the start, leaving
    // the write position at 70.
    const int untilEnd = kCapacity - writePosition_;
    if (length > untilEnd) {
        std::memcpy(bytes_.data() + writePosition_, bytes, untilEnd);
        std::memcpy(bytes_.data(), bytes + untilEnd, length - untilEnd);
        writePosition_ = length - untilEnd;
    } else {
        std::memcpy(bytes_.data() + writePosition_, bytes, length);
        writePosition_ += length;
    }
    fill_ += length;
    return true;
}

bool AudioRingBuffer::fits(int length) const {
    if (length > kCapacity) {
        return false;
    }
    const int end = writePosition_ + length;
    if (readPosition_ < writePosition_) {
        return end <= kCapacity || end % kCapacity < readPosition_;
    }
    // Equal positions occur both when the buffer is empty and when it is full; only the fill count
    // tells them apart.
    if (readPosition_ == writePosition_) {
        return fill_ == 0;
    }
    // The new bytes must end short of the read position: writing at 100 with the reader at 160, 59
    // bytes fit and 60 do not.
    return end < readPosition_;
}

int AudioRingBuffer::drain(int length, const Consumer& consumer) {
    int remaining = std::clamp(length, 0, fill_);
    int taken = 0;
    while (remaining > 0) {
        // A part that ended exactly at the end leaves the position at kCapacity, so the wrap
        // happens here, before the next read.
        if (readPosition_ == kCapacity) {
            readPosition_ = 0;
        }
        const int part = std::min(remaining, kCapacity - readPosition_);
        const qint64 written = consumer(bytes_.data() + readPosition_, part);
        if (written <= 0) {
            break;
        }
        // A consumer that reports more than it was offered must not push the counters past the
        // part.
        const int accepted = static_cast<int>(std::min<qint64>(written, part));
        readPosition_ += accepted;
        fill_ -= accepted;
        taken += accepted;
        remaining -= accepted;
        // A short write means the consumer takes no more for now; the remaining bytes stay queued
        // for the next call.
        if (accepted < part) {
            break;
        }
    }
    return taken;
}

void AudioRingBuffer::clear() {
    bytes_.fill(0);
    writePosition_ = 0;
    readPosition_ = 0;
    fill_ = 0;
}
