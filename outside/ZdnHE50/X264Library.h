#pragma once

#include <cstdint>

#include <x264.h>

namespace zdnhe50 {

// Debian's libx264, loaded by its versioned file name so that its calls are reached under their own names:
// this library exports the same names with records of its own. Loaded once, kept to the end of the process.
struct X264Library {
    // The library with every call resolved, or null when it or a call is missing.
    static const X264Library* get();

    void (*pictureInit)(x264_picture_t*) = nullptr;
    int (*paramDefaultPreset)(x264_param_t*, const char*, const char*) = nullptr;
    x264_t* (*encoderOpen)(x264_param_t*) = nullptr;
    int (*encoderReconfig)(x264_t*, x264_param_t*) = nullptr;
    void (*encoderParameters)(x264_t*, x264_param_t*) = nullptr;
    int (*encoderHeaders)(x264_t*, x264_nal_t**, int*) = nullptr;
    int (*encoderEncode)(x264_t*, x264_nal_t**, int*, x264_picture_t*, x264_picture_t*) = nullptr;
    void (*encoderClose)(x264_t*) = nullptr;
};

} // namespace zdnhe50
