#pragma once

#include "FormatCodes.h"
#include "FourCC.h"

namespace Pux {

// Format codes of the Ijpeg and Mxpeg codecs, both ways.
inline constexpr FormatCode pictureFormatCodes[] = {{fourCC("YUY2"), 1}, {fourCC("YV12"), 2}, {fourCC("RGB3"), 3}};

} // namespace Pux
