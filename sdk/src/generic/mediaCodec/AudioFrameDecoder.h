#pragma once

#include <cstdint>
#include <vector>

#include "PuxAudioCodec.h"
#include "QuorSDK.h"

namespace Quor {

// Decodes the audio frames of one stream to PCM through the audio decoder library. Each decoder copies
// the payload into a staging buffer of its own, so streams never share one.
class AudioFrameDecoder {
public:
    enum Mode { kCopy = 0, kReference = 1 };
    static constexpr uint32_t kChannelCount = 64;
    static constexpr uint32_t kMaxPayload = 1u << 20;

    AudioFrameDecoder();
    AudioFrameDecoder(const AudioFrameDecoder&) = delete;
    AudioFrameDecoder& operator=(const AudioFrameDecoder&) = delete;
    ~AudioFrameDecoder();

    // 0 with output holding input's header, the decoded size and format and the samples; otherwise the
    // library's result, or 1004 for a frame out of bounds, and output unchanged. kCopy copies the samples
    // into output's own buffer (malloc'ed; it grows, the caller frees it); kReference points output at the
    // library's samples, valid until this decoder's next decode.
    int decodeAudioFrame(KyvFrameData& output, const KyvFrameData& input, int mode);

private:
    bool isDecodable(const KyvFrameData& input, int mode) const;
    int copySamples(KyvFrameData& output, const uint8_t* samples, uint32_t size);

    PuxAudioOutput output_{};
    PuxAudioHandle handle_ = nullptr;
    PuxAudioInfo info_{};
    PuxAudioParam param_{};
    std::vector<uint8_t> staging_;
};

} // namespace Quor
