#pragma once

#include <cstdint>

namespace Quor {

// Natural (row-major) position of each zigzag index.
extern const uint8_t kZigzagToNatural[64];

// Scale factors of the fast integer transform, 16384 * f(u) * f(v) with f(0) = 1, f(k) = sqrt(2) cos(k pi / 16).
extern const uint16_t kAanScale[64];

// A Huffman table as a stream defines it: 16 code-length counts and the symbols in code order.
struct StandardHuffmanTable {
    const uint8_t* counts;
    const uint8_t* symbols;
};

// The typical tables of the JPEG standard, used when a stream (Motion JPEG) carries none.
extern const StandardHuffmanTable kStandardDcLuminance;
extern const StandardHuffmanTable kStandardDcChrominance;
extern const StandardHuffmanTable kStandardAcLuminance;
extern const StandardHuffmanTable kStandardAcChrominance;

} // namespace Quor
