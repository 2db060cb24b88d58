#pragma once

#include <cstddef>
#include <cstdint>

namespace Quor {

// The frame header as a recorder with a 32-bit server sends it; little-endian, no gaps but the padding shown.
struct __attribute__((packed)) FrameHeader32 {
    uint16_t channel;
    uint8_t padding0[2];
    uint32_t reserved4;
    uint32_t dataSize;
    uint32_t frameType;
    uint16_t width;
    uint16_t height;
    uint8_t formatByte;
    uint8_t sequence;
    uint8_t padding1[2];
    int32_t timeForm;
    uint32_t timeHigh;
    uint32_t timeLow;
    uint32_t fourCC;
    uint8_t videoLoss[20];
    uint32_t endOffset;
    uint32_t dataOffset;
    uint32_t reserved68;
};

// The same header from a recorder with a 64-bit server: the time words are 64 bits wide and the fields
// behind them move; only the low halves are read.
struct __attribute__((packed)) FrameHeader64 {
    uint16_t channel;
    uint8_t padding0[2];
    uint32_t reserved4;
    uint32_t dataSize;
    uint32_t frameType;
    uint16_t width;
    uint16_t height;
    uint8_t formatByte;
    uint8_t sequence;
    uint8_t padding1[2];
    uint32_t unread24;
    int32_t timeForm;
    uint32_t timeHigh;
    uint32_t unread36;
    uint32_t timeLow;
    uint32_t unread44;
    uint32_t fourCC;
    uint8_t videoLoss[20];
    uint32_t endOffset;
    uint32_t dataOffset;
    uint32_t reserved80;
    uint32_t unread84;
};

static_assert(sizeof(FrameHeader32) == 72);
static_assert(offsetof(FrameHeader32, frameType) == 12 && offsetof(FrameHeader32, sequence) == 21);
static_assert(offsetof(FrameHeader32, timeForm) == 24 && offsetof(FrameHeader32, fourCC) == 36);
static_assert(offsetof(FrameHeader32, videoLoss) == 40 && offsetof(FrameHeader32, endOffset) == 60);
static_assert(offsetof(FrameHeader32, dataOffset) == 64 && offsetof(FrameHeader32, reserved68) == 68);

static_assert(sizeof(FrameHeader64) == 88);
static_assert(offsetof(FrameHeader64, timeForm) == 28 && offsetof(FrameHeader64, timeHigh) == 32);
static_assert(offsetof(FrameHeader64, timeLow) == 40 && offsetof(FrameHeader64, fourCC) == 48);
static_assert(offsetof(FrameHeader64, videoLoss) == 52 && offsetof(FrameHeader64, endOffset) == 72);
static_assert(offsetof(FrameHeader64, dataOffset) == 76 && offsetof(FrameHeader64, reserved80) == 80);

// The bits of a frame header's frameType that tell key, predicted and audio frames apart.
constexpr uint32_t kFrameTypeMask = 0x1F0;

// Where the fields that differ between the two headers lie; the first 22 bytes are the same in both.
struct FrameHeaderLayout {
    uint32_t headerSize;
    uint32_t timeForm;
    uint32_t timeHigh;
    uint32_t timeLow;
    uint32_t fourCC;
    uint32_t videoLoss;
    uint32_t endOffset;
    uint32_t dataOffset;
    uint32_t reserved68;
    // The 64-bit server's time forms other than 1 and 2 become 0.
    bool onlyKnownTimeForms;

    static constexpr uint32_t kRecordHeaderSize = sizeof(FrameHeader32);
    static constexpr uint32_t kTrailerSize = 4;

    static const FrameHeaderLayout& of(bool is64BitServer);
};

inline constexpr FrameHeaderLayout kFrameHeaderLayout32{sizeof(FrameHeader32),
                                                        offsetof(FrameHeader32, timeForm),
                                                        offsetof(FrameHeader32, timeHigh),
                                                        offsetof(FrameHeader32, timeLow),
                                                        offsetof(FrameHeader32, fourCC),
                                                        offsetof(FrameHeader32, videoLoss),
                                                        offsetof(FrameHeader32, endOffset),
                                                        offsetof(FrameHeader32, dataOffset),
                                                        offsetof(FrameHeader32, reserved68),
                                                        false};

inline constexpr FrameHeaderLayout kFrameHeaderLayout64{sizeof(FrameHeader64),
                                                        offsetof(FrameHeader64, timeForm),
                                                        offsetof(FrameHeader64, timeHigh),
                                                        offsetof(FrameHeader64, timeLow),
                                                        offsetof(FrameHeader64, fourCC),
                                                        offsetof(FrameHeader64, videoLoss),
                                                        offsetof(FrameHeader64, endOffset),
                                                        offsetof(FrameHeader64, dataOffset),
                                                        offsetof(FrameHeader64, reserved80),
                                                        true};

inline const FrameHeaderLayout& FrameHeaderLayout::of(bool is64BitServer) {
    return is64BitServer ? kFrameHeaderLayout64 : kFrameHeaderLayout32;
}

} // namespace Quor
