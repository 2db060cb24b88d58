/*
 * Exports the shared dcx calls under the prefix Dcx_, as plain forwards with C linkage; argument
 * checks happen in the dcx functions.
 */
#include "DcxCore.h"

#include "DcxCalls.h"

extern "C" {

void Dcx_av_register_all(void) {
    dcx::registerAll();
}

DcxCodec* Dcx_avcodec_find_decoder(int32_t codecId) {
    return dcx::findDecoder(codecId);
}

DcxCodecContext* Dcx_avcodec_alloc_context(void) {
    return dcx::allocContext();
}

DcxFrame* Dcx_avcodec_alloc_frame(void) {
    return dcx::allocFrame();
}

// Threading::single fixes the decoder at one thread, whatever threadCount in the context says.
int32_t Dcx_avcodec_open(DcxCodecContext* context, DcxCodec* codec) {
    return dcx::open(context, codec, dcx::Threading::single);
}

int32_t Dcx_avcodec_decode_video(DcxCodecContext* context, DcxFrame* picture, int32_t* gotPicture,
                                 const uint8_t* data, int32_t size) {
    return dcx::decodeVideo(context, picture, gotPicture, data, size);
}

int32_t Dcx_avcodec_close(DcxCodecContext* context) {
    return dcx::close(context);
}

void Dcx_av_free(void* object) {
    dcx::freeObject(object);
}
}
