// The library's exports: argument checks, and no exception across the boundary.
#include "PuxAudioCodec.h"

#include <atomic>
#include <new>

#include "PuxAudioDecoder.h"

namespace {

// Number of starts not yet matched by a close; only acquiring a handle depends on it.
std::atomic<int> startCount{0};

} // namespace

extern "C" {

int PUX_AudioCodecInit(int32_t) {
    ++startCount;
    return PUX_AUDIO_OK;
}

int PUX_AudioCodecClose(int32_t) {
    int count = startCount.load();
    // A failed exchange reloads count, so the count cannot go below zero: of two threads closing
    // at 1, one stores 0 and the other sees 0 and stops.
    while (count > 0 && !startCount.compare_exchange_weak(count, count - 1)) {
    }
    return PUX_AUDIO_OK;
}

PuxAudioHandle PUX_AudioCodecAcquire(void) {
    if (startCount.load() <= 0)
        return nullptr;
    return new (std::nothrow) PuxAudioDecoder;
}

int PUX_AudioCodecRelease(PuxAudioHandle handle) {
    if (handle == nullptr)
        return PUX_AUDIO_E_INVALID_ARGUMENT;
    delete handle;
    return PUX_AUDIO_OK;
}

int PUX_AudioCodecGetParam(PuxAudioHandle handle, PuxAudioParam* param) {
    if (handle == nullptr || param == nullptr)
        return PUX_AUDIO_E_INVALID_ARGUMENT;
    handle->currentParam(*param);
    return PUX_AUDIO_OK;
}

int PUX_AudioDecodeFrame(PuxAudioHandle handle, const uint8_t* input, PuxAudioOutput* output,
                         int32_t inputLength, int32_t* decodedLength, PuxAudioParam* param,
                         PuxAudioInfo* info, int32_t) {
    // Empty input is valid, even with a null pointer. The size limit also keeps the output length
    // within int32_t: 1 MiB of 4-bit codes becomes about 4 MiB of PCM.
    if (handle == nullptr || output == nullptr || decodedLength == nullptr || param == nullptr ||
        info == nullptr || inputLength < 0 || uint32_t(inputLength) > PUX_AUDIO_MAX_FRAME_SIZE ||
        (input == nullptr && inputLength > 0))
        return PUX_AUDIO_E_INVALID_ARGUMENT;
    try {
        int result = handle->decode(param->codec, input, inputLength);
        if (result != PUX_AUDIO_OK)
            return result;
    } catch (const std::bad_alloc&) {
        return PUX_AUDIO_E_NO_MEMORY;
    }
    // Reached only after success, so the caller's records stay untouched on failure. The pointers
    // lead into the handle, and the next decode reuses that memory.
    output->samples = handle->samples().data();
    *decodedLength = static_cast<int32_t>(handle->samples().size());
    info->descriptor = &handle->descriptor();
    return PUX_AUDIO_OK;
}

} // extern "C"
