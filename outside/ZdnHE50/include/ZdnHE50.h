/* ZdnHE50: the H.264 encoder library the codec hub loads ("ZdnHE50.so" beside it), with the calls of the
 * x264 programming interface the hub resolves by name. The records are this library's own: the hub fills
 * the fields by name. Pictures go in one at a time and come out at once (no frame delay), each as a list of
 * NAL units that x264_nal_encode writes out with Annex B start codes. */
#ifndef ZDNHE50_H
#define ZDNHE50_H

#include "ZdnHE50Records.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ZdnH264Encoder ZdnH264Encoder;

void x264_param_default(ZdnH264Param* param);
/* A new encoder, or null when the settings are refused. */
ZdnH264Encoder* x264_encoder_open(ZdnH264Param* param);
/* Takes new rate and quantizer settings into a running encoder: 0, or negative when refused. */
int x264_encoder_reconfig(ZdnH264Encoder* encoder, ZdnH264Param* param);
/* The stream headers (SPS, PPS) as NAL units: their total size, or negative. */
int x264_encoder_headers(ZdnH264Encoder* encoder, ZdnH264Nal** nals, int* nalCount);
/* Encodes one picture: the total size of its NAL units (0 for none), or negative on failure. */
int x264_encoder_encode(ZdnH264Encoder* encoder, ZdnH264Nal** nals, int* nalCount, ZdnH264Picture* input,
                        ZdnH264Picture* output);
/* Writes one NAL unit into `destination`, which has room for `*room` bytes, with an Annex B start code when
 * `annexB` is nonzero: the number of bytes written (also left in `*room`), or -1 with nothing written when
 * the unit does not fit. */
int x264_nal_encode(uint8_t* destination, int* room, int annexB, const ZdnH264Nal* nal);
void x264_encoder_close(ZdnH264Encoder* encoder);

/* For tests: the settings last given to x264_encoder_open or x264_encoder_reconfig and the picture last
 * given to x264_encoder_encode; either pointer may be null. */
void ZdnHE50_lastRecords(ZdnH264Param* param, ZdnH264Picture* picture);

#ifdef __cplusplus
}
#endif

#endif
