/*
 * Exports the JPEG library's C calls over a caller-owned properties record. ijlInit hangs a
 * JpegState on the record, ijlRead and ijlWrite need it and check the mode before passing both on,
 * and ijlFree deletes it. Failures come back as codes, which ijlErrorStr turns into text.
 */
#include "ijl15.h"

#include "JpegReader.h"
#include "JpegState.h"
#include "JpegWriter.h"

#include <new>

#define IJL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr IjlLibraryVersion libraryVersion{1, 5, 0, "ijl15", "1.5.0", "1.5.0 over libjpeg-turbo", __DATE__};

ijl15::JpegState* stateOf(const IjlProperties* properties) {
    return properties != nullptr ? static_cast<ijl15::JpegState*>(properties->state) : nullptr;
}

} // namespace

IJL_EXPORT int ijlInit(IjlProperties* properties) {
    if (properties == nullptr) {
        return IJL_ERROR_NULL_RECORD;
    }
    // The nothrow form gives null instead of an exception, so a failed allocation becomes an error
    // code like a failed TurboJPEG start.
    auto* state = new (std::nothrow) ijl15::JpegState;
    if (state == nullptr || !state->valid()) {
        // Also frees a state with just one working instance; the record is left unchanged.
        delete state;
        return IJL_ERROR_OUT_OF_MEMORY;
    }
    properties->state = state;
    return IJL_OK;
}

IJL_EXPORT int ijlFree(IjlProperties* properties) {
    if (properties == nullptr) {
        return IJL_ERROR_NULL_RECORD;
    }
    delete stateOf(properties);
    // Makes a second ijlFree harmless and a later read or write fail with
    // IJL_ERROR_NOT_INITIALISED.
    properties->state = nullptr;
    return IJL_OK;
}

IJL_EXPORT int ijlRead(IjlProperties* properties, int mode) {
    ijl15::JpegState* state = stateOf(properties);
    if (state == nullptr) {
        // stateOf gives null for a missing record and for a null state, so the two are told apart
        // here.
        return properties == nullptr ? IJL_ERROR_NULL_RECORD : IJL_ERROR_NOT_INITIALISED;
    }
    if (mode != IJL_READ_WHOLE_IMAGE_FROM_BUFFER) {
        return IJL_ERROR_BAD_MODE;
    }
    return ijl15::readWholeImage(*properties, *state);
}

IJL_EXPORT int ijlWrite(IjlProperties* properties, int mode) {
    ijl15::JpegState* state = stateOf(properties);
    if (state == nullptr) {
        return properties == nullptr ? IJL_ERROR_NULL_RECORD : IJL_ERROR_NOT_INITIALISED;
    }
    if (mode != IJL_WRITE_WHOLE_IMAGE_TO_BUFFER) {
        return IJL_ERROR_BAD_MODE;
    }
    return ijl15::writeWholeImage(*properties, *state);
}

// The record is static: the caller must not free it.
IJL_EXPORT const IjlLibraryVersion* ijlGetLibVersion(void) {
    return &libraryVersion;
}

// Returns string literals, valid for as long as the library is loaded; unlisted codes, positive
// ones included, give the default text.
IJL_EXPORT const char* ijlErrorStr(int code) {
    switch (code) {
    case IJL_OK:
        return "no error";
    case IJL_ERROR_NULL_RECORD:
        return "no properties record";
    case IJL_ERROR_NOT_INITIALISED:
        return "properties record not initialised";
    case IJL_ERROR_BAD_MODE:
        return "mode not supported";
    case IJL_ERROR_BAD_PICTURE:
        return "picture or buffer missing";
    case IJL_ERROR_UNSUPPORTED_FORMAT:
        return "picture format not supported";
    case IJL_ERROR_BAD_JPEG:
        return "JPEG data not readable";
    case IJL_ERROR_SIZE_MISMATCH:
        return "JPEG size differs from the picture size";
    case IJL_ERROR_BUFFER_TOO_SMALL:
        return "JPEG buffer too small";
    case IJL_ERROR_OUT_OF_MEMORY:
        return "out of memory";
    default:
        return "unknown error";
    }
}
