// Exports of the H.264 decoder plug-in.
#include "H264Decoder.h"

#include "PluginExports.h"
#include "mt_DcxCore.h"

#include <type_traits>

namespace {

// The same slots as singleThreadedDcxCore, filled with the mt_ functions, so the decoder class
// works with either table unchanged.
const DcxFunctions multiThreadedCore{.registerAll = mt_Dcx_av_register_all,
                                     .findDecoder = mt_Dcx_avcodec_find_decoder,
                                     .allocContext = mt_Dcx_avcodec_alloc_context,
                                     .allocFrame = mt_Dcx_avcodec_alloc_frame,
                                     .open = mt_Dcx_avcodec_open,
                                     .decodeVideo = mt_Dcx_avcodec_decode_video,
                                     .close = mt_Dcx_avcodec_close,
                                     .free = mt_Dcx_av_free};

} // namespace

extern "C" {

DECODER_PLUGIN_API void* InitDecoder(DecoderInitInfo* info) {
    if (!info) {
        return nullptr;
    }
    // A thread count of 2 or more picks the multi-threaded core; 0 and 1 take the single-threaded
    // one.
    return H264Decoder::create(info->threadCount > 1 ? multiThreadedCore : singleThreadedDcxCore, *info);
}

DECODER_PLUGIN_API uint8_t* DecodeFrame(void* decoder, const uint8_t* data, int32_t* length,
                                        DecoderFrameInfo* info) {
    return decodeFrameOf<H264Decoder>(decoder, data, length, info);
}

DECODER_PLUGIN_API int FreeDecoder(void* decoder) {
    return freeDecoderOf<H264Decoder>(decoder);
}

// Accepts and ignores its arguments: this plug-in keeps no downscale state.
DECODER_PLUGIN_API int SetDownscaleStatus(void*, int32_t) {
    return 1;
}
}

// The hub finds these exports by name alone, which checks no types at load time. The assertions
// stop the build when a signature drifts from the pointer type it is called through.
static_assert(std::is_same_v<decltype(&InitDecoder), InitDecoderFunction>);
static_assert(std::is_same_v<decltype(&DecodeFrame), DecodeFrameFunction>);
static_assert(std::is_same_v<decltype(&FreeDecoder), FreeDecoderFunction>);
static_assert(std::is_same_v<decltype(&SetDownscaleStatus), SetDownscaleStatusFunction>);
