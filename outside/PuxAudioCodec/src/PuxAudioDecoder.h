#pragma once

#include <cstdint>
#include <vector>

#include "AudioCodecTable.h"
#include "PuxAudioCodec.h"

struct AVCodecContext;
struct AVPacket;
struct AVFrame;

// The decoder behind one handle. It keeps the libavcodec decoder of the codec it last decoded, so that
// codecs with state (G.726) carry it from frame to frame, and it owns the decoded samples.
struct PuxAudioDecoder {
public:
    PuxAudioDecoder() = default;
    PuxAudioDecoder(const PuxAudioDecoder&) = delete;
    PuxAudioDecoder& operator=(const PuxAudioDecoder&) = delete;
    ~PuxAudioDecoder();

    int decode(uint32_t codecNumber, const uint8_t* input, int32_t length);
    void currentParam(PuxAudioParam& param) const;

    const std::vector<uint8_t>& samples() const { return samples_; }
    const PuxAudioDescriptor& descriptor() const { return descriptor_; }

private:
    int open(const pux::AudioCodecRow& row);
    void closeContext();
    int decodeWithContext(const uint8_t* input, int32_t length);
    int collectFrames();

    const pux::AudioCodecRow* row_ = nullptr;
    AVCodecContext* context_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    std::vector<uint8_t> paddedInput_;
    std::vector<uint8_t> samples_;
    PuxAudioDescriptor descriptor_{};
};
