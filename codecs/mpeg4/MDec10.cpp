// Exports of the MPEG-4 Part 2 decoder plug-in.
#include "Mpeg4Decoder.h"

#include "DcxCore.h"

#include <type_traits>

namespace {

const DcxFunctions core{.registerAll = Dcx_av_register_all,
                        .findDecoder = Dcx_avcodec_find_decoder,
                        .allocContext = Dcx_avcodec_alloc_context,
                        .allocFrame = Dcx_avcodec_alloc_frame,
                        .open = Dcx_avcodec_open,
                        .decodeVideo = Dcx_avcodec_decode_video,
                        .close = Dcx_avcodec_close,
                        .free = Dcx_av_free};

} // namespace

extern "C" {

DECODER_PLUGIN_API void* InitDecoder(DecoderInitInfo* info) {
    if (!info) {
        return nullptr;
    }
    return Mpeg4Decoder::create(core, *info);
}

DECODER_PLUGIN_API uint8_t* DecodeFrame(void* decoder, const uint8_t* data, int32_t* length,
                                        DecoderFrameInfo* info) {
    if (!info) {
        return nullptr;
    }
    if (!decoder) {
        info->status = DECODER_STATUS_NULL_HANDLE;
        return nullptr;
    }
    return static_cast<Mpeg4Decoder*>(decoder)->decode(data, length, *info);
}

DECODER_PLUGIN_API int FreeDecoder(void* decoder) {
    if (!decoder) {
        return DECODER_STATUS_NULL_HANDLE;
    }
    delete static_cast<Mpeg4Decoder*>(decoder);
    return 0;
}

DECODER_PLUGIN_API int SetDownscaleStatus(void* decoder, int32_t status) {
    if (!decoder) {
        return DECODER_STATUS_NULL_HANDLE;
    }
    return static_cast<Mpeg4Decoder*>(decoder)->setDownscaleStatus(status);
}
}

static_assert(std::is_same_v<decltype(&InitDecoder), InitDecoderFunction>);
static_assert(std::is_same_v<decltype(&DecodeFrame), DecodeFrameFunction>);
static_assert(std::is_same_v<decltype(&FreeDecoder), FreeDecoderFunction>);
static_assert(std::is_same_v<decltype(&SetDownscaleStatus), SetDownscaleStatusFunction>);
