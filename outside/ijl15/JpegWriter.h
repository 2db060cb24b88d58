#pragma once

#include "JpegState.h"
#include "ijl15.h"

namespace ijl15 {

// Writes the record's whole picture as a JPEG into its JPEG buffer: IJL_OK with jpegSize set to the size
// written, or an error with the buffer untouched.
int writeWholeImage(IjlProperties& properties, JpegState& state);

} // namespace ijl15
