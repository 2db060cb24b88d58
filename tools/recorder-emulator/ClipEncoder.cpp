/*
 * Picks the encoder class for a codec; Motion-JPEG leaves the switch for the final return, which
 * also catches a value outside the listed cases.
 */
#include "ClipEncoder.h"

#include "H264ClipEncoder.h"
#include "JpegClipEncoder.h"
#include "Mpeg4ClipEncoder.h"

namespace emulator {

std::unique_ptr<ClipEncoder> ClipEncoder::create(VideoCodec codec, const VideoFormat& format) {
    switch (codec) {
    case VideoCodec::H264:
        return std::make_unique<H264ClipEncoder>(format);
    case VideoCodec::Mpeg4:
        return std::make_unique<Mpeg4ClipEncoder>(format);
    case VideoCodec::Mjpeg:
        break;
    }
    return std::make_unique<JpegClipEncoder>(format);
}

} // namespace emulator
