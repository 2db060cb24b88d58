/*
 * Supplies the function table for the single-threaded core and the templates that turn an opaque
 * handle back into a decoder object, checking it for null first.
 */
#pragma once

#include "DcxCore.h"
#include "DcxFunctions.h"
#include "DecoderPlugin.h"

// What the exports of MDec10 and HDec10 share: the single-threaded core's calls and the handle checks.

inline const DcxFunctions singleThreadedDcxCore{.registerAll = Dcx_av_register_all,
                                                .findDecoder = Dcx_avcodec_find_decoder,
                                                .allocContext = Dcx_avcodec_alloc_context,
                                                .allocFrame = Dcx_avcodec_alloc_frame,
                                                .open = Dcx_avcodec_open,
                                                .decodeVideo = Dcx_avcodec_decode_video,
                                                .close = Dcx_avcodec_close,
                                                .free = Dcx_av_free};

// Without an info record there is nowhere to put a status, so null is the only sign of that
// failure. Decoder must be the type the handle was created from, since the cast cannot check it.
template <class Decoder>
uint8_t* decodeFrameOf(void* decoder, const uint8_t* data, int32_t* length, DecoderFrameInfo* info) {
    if (!info)
        return nullptr;
    if (!decoder) {
        info->status = DECODER_STATUS_NULL_HANDLE;
        return nullptr;
    }
    return static_cast<Decoder*>(decoder)->decode(data, length, *info);
}

// The handle is dangling after a successful call and must not be passed in again.
template <class Decoder>
int freeDecoderOf(void* decoder) {
    if (!decoder)
        return DECODER_STATUS_NULL_HANDLE;
    delete static_cast<Decoder*>(decoder);
    return 0;
}
