/* Audio decoder library: turns the compressed audio frames of recorders into 16-bit PCM.
 *
 * Codec numbers (the audio codec field of a frame header); every codec is 8000 Hz mono:
 *
 *   number  codec                                        decoded by
 *   1       G.711 mu-law, one byte per sample            libavcodec pcm_mulaw
 *   2       G.711 A-law, one byte per sample             libavcodec pcm_alaw
 *   3       G.726 at 32 kbit/s, 4-bit codes packed       libavcodec g726
 *           most significant first
 *   4       IMA ADPCM, one WAV/DVI block per frame       libavcodec adpcm_ima_wav
 *           (4-byte header, then 4-bit codes)
 *   6       16-bit PCM, little-endian                    passed through unchanged
 *   32774   16-bit PCM, little-endian                    passed through unchanged
 *
 * Output is always 16-bit little-endian PCM, 8000 Hz, mono. */
#ifndef PUXAUDIOCODEC_H
#define PUXAUDIOCODEC_H

#include <stdint.h>

#define PUX_AUDIO_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

enum {
    PUX_AUDIO_CODEC_G711_ULAW = 1,
    PUX_AUDIO_CODEC_G711_ALAW = 2,
    PUX_AUDIO_CODEC_G726_32K = 3,
    PUX_AUDIO_CODEC_IMA_ADPCM = 4,
    PUX_AUDIO_CODEC_PCM16 = 6,
    PUX_AUDIO_CODEC_PCM16_ALT = 32774
};

/* Results; 0 is success. */
enum {
    PUX_AUDIO_OK = 0,
    PUX_AUDIO_E_INVALID_ARGUMENT = 1,
    PUX_AUDIO_E_NOT_INITIALISED = 2,
    PUX_AUDIO_E_UNKNOWN_CODEC = 3,
    PUX_AUDIO_E_DECODE_FAILED = 4,
    PUX_AUDIO_E_NO_MEMORY = 5
};

/* The largest compressed frame a decode accepts, in bytes. */
#define PUX_AUDIO_MAX_FRAME_SIZE (1u << 20)

typedef struct PuxAudioDecoder* PuxAudioHandle;

/* What to decode: the codec number and the frame's format fields (sample rate in Hz, bits per coded sample,
 * channel count). The codec number selects the decoder; the format of each codec is fixed by the table. */
typedef struct PuxAudioParam {
    uint32_t codec;
    uint32_t sampleRate;
    uint16_t bitsPerSample;
    uint16_t channels;
    uint8_t reserved[16];
} PuxAudioParam;

/* The format of the decoded samples. */
typedef struct PuxAudioDescriptor {
    uint32_t codec;
    uint16_t sampleRate;
    uint16_t reserved6;
    uint16_t bitsPerSample;
    uint8_t channels;
    uint8_t reserved11;
} PuxAudioDescriptor;

/* Written by a decode: the descriptor of its samples, owned by the handle. */
typedef struct PuxAudioInfo {
    const PuxAudioDescriptor* descriptor;
    uint8_t reserved[20];
} PuxAudioInfo;

/* Written by a decode: the decoded samples, owned by the handle and valid until its next decode or release.
 */
typedef struct PuxAudioOutput {
    const uint8_t* samples;
} PuxAudioOutput;

/* Start and end the library's use by a program (reserved: 0). Handles need a started library. */
PUX_AUDIO_API int PUX_AudioCodecInit(int32_t reserved);
PUX_AUDIO_API int PUX_AudioCodecClose(int32_t reserved);

/* One decoder per audio stream; null when the library is not started or memory is short. */
PUX_AUDIO_API PuxAudioHandle PUX_AudioCodecAcquire(void);
PUX_AUDIO_API int PUX_AudioCodecRelease(PuxAudioHandle handle);

/* The decoder's current parameters: the codec it last decoded (0 before) with that codec's format. */
PUX_AUDIO_API int PUX_AudioCodecGetParam(PuxAudioHandle handle, PuxAudioParam* param);

/* Decodes one frame of param->codec. On success writes output->samples, *decodedLength (bytes) and
 * info->descriptor; on failure writes nothing. reserved: 0. */
PUX_AUDIO_API int PUX_AudioDecodeFrame(PuxAudioHandle handle, const uint8_t* input, PuxAudioOutput* output,
                                       int32_t inputLength, int32_t* decodedLength, PuxAudioParam* param,
                                       PuxAudioInfo* info, int32_t reserved);

#ifdef __cplusplus
}

static_assert(sizeof(PuxAudioParam) == 28, "parameter record keeps its 28 bytes");
static_assert(__builtin_offsetof(PuxAudioDescriptor, sampleRate) == 4 &&
                  __builtin_offsetof(PuxAudioDescriptor, bitsPerSample) == 8 &&
                  __builtin_offsetof(PuxAudioDescriptor, channels) == 10,
              "descriptor fields where the SDK reads them");
#endif

#endif
