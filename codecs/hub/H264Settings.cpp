/*
 * Derives the encoder's settings from an instance: the quality picks the quantizer and, with the
 * picture size, the bit rate. h264Settings uses the quality as given, so the caller applies
 * h264EffectiveQuality first. Fields not set here keep the library's defaults.
 */
#include "H264Settings.h"

namespace Pux {

namespace {

struct QuantizerStep {
    int32_t lowestQuality;
    int32_t quantizer;
};

// From the highest quality down; below 0 the library's default stays.
constexpr QuantizerStep quantizerSteps[] = {{100, 20}, {95, 21}, {85, 22}, {65, 24}, {55, 26}, {50, 29},
                                            {45, 30},  {40, 31}, {30, 32}, {25, 33}, {0, 34}};
constexpr int32_t quantizerRange = 5;
constexpr int32_t bestBitRate = 1870;
constexpr int32_t bitRatePerQuality = 13;
constexpr int32_t lowestBitRate = 6;

int32_t quantizerFor(int32_t quality, int32_t defaultQuantizer) {
    // The steps descend, so the first one reached wins: quality 60 fails 100, 95, 85 and 65, stops
    // at 55 and gives 26.
    for (const QuantizerStep& step : quantizerSteps) {
        if (quality >= step.lowestQuality) {
            return step.quantizer;
        }
    }
    return defaultQuantizer;
}

int32_t bitRateFor(int32_t quality, int32_t width, int32_t height) {
    int32_t bitRate = quality >= 100 ? bestBitRate
                      : quality > 0  ? bitRatePerQuality * quality
                                     : lowestBitRate;
    // Larger pictures multiply the rate: quality 50 gives 650 at 320 x 240, 1300 at 640 x 240 and
    // 1950 at 640 x 480.
    if (width >= 640 && height >= 480) {
        bitRate *= 3;
    } else if ((width >= 320 && height >= 480) || (width >= 640 && height >= 240)) {
        bitRate *= 2;
    }
    return bitRate;
}

} // namespace

// Squeezes 41 to 99 into 40 to 69 and leaves other values alone. It must run once only: 80 becomes
// 60, and a second pass would make that 50.
int32_t h264EffectiveQuality(int32_t quality) {
    return quality > 40 && quality < 100 ? quality / 2 + 20 : quality;
}

ZdnH264Param h264Settings(const CodecInstance& instance, const ZdnH264Param& defaults, int32_t quality) {
    ZdnH264Param param = defaults;
    const int32_t quantizer = quantizerFor(quality, defaults.constantQuantizer);
    param.constantQuantizer = quantizer;
    param.quantizerMin = quantizer;
    // The quantizer may rise by five from its base, so 26 allows 26 to 31.
    param.quantizerMax = quantizer + quantizerRange;
    param.quantizerStep = 1;
    param.averageBitRateControl = 1;
    param.bitRate = bitRateFor(quality, instance.width, instance.height);
    param.width = instance.width;
    param.height = instance.height;
    param.keyFrameIntervalMax = instance.keyFrameInterval;
    // Equal to the maximum, which asks for key frames at a fixed distance.
    param.keyFrameIntervalMin = instance.keyFrameInterval;
    param.key1 = instance.key1;
    param.key0 = instance.key0;
    param.scramblingMode = instance.key0 != 0 ? 3 : 0;
    // H264 takes the side-data setting as a switch only.
    param.sideDataParam = nullptr;
    param.sideDataSwitch = instance.sideInfoEnabled ? 1 : 0;
    param.threadCount = instance.threadCount;
    param.colourSpace = int32_t(instance.formatCode);
    return param;
}

} // namespace Pux
