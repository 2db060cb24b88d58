#pragma once

#include <cstdint>

#include "QuorSetting.h"

// The 64-bit number slots of the camera records (a low and a high 32-bit half) and the picture coordinates
// they carry.
class NumberSlotField {
public:
    static int64_t read(const NumberSlot64& slot);
    static void write(NumberSlot64& slot, int64_t value);
    // A camera's number as a picture coordinate: a wild value stops far enough inside int that the width of
    // any two coordinates still fits.
    static int coordinate(int64_t value);
};
