#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "FrameHeaderLayout.h"
#include "QuorSDK.h"

namespace livetest {

// An audio or POS frame as a recorder sends it (32-bit header layout, data, trailer).
struct MediaFrame {
    uint32_t type = KYV_FRAME_TYPE_AUDIO;
    uint8_t sequence = 0;
    // Audio: the codec number.
    uint32_t codec = 1;
    std::vector<uint8_t> data;
    // Added to the data size in the trailer: a frame whose sizes disagree.
    int32_t trailerError = 0;
};

MediaFrame audioFrame(uint8_t sequence, uint32_t codec, std::vector<uint8_t> data);
MediaFrame posFrame(const std::string& text);
std::vector<uint8_t> wireBytes(const MediaFrame& frame);
// The header with its data size and offsets filled in, the data, and a trailer of the data size plus
// trailerError.
std::vector<uint8_t> framedBytes(Quor::FrameHeader32 header, const std::vector<uint8_t>& data,
                                 int32_t trailerError);

} // namespace livetest
