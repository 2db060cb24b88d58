/*
 * Maps the library's codec numbers to libavcodec decoders and coded sample sizes.
 */
#include "AudioCodecTable.h"

#include "PuxAudioCodec.h"

namespace pux {

namespace {

constexpr AudioCodecRow kRows[] = {
    {PUX_AUDIO_CODEC_G711_ULAW, AV_CODEC_ID_PCM_MULAW, 8},
    {PUX_AUDIO_CODEC_G711_ALAW, AV_CODEC_ID_PCM_ALAW, 8},
    {PUX_AUDIO_CODEC_G726_32K, AV_CODEC_ID_ADPCM_G726, 4},
    {PUX_AUDIO_CODEC_IMA_ADPCM, AV_CODEC_ID_ADPCM_IMA_WAV, 4},
    {PUX_AUDIO_CODEC_PCM16, AV_CODEC_ID_NONE, 16},
    {PUX_AUDIO_CODEC_PCM16_ALT, AV_CODEC_ID_NONE, 16},
};

} // namespace

// The rows are static, so the pointer stays valid and PuxAudioDecoder can compare rows by address.
const AudioCodecRow* AudioCodecRow::find(uint32_t number) {
    for (const AudioCodecRow& row : kRows)
        if (row.number == number)
            return &row;
    return nullptr;
}

} // namespace pux
