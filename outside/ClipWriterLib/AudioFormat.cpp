/*
 * Bounds a clip's PCM format; the all-zero format for no audio fails too, so callers ask isNone
 * first.
 */
#include "AudioFormat.h"

namespace clipwriter {

namespace {

constexpr int kMaxSamplesPerSecond = 192000;
constexpr int kMaxChannels = 8;

} // namespace

bool AudioFormat::isValid() const {
    return (bitsPerSample == 8 || bitsPerSample == 16) && samplesPerSecond > 0 &&
           samplesPerSecond <= kMaxSamplesPerSecond && channels > 0 && channels <= kMaxChannels;
}

} // namespace clipwriter
