/* The common interface of the video decoder plug-ins (JDec20, MDec10, HDec10, XDec10).
 * Each plug-in exports InitDecoder, DecodeFrame and FreeDecoder (MDec10 and HDec10 also SetDownscaleStatus)
 * as plain C functions; callers resolve them by name. Output is packed YUY2 owned by the decoder instance.
 * JDec20 also exports DecodeFrameInto, which writes the picture into the caller's buffer instead; callers
 * use it when a plug-in has it and fall back to DecodeFrame otherwise. */
#ifndef DECODERPLUGIN_H
#define DECODERPLUGIN_H

#include <stdint.h>

#define DECODER_PLUGIN_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* Filled by the caller for InitDecoder. The side-data parameter holds an address, so it is a real pointer
 * and the record is laid out with natural alignment. */
typedef struct DecoderInitInfo {
    uint32_t key0;
    uint32_t key1;
    uint8_t sideInfoEnabled;
    uint8_t reserved0[3];
    void* sideInfoParam;
    int32_t status;
    uint8_t reserved1[16];
    uint8_t threadCount;
    uint8_t reserved2[3];
} DecoderInitInfo;

/* Owned by the caller and kept across the DecodeFrame calls of one instance. With DECODE_MASK_GRID the
 * mask position holds the address of the caller's grid bitmap instead; the pointer sits at offset 32 so
 * every other field keeps its offset and the record stays 40 bytes. */
typedef struct DecoderFrameInfo {
    int32_t width;
    int32_t height;
    uint8_t fullDecode;
    uint8_t reserved0[3];
    uint32_t outputFormat;
    int32_t sideInfo;
    int32_t status;
    uint8_t reserved1[2];
    uint8_t flags;
    uint8_t reserved2;
    uint16_t maskWidth;
    uint16_t maskHeight;
    union {
        struct {
            uint16_t maskX;
            uint16_t maskY;
        } rect;
        const uint8_t* gridBitmap;
    } mask;
} DecoderFrameInfo;

enum {
    DECODE_EIGHTH_SIZE = 0x01,
    DECODE_MASK_RECT = 0x02,
    DECODE_MASK_GRID = 0x04,
    DECODE_FIELD_WEAVE = 0x08,
    DECODE_BOTTOM_UP = 0x10,
    DECODE_SCRAMBLED = 0x20
};

enum {
    DECODER_STATUS_OK = 0,
    DECODER_STATUS_FAILURE = 1,
    DECODER_STATUS_NO_MEMORY = 2,
    DECODER_STATUS_CODEC_MISSING = 3,
    DECODER_STATUS_NULL_HANDLE = 6,
    DECODER_STATUS_DOWNSCALE_OFF = 7,
    DECODER_STATUS_KEY_MATCH = 23,
    DECODER_STATUS_KEY_MISSING = 24,
    DECODER_STATUS_KEY_MISMATCH = 25,
    DECODER_STATUS_INCOMPLETE = 27,
    DECODER_STATUS_NO_PICTURE = 31,
    DECODER_STATUS_CORE_99 = 33,
    DECODER_STATUS_BUFFER_TOO_SMALL = 34
};

/* Black as a little-endian YUY2 pixel pair: Y 0, U 128, Y 0, V 128. */
#define DECODER_BLACK_PAIR 0x80008000u

typedef void* (*InitDecoderFunction)(DecoderInitInfo* info);
typedef uint8_t* (*DecodeFrameFunction)(void* decoder, const uint8_t* data, int32_t* length, DecoderFrameInfo* info);
typedef int (*FreeDecoderFunction)(void* decoder);
typedef int (*SetDownscaleStatusFunction)(void* decoder, int32_t status);
/* Decodes like DecodeFrame, but into `output`: rows `stride` bytes apart (0: width * 2), `capacity` bytes in
 * all. Returns DECODER_STATUS_OK when a picture was written (info.status then says, as with DecodeFrame,
 * whether it is whole; rows a damaged picture does not reach are black), DECODER_STATUS_NO_PICTURE when none
 * came out, or DECODER_STATUS_BUFFER_TOO_SMALL, with nothing written and the picture's size in info, when the
 * buffer cannot hold it. */
typedef int (*DecodeFrameIntoFunction)(void* decoder, const uint8_t* data, int32_t* length, DecoderFrameInfo* info,
                                       uint8_t* output, uint32_t capacity, int32_t stride);

#ifdef __cplusplus
}

static_assert(sizeof(DecoderFrameInfo) == 40, "frame record keeps its 40 bytes");
static_assert(__builtin_offsetof(DecoderFrameInfo, flags) == 26, "flags at byte 26");
static_assert(__builtin_offsetof(DecoderFrameInfo, mask) == 32, "mask position at byte 32");
#endif

#endif
