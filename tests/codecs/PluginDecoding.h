#pragma once

#include "DecoderPluginModule.h"

#include <cstdint>
#include <vector>

// What a plug-in made of a stream fed one access unit per call.
struct PluginDecoding {
    std::vector<std::vector<uint8_t>> pictures; // YUY2, in the order returned
    std::vector<int32_t> pictureStatuses;       // status of each returned picture
    std::vector<int32_t> emptyStatuses;         // status of each call that returned no picture
    bool sizesRight = true;                     // every picture reported the expected width and height
};

// Feeds every access unit to the instance; with `drain`, then empty packets until no picture comes.
PluginDecoding decodeThroughPlugin(const DecoderPluginModule& plugin, void* decoder,
                                   const std::vector<std::vector<uint8_t>>& accessUnits,
                                   DecoderFrameInfo& info, int width, int height, bool drain);
