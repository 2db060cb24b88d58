#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "FrameHeaderWriter.h"
#include "MediaTrack.h"
#include "ServerTime.h"

namespace emulator {

// The cameras' live sound: a steady tone in each camera's own pitch, 8000 samples a second, mono, in frames
// of 40 ms; G.711 mu-law (codec number 1) or 16-bit little-endian PCM (codec number 6).
class AudioTrack final : public MediaTrack {
public:
    static constexpr int kCodecMuLaw = 1;
    static constexpr int kCodecPcm16 = 6;
    static constexpr int kSampleRate = 8000;
    static constexpr int kFramesPerSecond = 25;
    static constexpr int kSamplesPerFrame = kSampleRate / kFramesPerSecond;

    AudioTrack(int codec, bool wideHeaders, std::string serverOs)
        : codec_(codec), headers_(wideHeaders), serverOs_(std::move(serverOs)) {}

    const char* partType() const override { return "Audio"; }
    int framesPerSegment() const override { return kFramesPerSecond; }
    MediaPart frame(int camera, long long frameNumber) const override;
    // The frame's header and samples, stamped with `time` (a recording's frame keeps its own time).
    std::string frameAt(int camera, long long frameNumber, ServerTime::Words time) const;
    // The bytes of every frame.
    std::size_t frameSize() const {
        return headers_.frameSize(std::size_t{kSamplesPerFrame} * bytesPerSample());
    }

    // The tone's pitch of a camera, in hertz.
    static int toneOf(int camera) { return 300 + 100 * camera; }
    static uint8_t muLaw(int16_t sample);

private:
    std::vector<uint8_t> samples(int camera, long long frameNumber) const;
    int bytesPerSample() const { return codec_ == kCodecPcm16 ? 2 : 1; }

    const int codec_;
    const FrameHeaderWriter headers_;
    const std::string serverOs_;
};

} // namespace emulator
