#pragma once

#include <cstdint>

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace pux {

// One codec number of the library's table.
struct AudioCodecRow {
    uint32_t number;
    // AV_CODEC_ID_NONE: the frame is 16-bit PCM already and passes through.
    AVCodecID decoder;
    uint16_t codedBits;

    bool passesThrough() const { return decoder == AV_CODEC_ID_NONE; }

    static constexpr uint16_t kSampleRate = 8000;
    static constexpr uint8_t kChannels = 1;
    static constexpr uint16_t kDecodedBits = 16;

    // The row of a codec number, or null.
    static const AudioCodecRow* find(uint32_t number);
};

} // namespace pux
