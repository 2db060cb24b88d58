#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Pux {

// Size of the extended-header copy kept between packets and of XviD's side-data configuration block.
constexpr size_t extendedHeaderCopySize = 28;
constexpr size_t sideDataBlockSize = 396;

// One codec handle's instance: its settings, its decoder plug-in instance (created by the first decode) or
// its encoder (created by the first encode), and the mask state carried from packet to packet. Used by one
// thread at a time.
struct CodecInstance {
    bool decoder = false;
    void* plugin = nullptr;
    void* encoder = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t formatCode = 0;
    uint32_t key0 = 0;
    uint32_t key1 = 0;
    const void* sideInfoParam = nullptr;
    bool sideInfoEnabled = false; // for Ijpeg and Mxpeg: the check switch
    uint8_t checkValue = 0;
    uint32_t mode = 0;
    std::array<uint8_t, extendedHeaderCopySize> header{};
    uint8_t unlockA = 0;
    uint8_t unlockB = 0;
    std::vector<uint8_t> gridBitmap;
    uint16_t gridColumns = 0; // the grid the bitmap was taken for
    uint16_t gridRows = 0;
    bool verified = false;
    uint8_t threadCount = 0;
    int32_t quality = 0;
    int32_t keyFrameInterval = 0;
    int32_t preset = 0;
    int32_t reservedWord = 0;
    int32_t frameQuantizer = 0; // XviD: the fixed quantizer of its frames
    std::array<uint8_t, sideDataBlockSize> sideDataBlock{};
};

} // namespace Pux
