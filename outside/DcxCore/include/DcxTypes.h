/* Records and constants of the decoder cores (DcxCore.so and mt_DcxCore.so).
 * The context and picture records are this core's own layout: callers reach every field by name. */
#ifndef DCXTYPES_H
#define DCXTYPES_H

#include <stdint.h>

#define DCX_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

typedef struct DcxCodec DcxCodec;
typedef struct DcxPrivate DcxPrivate;

/* Codec identifiers. */
enum { DCX_CODEC_MPEG4 = 13, DCX_CODEC_H264 = 28 };

/* Bits of DcxCodecContext.flags. EMU_EDGE is accepted for compatibility and has no effect. */
enum { DCX_FLAG_EMU_EDGE = 0x4000, DCX_FLAG_LOW_DELAY = 0x80000 };

/* Bit of DcxCodecContext.streamFlags: the packets are scrambled. This core has no descrambler; the bit is kept. */
enum { DCX_STREAM_SCRAMBLED = 0x100000 };

/* DcxCodecContext.discardLevel: how much of the in-loop deblocking the core may skip (48 = all of it, a
 * cheaper picture of lower quality). */
enum { DCX_DISCARD_NONE = 0, DCX_DISCARD_ALL = 48 };

/* DcxCodecContext.keyMode. */
enum { DCX_KEY_MODE_NONE = 0, DCX_KEY_MODE_KEYED = 3 };

/* Results of Dcx_avcodec_decode_video. The got-picture value is 1 for a picture and 0 for none; this core never
 * reports DCX_GOT_INCOMPLETE or DCX_GOT_FAULT, which other cores use. */
enum { DCX_ERROR = -1 };
enum { DCX_GOT_INCOMPLETE = -2, DCX_GOT_FAULT = -99 };

#define DCX_SIDE_DATA_SIZE 32

typedef struct DcxCodecContext {
    DcxPrivate* priv; /* the core's own state; first, so that Dcx_av_free tells a context from a picture */
    uint32_t flags;
    int32_t width; /* of the last picture */
    int32_t height;
    int32_t codedWidth;
    int32_t codedHeight;
    uint32_t streamFlags;
    int32_t threadCount; /* the multi-threaded core's decoding threads; 0 = one per processor */
    int32_t discardLevel;
    int32_t keyMode;
    uint32_t key1;
    uint32_t key0;      /* the caller's stream key */
    uint32_t streamKey; /* key found in the stream; 0 = not keyed (this core finds none) */
    uint8_t* sideData;  /* caller's DCX_SIDE_DATA_SIZE-byte block; this core leaves it as it is */
    const void* sideDataParam;
    int32_t sideDataEnabled;
    int32_t downscale; /* this core does not downscale; the word is kept */
} DcxCodecContext;

/* A decoded 4:2:0 picture: Y, U and V planes and their strides in bytes. Valid until the next decode with the
 * same record, or until it is freed. */
typedef struct DcxFrame {
    DcxPrivate* priv;
    const uint8_t* data[3];
    int32_t linesize[3];
    int32_t keyFrame;
} DcxFrame;

#ifdef __cplusplus
}
#endif

#endif
