#pragma once

#include "CodecInstance.h"
#include "ZdnHE50Records.h"

#include <cstdint>

namespace Pux {

// The quality as the H264 encoder takes it: 41 to 99 are halved and raised by 20.
int32_t h264EffectiveQuality(int32_t quality);
// The encoder settings for an instance, over the library's defaults, at the effective quality.
ZdnH264Param h264Settings(const CodecInstance& instance, const ZdnH264Param& defaults, int32_t quality);

} // namespace Pux
