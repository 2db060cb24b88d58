/*
 * Turns an instance's settings into the records that create an Xvid encoder, and library results
 * into hub codes. Quality steers the bit rate, the quantizer ceiling and the fixed frame
 * quantizer. The records point to one another inside one object, so a copy would still refer to
 * the original.
 */
#include "XvidSettings.h"

#include "PuxCodec51.h"

namespace Pux {

namespace {

constexpr int32_t simpleProfile = 8;
constexpr int32_t framesPerSecond = 30;
constexpr int32_t defaultKeyInterval = 10;
constexpr int32_t largestKeyInterval = 100;
constexpr int32_t smallestQuantizer = 2;
constexpr int32_t largestQuantizerBase = 15;
constexpr int32_t xvidBitRatePerQuality = 13500;
constexpr int32_t xvidLowestBitRate = 6000;

int32_t xvidBitRateFor(int32_t quality, int32_t width, int32_t height) {
    // Quality 50 gives 675000, tripled to 2025000 at 640x480; quality 100 gives 2025000 before
    // scaling, and 0 or less gives 6000.
    int32_t bitRate = quality >= 100 ? int32_t(1.5 * xvidBitRatePerQuality * quality)
                      : quality > 0  ? xvidBitRatePerQuality * quality
                                     : xvidLowestBitRate;
    if (width >= 640 && height >= 480) {
        bitRate *= 3;
    } else if ((width >= 640 && height >= 240) || (width >= 320 && height >= 480)) {
        bitRate *= 2;
    }
    return bitRate;
}

} // namespace

XvidSettings::XvidSettings(const CodecInstance& instance, ZdnXvidPluginFunction pluginSingle) {
    singlePass = {ZDN_XVID_VERSION, xvidBitRateFor(instance.quality, instance.width, instance.height), 5, 30,
                  3};
    plugin = {pluginSingle, &singlePass};
    create.version = ZDN_XVID_VERSION;
    create.profile = simpleProfile;
    create.width = instance.width;
    create.height = instance.height;
    create.pluginCount = 1;
    create.plugins = &plugin;
    create.frameRateBase = framesPerSecond;
    create.frameRateIncrement = 1;
    const int32_t interval = instance.keyFrameInterval;
    // An interval out of range is replaced, not clamped: 250 becomes 10, not 100.
    create.maxKeyInterval = interval >= 1 && interval <= largestKeyInterval ? interval : defaultKeyInterval;
    for (int i = 0; i < 3; ++i) {
        create.minQuantizer[i] = smallestQuantizer;
        // Integer division moves the ceiling in steps of ten: quality 55 gives 10, quality 100
        // gives 5.
        create.maxQuantizer[i] = largestQuantizerBase - instance.quality / 10;
    }
    create.key0 = instance.key0;
    create.key1 = instance.key1;
    create.sideDataParam = instance.sideInfoParam;
    create.sideDataSwitch = instance.sideInfoEnabled ? 1 : 0;
}

int32_t xvidFrameQuantizer(int32_t quality) {
    if (quality <= 60) {
        // Falls from 15 at quality 0 to 5 at 60, where the fixed steps 4, 3 and 2 take over.
        return (660 - 11 * quality) / 61 + 5;
    }
    return quality <= 76 ? 4 : quality <= 90 ? 3 : 2;
}

int xvidResultCode(int result) {
    // encodeFrame passes on only results of 0 or less, so in that class the positive key codes
    // arrive through setUpEncoder.
    switch (result) {
    case 0:
        return PUX_OK;
    case 16:
        return PUX_KEY_MATCH;
    case 17:
        return PUX_KEY_MISSING;
    case 18:
        return PUX_KEY_MISMATCH;
    case ZDN_XVID_ERROR_END:
        return PUX_STREAM_END;
    case ZDN_XVID_ERROR_VERSION:
        return PUX_UNSUPPORTED;
    case ZDN_XVID_ERROR_FORMAT:
        return PUX_BAD_EXTENDED_HEADER;
    case ZDN_XVID_ERROR_MEMORY:
        return PUX_NO_MEMORY;
    default:
        return PUX_FAILURE;
    }
}

} // namespace Pux
