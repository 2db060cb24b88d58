/*
 * Masks data with a 32-bit shift register, sums packets and turns a pass text into key words. Both
 * keystream variants run the same loop and differ only in which bytes they take from each state.
 * As the data is only XORed, a second run with the same tap and seed restores it.
 */
#include "StreamKeys.h"

#include "Packet.h"

#include <openssl/evp.h>

#include <cstring>

namespace Pux {

namespace {

uint32_t readBe32(const unsigned char* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]);
}

// Applies the keystream in groups of `groupSize` bytes; `stateByte(state, i)` is the byte for position i.
template <typename StateByte>
void applyKeystream(uint8_t* data, size_t size, uint32_t tap, uint32_t seed, size_t groupSize,
                    StateByte stateByte) {
    uint32_t state = seed;
    // The seed itself masks the first group and the register steps after each group; a short last
    // group uses just the leading positions.
    for (size_t start = 0; start < size; start += groupSize) {
        for (size_t i = 0; i < groupSize && start + i < size; ++i) {
            data[start + i] ^= stateByte(state, i);
        }
        state = keystreamStep(tap, state);
    }
}

} // namespace

uint32_t packetChecksum(const uint8_t* data, size_t size) {
    uint32_t checksum = 0;
    // Ten bytes give two words, at 0 and 4; fewer than four give 0.
    for (size_t offset = 0; offset + 4 <= size; offset += 4) {
        checksum ^= readLe32(data + offset);
    }
    return checksum;
}

uint32_t keystreamStep(uint32_t tap, uint32_t state) {
    // The parity of the tapped bits enters at the top: tap 3 and state 1 give parity 1 and the
    // next state 0x80000000.
    const uint32_t parity = uint32_t(__builtin_parity(tap & state));
    return parity << 31 | state >> 1;
}

void applyKeystream4(uint8_t* data, size_t size, uint32_t tap, uint32_t seed) {
    applyKeystream(data, size, tap, seed, 4,
                   [](uint32_t state, size_t i) { return uint8_t(state >> (24 - 8 * i)); });
}

void applyKeystream2(uint8_t* data, size_t size, uint32_t tap, uint32_t seed) {
    applyKeystream(data, size, tap, seed, 2, [](uint32_t state, size_t i) { return uint8_t(state >> (8 * i)); });
}

uint32_t generateKeyWords(const char* passText, uint32_t* writtenKey) {
    if (passText == nullptr || passText[0] == '\0') {
        return 0;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestSize = 0;
    if (EVP_Digest(passText, std::strlen(passText), digest, &digestSize, EVP_md5(), nullptr) != 1) {
        return 0;
    }
    if (writtenKey != nullptr) {
        *writtenKey = readBe32(digest + 4);
    }
    return readBe32(digest);
}

} // namespace Pux
