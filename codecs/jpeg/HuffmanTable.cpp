/*
 * Turns code-length counts and symbols into canonical Huffman look-ups. define fills a direct
 * table for short codes and, per length, the highest code and symbol offset that decodeLong
 * searches for longer ones. An AC table then gets a second direct table, derived from the first,
 * that yields the coefficient along with its run.
 */
#include "HuffmanTable.h"

#include <algorithm>
#include <iterator>

namespace Quor {

bool HuffmanTable::define(const uint8_t counts[16], const uint8_t* symbols, bool dcTable) {
    defined_ = false;
    int total = 0;
    for (int i = 0; i < 16; ++i) {
        total += counts[i];
    }
    // Must precede the copy, because symbols_ has room for 256 entries.
    if (total > 256) {
        return false;
    }
    for (int i = 0; i < total; ++i) {
        if (dcTable && symbols[i] > 15) {
            return false;
        }
        symbols_[i] = symbols[i];
    }
    std::fill(std::begin(lookup_), std::end(lookup_), 0);
    int32_t code = 0;
    int index = 0;
    for (int length = 1; length <= 16; ++length) {
        const int count = counts[length - 1];
        valueOffset_[length] = index - code;
        for (int i = 0; i < count; ++i, ++code, ++index) {
            if (code >= (1 << length)) {
                return false;
            }
            if (length <= kLookaheadBits) {
                const int shift = kLookaheadBits - length;
                const uint16_t entry = static_cast<uint16_t>((length << 8) | symbols_[index]);
                // Every pattern that begins with the code gets its entry: code 010 of length 3 has
                // shift 6 and fills 128 to 191.
                std::fill(lookup_ + (code << shift), lookup_ + ((code + 1) << shift), entry);
            }
        }
        maxCode_[length] = count ? code - 1 : -1;
        code <<= 1;
    }
    if (!dcTable) {
        buildFastAc();
    }
    defined_ = true;
    return true;
}

void HuffmanTable::buildFastAc() {
    for (uint32_t bits = 0; bits < (1u << kLookaheadBits); ++bits) {
        fastAc_[bits] = 0;
        const int length = lookup_[bits] >> 8;
        const int symbol = lookup_[bits] & 0xFF;
        const int run = symbol >> 4;
        const int size = symbol & 15;
        // Size 8 could still fit after a one-bit code, but its values would overflow the signed
        // high byte of the entry.
        if (length == 0 || size == 0 || size > 7 || length + size > kLookaheadBits) {
            continue;
        }
        const uint32_t raw = (bits >> (kLookaheadBits - length - size)) & ((1u << size) - 1);
        // The lower half of the raw range is negative: with size 2, raw 0, 1, 2, 3 become -3, -2,
        // 2, 3.
        const int value = raw < (1u << (size - 1)) ? static_cast<int>(raw) - (1 << size) + 1 : static_cast<int>(raw);
        fastAc_[bits] = static_cast<int16_t>(value * 256 + run * 16 + length + size);
    }
}

int HuffmanTable::decodeLong(uint32_t next16Bits, int& length) const {
    for (int bits = kLookaheadBits + 1; bits <= 16; ++bits) {
        const int32_t code = static_cast<int32_t>(next16Bits >> (16 - bits));
        if (code <= maxCode_[bits]) {
            length = bits;
            return symbols_[valueOffset_[bits] + code];
        }
    }
    length = 0;
    return 0;
}

} // namespace Quor
