// The Mxpeg decoder plug-in's exports.
#include "DecoderPlugin.h"
#include "MxpegDecoder.h"

using xdec::MxpegDecoder;

extern "C" {

DECODER_PLUGIN_API void* InitDecoder(DecoderInitInfo* info) {
    return MxpegDecoder::create(info);
}

// The handle is cast back unchecked, so it must come from InitDecoder. A null length counts as 0,
// which decode refuses with DECODER_STATUS_FAILURE.
DECODER_PLUGIN_API uint8_t* DecodeFrame(void* decoder, const uint8_t* data, int32_t* length,
                                        DecoderFrameInfo* info) {
    if (info == nullptr)
        return nullptr;
    if (decoder == nullptr) {
        info->status = DECODER_STATUS_NULL_HANDLE;
        return nullptr;
    }
    return static_cast<MxpegDecoder*>(decoder)->decode(data, length ? *length : 0, *info);
}

// Also frees the picture last returned by DecodeFrame, so callers must be done with it.
DECODER_PLUGIN_API int FreeDecoder(void* decoder) {
    if (decoder == nullptr)
        return DECODER_STATUS_NULL_HANDLE;
    delete static_cast<MxpegDecoder*>(decoder);
    return 0;
}

} // extern "C"
