/*
 * Recognises the key prefix at the front of a packet and reads its seed and key without changing
 * the packet. A result of true with size 0 means there is no prefix, so callers can skip
 * prefix.size bytes either way.
 */
#include "KeyPrefix.h"

#include <cstring>

namespace Pux {

namespace {

constexpr uint8_t h264PrefixStart[] = {0x00, 0x00, 0x00, 0x01, 0x1F};
constexpr uint8_t mpeg4ObjectStart[] = {0x00, 0x00, 0x01, 0x00};
constexpr uint8_t mpeg4LayerStart[] = {0x00, 0x00, 0x01, 0x20};
constexpr size_t keyWordsSize = 8;

bool startsWith(const uint8_t* data, size_t size, const uint8_t (&bytes)[sizeof mpeg4ObjectStart]) {
    return size >= sizeof bytes && std::memcmp(data, bytes, sizeof bytes) == 0;
}

void readKeyWords(const uint8_t* words, KeyPrefix& prefix) {
    prefix.seed = readLe32(words);
    prefix.key = readLe32(words + 4);
}

} // namespace

bool findH264KeyPrefix(const Packet& packet, KeyPrefix& prefix) {
    prefix = {};
    const size_t headSize = sizeof h264PrefixStart + 1;
    if (packet.size < sizeof h264PrefixStart ||
        std::memcmp(packet.data, h264PrefixStart, sizeof h264PrefixStart) != 0) {
        return true;
    }
    // Checked before the length byte and the two words are read, so that a cut-off packet is never
    // read past its end.
    if (packet.size < headSize + keyWordsSize) {
        return false;
    }
    // The length byte counts what follows it: 8 gives 8 + 6 = 14 bytes, just the header and the
    // two words.
    const size_t size = packet.data[sizeof h264PrefixStart] + headSize;
    if (size > packet.size) {
        return false;
    }
    prefix.size = size;
    readKeyWords(packet.data + headSize, prefix);
    return true;
}

bool findMpeg4KeyPrefix(const Packet& packet, KeyPrefix& prefix) {
    prefix = {};
    // A bare stream shows an object start at byte 0 or a layer start at byte 4; otherwise the
    // first eight bytes are taken as the two words.
    if (startsWith(packet.data, packet.size, mpeg4ObjectStart) ||
        (packet.size >= 4 && startsWith(packet.data + 4, packet.size - 4, mpeg4LayerStart))) {
        return true;
    }
    if (packet.size < keyWordsSize) {
        return false;
    }
    prefix.size = keyWordsSize;
    readKeyWords(packet.data, prefix);
    return true;
}

} // namespace Pux
