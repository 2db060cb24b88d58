/* The multi-threaded decoder core: the one-call video decoding interface with the prefix mt_Dcx_. */
#ifndef MT_DCXCORE_H
#define MT_DCXCORE_H

#include "DcxTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Nothing to register with this core; kept for callers that do it first. */
DCX_API void mt_Dcx_av_register_all(void);
/* The decoder for a DCX_CODEC_ identifier, or NULL. */
DCX_API DcxCodec* mt_Dcx_avcodec_find_decoder(int32_t codecId);
/* A zeroed context, or NULL. */
DCX_API DcxCodecContext* mt_Dcx_avcodec_alloc_context(void);
/* An empty picture record, or NULL. */
DCX_API DcxFrame* mt_Dcx_avcodec_alloc_frame(void);
/* Opens the decoder with the context's settings; 0 or a negative error. */
DCX_API int32_t mt_Dcx_avcodec_open(DcxCodecContext* context, DcxCodec* codec);
/* Decodes one packet. Returns the bytes consumed or a negative error; *gotPicture is 1 when the picture record
 * holds a picture. A size of 0 hands out the pictures still held back, one per call; after the last one the
 * decoder starts afresh. */
DCX_API int32_t mt_Dcx_avcodec_decode_video(DcxCodecContext* context, DcxFrame* picture, int32_t* gotPicture,
                                            const uint8_t* data, int32_t size);
/* Closes the decoder; the context can be freed afterwards. 0, or a negative error for a null context. */
DCX_API int32_t mt_Dcx_avcodec_close(DcxCodecContext* context);
/* Frees a context (closing it when still open) or a picture record; NULL is ignored. */
DCX_API void mt_Dcx_av_free(void* object);

#ifdef __cplusplus
}
#endif

#endif
