#pragma once

namespace clipwriter {

// The PCM format of a clip's audio; all three 0 for a clip without audio.
struct AudioFormat {
    int bitsPerSample = 0;
    int samplesPerSecond = 0;
    int channels = 0;

    bool isNone() const { return bitsPerSample == 0 && samplesPerSecond == 0 && channels == 0; }
    // 8-bit unsigned or 16-bit signed samples, a rate and a channel count an AVI player takes.
    bool isValid() const;
    int bytesPerFrame() const { return bitsPerSample / 8 * channels; }
};

} // namespace clipwriter
