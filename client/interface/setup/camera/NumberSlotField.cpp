/*
 * Joins and splits 64-bit numbers kept as two signed halves.
 */
#include "interface/setup/camera/NumberSlotField.h"

#include <algorithm>
#include <limits>

// Each half passes through uint32_t to stop sign extension: high 1 with low -1 reads as
// 8589934591.
int64_t NumberSlotField::read(const NumberSlot64& slot) {
    return static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(slot.high)) << 32 |
                                static_cast<uint32_t>(slot.low));
}

void NumberSlotField::write(NumberSlot64& slot, int64_t value) {
    const auto bits = static_cast<uint64_t>(value);
    slot.low = static_cast<int32_t>(static_cast<uint32_t>(bits));
    slot.high = static_cast<int32_t>(static_cast<uint32_t>(bits >> 32));
}

int NumberSlotField::coordinate(int64_t value) {
    // 536870911; two opposite extremes lie 1073741822 apart, within int.
    constexpr int64_t limit = std::numeric_limits<int>::max() / 4;
    return static_cast<int>(std::clamp<int64_t>(value, -limit, limit));
}
