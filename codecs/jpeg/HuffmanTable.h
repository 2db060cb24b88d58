#pragma once

#include <cstdint>

namespace Quor {

// One Huffman decoding table, built from the 16 code-length counts and the symbols of a DHT segment.
// Codes of up to kLookaheadBits bits resolve with one look-up; longer ones by their canonical code ranges.
class HuffmanTable {
public:
    static constexpr int kLookaheadBits = 9;

    // Builds the table. Fails when the counts do not form a prefix code or a DC table holds a size
    // above 15.
    bool define(const uint8_t counts[16], const uint8_t* symbols, bool dcTable);
    bool defined() const { return defined_; }
    void clear() { defined_ = false; }

    // Look-up entry for the next kLookaheadBits bits: code length in the high byte (0: longer or no code),
    // symbol in the low byte.
    uint16_t lookup(uint32_t bits) const { return lookup_[bits]; }

    // For AC tables: when the next kLookaheadBits bits hold a whole code and its value bits, the
    // coefficient (bits 8 to 15, signed), its zero run (bits 4 to 7) and the bits used (bits 0 to 3);
    // 0 otherwise.
    int16_t fastAc(uint32_t bits) const { return fastAc_[bits]; }

    // Symbol of a code longer than the look-ahead given the next 16 bits, with its length; length 0 when
    // the bits start no code of this table.
    int decodeLong(uint32_t next16Bits, int& length) const;

private:
    bool defined_ = false;
    void buildFastAc();

    uint16_t lookup_[1 << kLookaheadBits] = {};
    int16_t fastAc_[1 << kLookaheadBits] = {};
    int32_t maxCode_[17] = {};
    int32_t valueOffset_[17] = {};
    uint8_t symbols_[256] = {};
};

} // namespace Quor
