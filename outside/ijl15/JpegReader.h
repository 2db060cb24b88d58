#pragma once

#include "JpegState.h"
#include "ijl15.h"

namespace ijl15 {

// Reads the record's whole JPEG into its picture: IJL_OK with the JPEG fields and the line stride set, or an
// error. A JPEG of another size than the picture's is refused before anything is written.
int readWholeImage(IjlProperties& properties, JpegState& state);

} // namespace ijl15
