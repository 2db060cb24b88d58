// The exports of the JPEG decoder plug-in.
#include <new>

#include "DecoderPlugin.h"
#include "JpegPlugin.h"

extern "C" {

// Returns null instead of throwing when the storage for the decoder cannot be allocated. The
// caller owns the handle and releases it with FreeDecoder.
DECODER_PLUGIN_API void* InitDecoder(DecoderInitInfo* /*info: not used by this plug-in*/) {
    return new (std::nothrow) Quor::JpegPlugin;
}

DECODER_PLUGIN_API uint8_t* DecodeFrame(void* decoder, const uint8_t* data, int32_t* length,
                                        DecoderFrameInfo* info) {
    if (!decoder || !info) {
        return nullptr;
    }
    // A null length counts as zero bytes of data. The handle is cast without a check, so it must
    // come from InitDecoder.
    return static_cast<Quor::JpegPlugin*>(decoder)->decodeFrame(data, length ? *length : 0, *info);
}

DECODER_PLUGIN_API int DecodeFrameInto(void* decoder, const uint8_t* data, int32_t* length, DecoderFrameInfo* info,
                                       uint8_t* output, uint32_t capacity, int32_t stride) {
    if (!decoder || !info) {
        // Unlike DecodeFrame, this reports a missing handle or info record as a status.
        return DECODER_STATUS_NULL_HANDLE;
    }
    return static_cast<Quor::JpegPlugin*>(decoder)->decodeFrameInto(data, length ? *length : 0, *info, output,
                                                                     capacity, stride);
}

// Destroys the instance, so the handle must not be used or freed again.
DECODER_PLUGIN_API int FreeDecoder(void* decoder) {
    if (!decoder) {
        return DECODER_STATUS_NULL_HANDLE;
    }
    delete static_cast<Quor::JpegPlugin*>(decoder);
    return DECODER_STATUS_OK;
}

}
