#pragma once

#include <cstddef>
#include <cstdint>

namespace Pux {

// XOR of the whole little-endian 32-bit words of the data; trailing bytes do not count.
uint32_t packetChecksum(const uint8_t* data, size_t size);

// One step of the keystream's shift register with tap word `tap`.
uint32_t keystreamStep(uint32_t tap, uint32_t state);

// XORs the data with the keystream started from `seed`: four bytes per step (state bits 31..24 first).
void applyKeystream4(uint8_t* data, size_t size, uint32_t tap, uint32_t seed);
// The same with two bytes per step (state bits 7..0, then 15..8).
void applyKeystream2(uint8_t* data, size_t size, uint32_t tap, uint32_t seed);

// The two key words of a pass text: MD5 digest bytes 0..3 are returned, bytes 4..7 written, each with its
// first byte most significant. An empty text gives 0 and writes nothing.
uint32_t generateKeyWords(const char* passText, uint32_t* writtenKey);

} // namespace Pux
