#pragma once

#include "PuxCodec51.h"

#include <cstdint>
#include <string>

namespace Pux {

// A codec name as given to PUX_AcquireCodec, with the mode bits it implies.
struct NamedTarget {
    std::string name;
    uint32_t addedMode;
};

// A FourCC as given to PUX_AcquireCodec4CC, resolved to the FourCC of a registered codec and mode bits.
struct FourCCTarget {
    uint32_t fourCC;
    uint32_t addedMode;
};

NamedTarget resolveCodecName(const char* name);
FourCCTarget resolveCodecFourCC(uint32_t fourCC);

} // namespace Pux
