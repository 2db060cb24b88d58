/*
 * Feeds a stream to a plug-in decoder and records what each call gave. Calls with a picture add to
 * the pictures and their statuses, the others to the empty statuses, so the two status lists
 * together account for all calls made.
 */
#include "PluginDecoding.h"

namespace {

// More than any decoder holds back.
constexpr int maxDrainCalls = 64;

bool takePicture(PluginDecoding& decoding, const uint8_t* picture, const DecoderFrameInfo& info, int width,
                 int height) {
    if (!picture) {
        decoding.emptyStatuses.push_back(info.status);
        return false;
    }
    decoding.pictureStatuses.push_back(info.status);
    decoding.sizesRight = decoding.sizesRight && info.width == width && info.height == height;
    // The pixels are copied at once, so the result does not depend on how long the plug-in keeps
    // its buffer. YUY2 takes two bytes per pixel.
    decoding.pictures.emplace_back(picture, picture + size_t(width) * height * 2);
    return true;
}

} // namespace

PluginDecoding decodeThroughPlugin(const DecoderPluginModule& plugin, void* decoder,
                                   const std::vector<std::vector<uint8_t>>& accessUnits,
                                   DecoderFrameInfo& info, int width, int height, bool drain) {
    PluginDecoding decoding;
    for (const std::vector<uint8_t>& unit : accessUnits) {
        int32_t length = int32_t(unit.size());
        takePicture(decoding, plugin.decodeFrame(decoder, unit.data(), &length, &info), info, width, height);
    }
    // The first call without a picture ends the draining, and its status is recorded too. The
    // limit stops a decoder that keeps returning pictures.
    for (int call = 0; drain && call < maxDrainCalls; ++call) {
        int32_t length = 0;
        if (!takePicture(decoding, plugin.decodeFrame(decoder, nullptr, &length, &info), info, width,
                         height)) {
            break;
        }
    }
    return decoding;
}
