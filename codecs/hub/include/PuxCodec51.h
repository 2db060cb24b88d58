/* PuxCodec51: every video codec of the suite behind one set of plain C exports.
 * A caller initialises the hub once, opens a codec handle by name or FourCC in encoder (1) or decoder (2)
 * mode, drives it through the exports and releases it; PUX_CodecClose ends everything.
 *
 * The privacy mask of the extended header and the stream keys of keyed packets are kept for compatibility
 * with what cameras send. Neither is a security boundary: the unlock bytes lift a mask, and the keystream
 * is a linear shift register whose key words anyone holding a packet can recover. A keyed packet is
 * descrambled in place in the caller's input buffer. */
#ifndef PUXCODEC51_H
#define PUXCODEC51_H

#include <stdint.h>

#define PUX_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

enum {
    PUX_OK = 0,
    PUX_FAILURE = 1,
    PUX_NO_MEMORY = 2,
    PUX_UNSUPPORTED = 3,
    PUX_BAD_HANDLE = 6,
    PUX_BAD_ARGUMENT = 7,
    PUX_BAD_PRESET = 9,
    PUX_LIBRARY_MISSING = 21,
    PUX_BAD_EXTENDED_HEADER = 22,
    PUX_KEY_MATCH = 23,
    PUX_KEY_MISSING = 24,
    PUX_KEY_MISMATCH = 25,
    PUX_STREAM_END = 26
};

/* Mode bits: the caller gives PUX_MODE_ENCODER or PUX_MODE_DECODER; the hub adds the others from the name
 * or FourCC it was given. */
enum {
    PUX_MODE_ENCODER = 0x01,
    PUX_MODE_DECODER = 0x02,
    PUX_MODE_KEYED = 0x04,
    PUX_MODE_EXTENDED_HEADER = 0x10,
    PUX_MODE_BOTTOM_UP = 0x20
};

/* Bit of PUX_DecodeFrame's request word: decode a JPEG at one eighth of its size. */
#define PUX_REQUEST_EIGHTH_SIZE 0x08u

/* Caller-owned parameter record; `size` must be sizeof(PuxCodecParam). */
typedef struct PuxCodecParam {
    uint32_t size;
    const char* name;            /* written by PUX_GetParam */
    uint32_t pixelFormat;        /* FourCC */
    int32_t width;
    int32_t height;
    uint16_t bitsPerPixel;       /* written by PUX_GetParam */
    uint8_t reserved0[2];
    int32_t quality;
    int32_t keyFrameInterval;
    int32_t encoderPreset;
    int32_t reservedEncoderWord;
    uint32_t key0;
    uint32_t key1;
    const void* sideData;        /* nonzero switches side data on; for XviD the 396-byte configuration block */
    uint8_t checkValue;          /* written by PUX_GetParam: the last packet's check value */
    uint8_t unlockA;
    uint8_t unlockB;
    uint8_t reserved1;
    uint8_t threadCount;         /* H264 only */
    uint8_t reserved2[3];
} PuxCodecParam;

typedef struct PuxCodecHandle PuxCodecHandle;
typedef uint8_t (*PuxEnumCallback)(const char* name, void* callerValue);

PUX_API int PUX_CodecInit(void);
PUX_API int PUX_CodecClose(void);
PUX_API int PUX_EnumCodec(PuxEnumCallback callback, void* callerValue);
PUX_API PuxCodecHandle* PUX_AcquireCodec(const char* name, uint32_t mode);
PUX_API PuxCodecHandle* PUX_AcquireCodec4CC(uint32_t fourCC, uint32_t mode);
PUX_API int PUX_ReleaseCodec(PuxCodecHandle* handle);
PUX_API int PUX_DecodeStart(PuxCodecHandle* handle);
PUX_API int PUX_DecodeFrame(PuxCodecHandle* handle, uint8_t* output, uint8_t* input, int32_t* inputLength,
                            uint32_t* request);
PUX_API int PUX_DecodeEnd(PuxCodecHandle* handle);
PUX_API int PUX_EncodeStart(PuxCodecHandle* handle);
PUX_API int PUX_EncodeFrame(PuxCodecHandle* handle, const uint8_t* input, uint8_t* output, int32_t* outputSize,
                            int32_t* keyFrame);
PUX_API int PUX_EncodeFrameEx(PuxCodecHandle* handle, const uint8_t* input, uint8_t* output, int32_t reserved,
                              int32_t* outputSize, int32_t* keyFrame);
PUX_API int PUX_EncodeEnd(PuxCodecHandle* handle);
PUX_API int PUX_GetParam(PuxCodecHandle* handle, PuxCodecParam* param);
PUX_API int PUX_SetParam(PuxCodecHandle* handle, const PuxCodecParam* param);
PUX_API uint32_t PUX_GetFourCC(PuxCodecHandle* handle);
PUX_API int PUX_GetPixelFormats(PuxCodecHandle* handle, uint32_t* fourCCs, uint16_t capacity);
PUX_API int PUX_SetDownscaleStatus(PuxCodecHandle* handle, int32_t status);
/* Derives two key words from a pass text: writes one through `writtenKey` and returns the other; 0 and
 * nothing written for an empty text. */
PUX_API uint32_t PUX_GenCrypKey(const char* passText, uint32_t* writtenKey);

#ifdef __cplusplus
}
#endif

#endif
