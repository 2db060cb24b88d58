#pragma once

#include "DcxTypes.h"

// The eight decoder-core calls a plug-in makes, taken from one core (single- or multi-threaded).
struct DcxFunctions {
    void (*registerAll)();
    DcxCodec* (*findDecoder)(int32_t codecId);
    DcxCodecContext* (*allocContext)();
    DcxFrame* (*allocFrame)();
    int32_t (*open)(DcxCodecContext* context, DcxCodec* codec);
    int32_t (*decodeVideo)(DcxCodecContext* context, DcxFrame* picture, int32_t* gotPicture,
                           const uint8_t* data, int32_t size);
    int32_t (*close)(DcxCodecContext* context);
    void (*free)(void* object);
};
