/*
 * Exports the same dcx calls under the prefix mt_Dcx_, forwarding arguments and results unchanged.
 */
#include "mt_DcxCore.h"

#include "DcxCalls.h"

extern "C" {

void mt_Dcx_av_register_all(void) {
    dcx::registerAll();
}

DcxCodec* mt_Dcx_avcodec_find_decoder(int32_t codecId) {
    return dcx::findDecoder(codecId);
}

DcxCodecContext* mt_Dcx_avcodec_alloc_context(void) {
    return dcx::allocContext();
}

DcxFrame* mt_Dcx_avcodec_alloc_frame(void) {
    return dcx::allocFrame();
}

// Threading::multi makes threadCount count: 4 asks for four threads, 0 or less leaves the number
// to libavcodec. It is read only here, so set it before opening.
int32_t mt_Dcx_avcodec_open(DcxCodecContext* context, DcxCodec* codec) {
    return dcx::open(context, codec, dcx::Threading::multi);
}

int32_t mt_Dcx_avcodec_decode_video(DcxCodecContext* context, DcxFrame* picture, int32_t* gotPicture,
                                    const uint8_t* data, int32_t size) {
    return dcx::decodeVideo(context, picture, gotPicture, data, size);
}

int32_t mt_Dcx_avcodec_close(DcxCodecContext* context) {
    return dcx::close(context);
}

void mt_Dcx_av_free(void* object) {
    dcx::freeObject(object);
}
}
