#pragma once

#include "CodecInstance.h"
#include "PuxCodecBase.h"

// What a caller holds: the codec, its instance for this handle and the resolved mode bits.
struct PuxCodecHandle {
    Pux::PuxCodecBase* codec;
    Pux::CodecInstance* instance;
    uint32_t mode;
};
