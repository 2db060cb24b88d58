/*
 * Creates both TurboJPEG instances together; the destructor skips one that could not be made, as
 * valid() reports.
 */
#include "JpegState.h"

#include <turbojpeg.h>

namespace ijl15 {

JpegState::JpegState() : compressor(tjInitCompress()), decompressor(tjInitDecompress()) {}

JpegState::~JpegState() {
    if (compressor != nullptr) {
        tjDestroy(compressor);
    }
    if (decompressor != nullptr) {
        tjDestroy(decompressor);
    }
}

} // namespace ijl15
