// The hub's exports: each checks its handle and arguments and forwards to one operation of the codec.
#include "PuxCodec51.h"

#include "CodecLookup.h"
#include "CodecRegistry.h"
#include "PuxCodecHandle.h"
#include "StreamKeys.h"

#include <algorithm>

using Pux::CodecRegistry;

namespace {

// A lookup that found no codec ends here as a null handle, so acquire is never called with a null
// codec.
PuxCodecHandle* acquireResolved(Pux::PuxCodecBase* codec, uint32_t mode) {
    return codec != nullptr ? CodecRegistry::instance().acquire(codec, mode) : nullptr;
}

// Tests for equality, not for a bit: 3 (both directions) and 0x06 (decoder plus PUX_MODE_KEYED)
// are refused, so a caller cannot set the hub's own bits directly.
bool isCallerMode(uint32_t mode) {
    return mode == PUX_MODE_ENCODER || mode == PUX_MODE_DECODER;
}

// The size is compared before a codec touches the record, so a caller that left it unset or uses a
// record of another size gets PUX_BAD_ARGUMENT.
bool isValidParam(const PuxCodecParam* param) {
    return param != nullptr && param->size == sizeof(PuxCodecParam);
}

} // namespace

extern "C" {

PUX_API int PUX_CodecInit(void) {
    return CodecRegistry::instance().initialise();
}

PUX_API int PUX_CodecClose(void) {
    CodecRegistry::instance().close();
    return PUX_OK;
}

PUX_API int PUX_EnumCodec(PuxEnumCallback callback, void* callerValue) {
    return CodecRegistry::instance().enumerate(callback, callerValue);
}

PUX_API PuxCodecHandle* PUX_AcquireCodec(const char* name, uint32_t mode) {
    if (name == nullptr || !isCallerMode(mode)) {
        return nullptr;
    }
    const Pux::NamedTarget target = Pux::resolveCodecName(name);
    // The added bits are joined only after the caller's mode was checked: a decoder request, 0x02,
    // whose name adds PUX_MODE_KEYED, 0x04, is acquired with 0x06.
    return acquireResolved(CodecRegistry::instance().findByName(target.name), mode | target.addedMode);
}

PUX_API PuxCodecHandle* PUX_AcquireCodec4CC(uint32_t fourCC, uint32_t mode) {
    if (!isCallerMode(mode)) {
        return nullptr;
    }
    const Pux::FourCCTarget target = Pux::resolveCodecFourCC(fourCC);
    return acquireResolved(CodecRegistry::instance().findByFourCC(target.fourCC), mode | target.addedMode);
}

PUX_API int PUX_ReleaseCodec(PuxCodecHandle* handle) {
    return CodecRegistry::instance().release(handle);
}

PUX_API int PUX_DecodeStart(PuxCodecHandle* handle) {
    // Null is the one bad handle recognised in these exports; the caller must not pass one it has
    // already released.
    return handle ? handle->codec->decodeStart(*handle->instance) : PUX_BAD_HANDLE;
}

PUX_API int PUX_DecodeFrame(PuxCodecHandle* handle, uint8_t* output, uint8_t* input, int32_t* inputLength,
                            uint32_t* request) {
    if (handle == nullptr) {
        return PUX_BAD_HANDLE;
    }
    // The request word is optional and counts as 0 when absent. The codec gets its value, so
    // nothing is written back through the pointer.
    return handle->codec->decodeFrame(*handle->instance, output, input, inputLength, request ? *request : 0);
}

PUX_API int PUX_DecodeEnd(PuxCodecHandle* handle) {
    return handle ? handle->codec->decodeEnd(*handle->instance) : PUX_BAD_HANDLE;
}

PUX_API int PUX_EncodeStart(PuxCodecHandle* handle) {
    return handle ? handle->codec->encodeStart(*handle->instance) : PUX_BAD_HANDLE;
}

PUX_API int PUX_EncodeFrame(PuxCodecHandle* handle, const uint8_t* input, uint8_t* output, int32_t* outputSize,
                            int32_t* keyFrame) {
    if (handle == nullptr) {
        return PUX_BAD_HANDLE;
    }
    return handle->codec->encodeFrame(*handle->instance, input, output, outputSize, keyFrame);
}

PUX_API int PUX_EncodeFrameEx(PuxCodecHandle* handle, const uint8_t* input, uint8_t* output, int32_t reserved,
                              int32_t* outputSize, int32_t* keyFrame) {
    if (handle == nullptr) {
        return PUX_BAD_HANDLE;
    }
    return handle->codec->encodeFrameEx(*handle->instance, input, output, reserved, outputSize, keyFrame);
}

PUX_API int PUX_EncodeEnd(PuxCodecHandle* handle) {
    return handle ? handle->codec->encodeEnd(*handle->instance) : PUX_BAD_HANDLE;
}

PUX_API int PUX_GetParam(PuxCodecHandle* handle, PuxCodecParam* param) {
    if (handle == nullptr) {
        return PUX_BAD_HANDLE;
    }
    // The handle is checked before the record, so PUX_BAD_HANDLE wins when both are wrong.
    return isValidParam(param) ? handle->codec->getParam(*handle->instance, *param) : PUX_BAD_ARGUMENT;
}

PUX_API int PUX_SetParam(PuxCodecHandle* handle, const PuxCodecParam* param) {
    if (handle == nullptr) {
        return PUX_BAD_HANDLE;
    }
    return isValidParam(param) ? handle->codec->setParam(*handle->instance, *param) : PUX_BAD_ARGUMENT;
}

PUX_API uint32_t PUX_GetFourCC(PuxCodecHandle* handle) {
    // The unsigned result has no separate error channel: a null handle gives the value 6, which a
    // caller must rule out before using the result as a FourCC.
    return handle ? handle->codec->getFourCC() : uint32_t(PUX_BAD_HANDLE);
}

PUX_API int PUX_GetPixelFormats(PuxCodecHandle* handle, uint32_t* fourCCs, uint16_t capacity) {
    if (handle == nullptr) {
        return PUX_BAD_HANDLE;
    }
    const std::vector<uint32_t>& formats = handle->codec->getPixelFormats();
    // The result is the number copied, not the number available: six formats with a capacity of 4
    // give the first four and return 4. A null buffer gives 0, so it cannot be used to ask for the
    // needed size.
    const size_t count = fourCCs != nullptr ? std::min<size_t>(formats.size(), capacity) : 0;
    std::copy_n(formats.begin(), count, fourCCs);
    return int(count);
}

PUX_API int PUX_SetDownscaleStatus(PuxCodecHandle* handle, int32_t status) {
    if (handle == nullptr) {
        return PUX_BAD_HANDLE;
    }
    // Status 0 is refused here for every codec; other values go to the codec, whose default answer
    // is PUX_FAILURE.
    return status != 0 ? handle->codec->setDownscaleStatus(*handle->instance, status) : PUX_BAD_ARGUMENT;
}

PUX_API uint32_t PUX_GenCrypKey(const char* passText, uint32_t* writtenKey) {
    return Pux::generateKeyWords(passText, writtenKey);
}
}
