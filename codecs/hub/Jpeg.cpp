/*
 * Sets up the plug-in codec for JPEG pictures and turns the caller's eighth-size request and the
 * instance's bottom-up mode into decoder flags; the decoding itself runs in PluginCodec.
 */
#include "Jpeg.h"

#include "FourCC.h"
#include "PictureFormats.h"

namespace Pux {

Jpeg::Jpeg(std::unique_ptr<DecoderPluginLibrary> decoder)
    : PluginCodec("Ijpeg", fourCC("IJPG"), {fourCC("RGB3"), fourCC("YUY2")}, pictureFormatCodes,
                  std::move(decoder)) {}

void Jpeg::addRequestFlags(const CodecInstance& instance, uint32_t request, DecoderFrameInfo& info) const {
    if (request & PUX_REQUEST_EIGHTH_SIZE) {
        info.flags |= DECODE_EIGHTH_SIZE;
    }
    if (instance.mode & PUX_MODE_BOTTOM_UP) {
        info.flags |= DECODE_BOTTOM_UP;
    }
}

} // namespace Pux
