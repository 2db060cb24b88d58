#pragma once

#include <QtGlobal>

#include <array>
#include <functional>

// The bytes of PCM audio waiting for the sound output: a ring of 44100 bytes that producers fill one block
// at a time and the player empties from the front. A block goes in whole or not at all; the write position
// never catches up with the read position by wrapping, so a ring that holds bytes is never taken for empty.
// Not locked: its owner guards it.
class AudioRingBuffer {
public:
    static constexpr int kCapacity = 44100;

    // Takes the first bytes offered and gives how many it took; -1 when it took none.
    using Consumer = std::function<qint64(const char* bytes, qint64 length)>;

    // Copies one block in, split at the end of the ring when it passes it; false, with "FULL" on the debug
    // output, when it does not fit, and false for a missing block or one of 0 bytes or fewer.
    bool queue(const char* bytes, int length);
    // Offers the first `length` queued bytes to the consumer, in two parts when they wrap past the end, and
    // drops what it took; stops at a part it did not take whole. How many bytes it took.
    int drain(int length, const Consumer& consumer);
    // Drops every queued byte and starts again at position 0.
    void clear();

    int fill() const { return fill_; }
    int writePosition() const { return writePosition_; }
    int readPosition() const { return readPosition_; }

private:
    bool fits(int length) const;

    std::array<char, kCapacity> bytes_{};
    // 0 to kCapacity; kCapacity behaves as 0.
    int writePosition_ = 0;
    int readPosition_ = 0;
    int fill_ = 0;
};
