// Exports of the MPEG-4 Part 2 decoder plug-in.
#include "Mpeg4Decoder.h"

#include "PluginExports.h"

#include <type_traits>

extern "C" {

// The settings come from info and the status goes back into it, so a null info creates nothing.
DECODER_PLUGIN_API void* InitDecoder(DecoderInitInfo* info) {
    if (!info) {
        return nullptr;
    }
    return Mpeg4Decoder::create(singleThreadedDcxCore, *info);
}

DECODER_PLUGIN_API uint8_t* DecodeFrame(void* decoder, const uint8_t* data, int32_t* length,
                                        DecoderFrameInfo* info) {
    return decodeFrameOf<Mpeg4Decoder>(decoder, data, length, info);
}

DECODER_PLUGIN_API int FreeDecoder(void* decoder) {
    return freeDecoderOf<Mpeg4Decoder>(decoder);
}

// The handle is tested before the cast because the call goes straight to the instance.
DECODER_PLUGIN_API int SetDownscaleStatus(void* decoder, int32_t status) {
    if (!decoder) {
        return DECODER_STATUS_NULL_HANDLE;
    }
    return static_cast<Mpeg4Decoder*>(decoder)->setDownscaleStatus(status);
}
}

// Each export must have exactly the function type declared for it; a changed signature stops the
// build here instead of failing in a caller that uses that type.
static_assert(std::is_same_v<decltype(&InitDecoder), InitDecoderFunction>);
static_assert(std::is_same_v<decltype(&DecodeFrame), DecodeFrameFunction>);
static_assert(std::is_same_v<decltype(&FreeDecoder), FreeDecoderFunction>);
static_assert(std::is_same_v<decltype(&SetDownscaleStatus), SetDownscaleStatusFunction>);
