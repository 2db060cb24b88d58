// libFuzzer target over the plug-in's DecodeFrame. The first four bytes choose the flags and a mask;
// the rest is the picture. One instance serves every input, as a stream would.
#include <cstddef>
#include <cstdint>

#include "DecoderPlugin.h"

extern "C" {
void* InitDecoder(DecoderInitInfo* info);
uint8_t* DecodeFrame(void* decoder, const uint8_t* data, int32_t* length, DecoderFrameInfo* info);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static void* decoder = InitDecoder(nullptr);
    static const uint8_t gridBitmap[32] = {0xA5, 0x5A, 0xFF, 0x01, 0x80, 0x3C, 0xC3, 0x0F, 0xF0, 0x99, 0x66,
                                           0xA5, 0x5A, 0xFF, 0x01, 0x80, 0x3C, 0xC3, 0x0F, 0xF0, 0x99, 0x66,
                                           0xA5, 0x5A, 0xFF, 0x01, 0x80, 0x3C, 0xC3, 0x0F, 0xF0, 0x99};
    if (size < 4) {
        return 0;
    }
    DecoderFrameInfo info{};
    info.flags = data[0] & (DECODE_EIGHTH_SIZE | DECODE_MASK_RECT | DECODE_MASK_GRID | DECODE_BOTTOM_UP);
    if (info.flags & DECODE_MASK_RECT) {
        info.maskWidth = static_cast<uint16_t>(data[1] * 5);
        info.maskHeight = static_cast<uint16_t>(data[2] * 5);
        info.mask.rect.maskX = static_cast<uint16_t>(data[3] * 3);
        info.mask.rect.maskY = static_cast<uint16_t>(data[3] * 2);
    } else if (info.flags & DECODE_MASK_GRID) {
        info.width = data[1] % 17;
        info.height = data[2] % 16;
        info.mask.gridBitmap = gridBitmap;
    }
    int32_t length = static_cast<int32_t>(size - 4);
    DecodeFrame(decoder, data + 4, &length, &info);
    return 0;
}
