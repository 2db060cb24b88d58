/*
 * Checks a frame, copies its payload into the staging buffer, has the library decode it, and
 * builds the output header from the input's with the decoded size and format put in.
 */
#include "AudioFrameDecoder.h"

#include <cstdlib>
#include <cstring>

#include "FrameHeaderLayout.h"

namespace Quor {

AudioFrameDecoder::AudioFrameDecoder() : handle_(PUX_AudioCodecAcquire()) {}

AudioFrameDecoder::~AudioFrameDecoder() {
    if (handle_)
        PUX_AudioCodecRelease(handle_);
}

// A payload of exactly 1,048,576 bytes passes, and so does an empty one with a null pointer, which
// is why the copy into staging tests the size first.
bool AudioFrameDecoder::isDecodable(const KyvFrameData& input, int mode) const {
    return (mode == kCopy || mode == kReference) && input.channel < kChannelCount &&
           input.dataSize <= kMaxPayload && (input.data != nullptr || input.dataSize == 0);
}

int AudioFrameDecoder::decodeAudioFrame(KyvFrameData& output, const KyvFrameData& input, int mode) {
    if (!isDecodable(input, mode))
        return KYVCODE_E_INVALID_PARAMETER;
    PUX_AudioCodecGetParam(handle_, &param_);
    param_.codec = input.fourCC;
    // For audio the header's width and height carry the sample rate and the bits per sample.
    param_.sampleRate = input.width;
    param_.bitsPerSample = input.height;
    param_.channels = input.audioChannels;

    if (staging_.size() < input.dataSize)
        staging_.resize(input.dataSize);
    if (input.dataSize > 0)
        std::memcpy(staging_.data(), input.data, input.dataSize);

    int32_t decodedLength = 0;
    int result =
        PUX_AudioDecodeFrame(handle_, staging_.data(), &output_, static_cast<int32_t>(input.dataSize),
                             &decodedLength, &param_, &info_, 0);
    if (result != 0)
        return result;
    if (decodedLength < 0 || info_.descriptor == nullptr)
        return PUX_AUDIO_E_DECODE_FAILED;
    uint32_t size = static_cast<uint32_t>(decodedLength);

    if (mode == kCopy) {
        result = copySamples(output, output_.samples, size);
        if (result != 0)
            return result;
    } else {
        output.data = const_cast<uint8_t*>(output_.samples);
    }

    // The header assignment overwrites output.data with the input's payload pointer, so the
    // samples' address is kept aside.
    void* samples = output.data;
    output = input;
    output.dataSize = size;
    output.totalLength = size + FrameHeaderLayout::kRecordHeaderSize;
    output.width = info_.descriptor->sampleRate;
    output.height = info_.descriptor->bitsPerSample;
    output.audioChannels = info_.descriptor->channels;
    output.data = samples;
    return 0;
}

// The output's size field tells how large its buffer is; a larger frame replaces the buffer.
int AudioFrameDecoder::copySamples(KyvFrameData& output, const uint8_t* samples, uint32_t size) {
    // After frames of 640 and 320 bytes the field says 320, so another 640 frees the buffer and
    // allocates anew.
    if (size > output.dataSize) {
        std::free(output.data);
        output.data = nullptr;
        output.dataSize = 0;
    }
    if (output.data == nullptr) {
        // An empty frame still gets one byte, so a null result means only that memory ran out.
        output.data = std::calloc(size > 0 ? size : 1, 1);
        if (output.data == nullptr)
            return KYVCODE_E_OUT_OF_MEMORY;
        output.dataSize = size;
    }
    if (size > 0)
        std::memcpy(output.data, samples, size);
    return 0;
}

} // namespace Quor
