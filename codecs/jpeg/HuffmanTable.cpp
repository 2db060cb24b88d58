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
                std::fill(lookup_ + (code << shift), lookup_ + ((code + 1) << shift), entry);
            }
        }
        maxCode_[length] = count ? code - 1 : -1;
        code <<= 1;
    }
    defined_ = true;
    return true;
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
