#pragma once

#include "DcxTypes.h"

// The calls both cores export; the exports differ only in their prefix and in how many threads decode.
namespace dcx {

enum class Threading { single, multi };

void registerAll();
DcxCodec* findDecoder(int32_t codecId);
DcxCodecContext* allocContext();
DcxFrame* allocFrame();
int32_t open(DcxCodecContext* context, DcxCodec* codec, Threading threading);
int32_t decodeVideo(DcxCodecContext* context, DcxFrame* picture, int32_t* gotPicture, const uint8_t* data,
                    int32_t size);
int32_t close(DcxCodecContext* context);
void freeObject(void* object);

} // namespace dcx
