/*
 * Sets up the plug-in codec for Mxpeg pictures; the rest of its behaviour is PluginCodec's.
 */
#include "Mxpeg.h"

#include "FourCC.h"
#include "PictureFormats.h"

namespace Pux {

Mxpeg::Mxpeg(std::unique_ptr<DecoderPluginLibrary> decoder)
    : PluginCodec("Mxpeg", fourCC("MXPG"), {fourCC("RGB3"), fourCC("YUY2")}, pictureFormatCodes,
                  std::move(decoder)) {}

} // namespace Pux
