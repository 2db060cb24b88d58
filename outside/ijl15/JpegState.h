#pragma once

#include <cstdint>
#include <vector>

namespace ijl15 {

// What the library keeps in a properties record between ijlInit and ijlFree: its TurboJPEG instances and
// the planes a YUY2 picture passes through.
struct JpegState {
    JpegState();
    ~JpegState();
    JpegState(const JpegState&) = delete;
    JpegState& operator=(const JpegState&) = delete;

    bool valid() const { return compressor != nullptr && decompressor != nullptr; }

    void* compressor;
    void* decompressor;
    std::vector<uint8_t> planes;
};

} // namespace ijl15
