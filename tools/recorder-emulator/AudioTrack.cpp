/*
 * Makes the audio frames of a camera as a steady sine tone, coded as 16-bit PCM or else as mu-law
 * bytes. A frame's samples are computed from the camera and the frame number alone, then wrapped
 * in a header with the server's time. No position is kept between calls, so frames can be made in
 * any order and still join without a break.
 */
#include "AudioTrack.h"

#include <cmath>

namespace emulator {

namespace {

constexpr double kAmplitude = 8000.0;
constexpr int kMuLawBias = 0x84;
constexpr int kMuLawClip = 32635;

} // namespace

// ITU-T G.711: sign, a three-bit segment and four mantissa bits of the biased magnitude, all inverted.
uint8_t AudioTrack::muLaw(int16_t sample) {
    // Widened to int, so that -32768 can be negated.
    int value = sample;
    const int sign = value < 0 ? 0x80 : 0;
    if (value < 0)
        value = -value;
    if (value > kMuLawClip)
        value = kMuLawClip;
    value += kMuLawBias;
    int segment = 7;
    // Finds the highest set bit, from bit 14 for segment 7 down to bit 7 for segment 0. The bias
    // of 132 makes sure one is set, and the clip keeps the sum within 32767. Sample 1000 becomes
    // 1132, whose top bit is 10: segment 3, mantissa 1, and 0x31 inverted gives 0xCE.
    for (int mask = 0x4000; (value & mask) == 0 && segment > 0; mask >>= 1)
        --segment;
    const int mantissa = (value >> (segment + 3)) & 0x0F;
    return static_cast<uint8_t>(~(sign | segment << 4 | mantissa));
}

std::vector<uint8_t> AudioTrack::samples(int camera, long long frameNumber) const {
    const double step = 2.0 * M_PI * toneOf(camera) / kSampleRate;
    // Counted from the start of the track, so the wave goes on where the frame before it ended.
    const long long first = frameNumber * kSamplesPerFrame;
    std::vector<uint8_t> data;
    data.reserve(static_cast<std::size_t>(kSamplesPerFrame) * static_cast<std::size_t>(bytesPerSample()));
    for (int i = 0; i < kSamplesPerFrame; ++i) {
        const auto sample =
            static_cast<int16_t>(std::lround(kAmplitude * std::sin(step * double(first + i))));
        if (codec_ == kCodecPcm16) {
            // The low byte goes first.
            data.push_back(static_cast<uint8_t>(sample & 0xFF));
            data.push_back(static_cast<uint8_t>((sample >> 8) & 0xFF));
        } else {
            data.push_back(muLaw(sample));
        }
    }
    return data;
}

MediaPart AudioTrack::frame(int camera, long long frameNumber) const {
    return {partType(), frameAt(camera, frameNumber, ServerTime::now(serverOs_))};
}

std::string AudioTrack::frameAt(int camera, long long frameNumber, ServerTime::Words time) const {
    FrameDescription description;
    description.channel = static_cast<uint16_t>(camera);
    description.frameType = 64;
    // For audio, the picture size fields carry the sample rate and the bits per sample.
    description.width = kSampleRate;
    description.height = codec_ == kCodecPcm16 ? 16 : 8;
    description.formatByte = 1;
    // Wraps after 255: frame 256 has sequence 0 again.
    description.sequence = static_cast<uint8_t>(frameNumber & 0xFF);
    description.time = time;
    description.fourCC = static_cast<uint32_t>(codec_);
    return headers_.frame(description, samples(camera, frameNumber));
}

} // namespace emulator
