/*
 * Picks a pixel range by mode: a fixed mode chooses between two stored pairs by a video standard
 * fetched with a request, other modes use the picture's own size. Both paths end in usableRange,
 * so callers meet one form of "no range".
 */
#include "interface/setup/camera/VisualRangeRule.h"

#include <memory>
#include <utility>

#include "interface/setup/camera/IfCameraIpCamAdvStream.h"
#include "interface/setup/common/IfSystemConfiguration.h"

namespace {

constexpr int32_t kVisualRangeStreamSelector = 1;

// A side of 0 or less makes no range.
QSize usableRange(QSize size) {
    return size.width() > 0 && size.height() > 0 ? size : QSize();
}

} // namespace

VisualRangeRule::VisualRangeRule(QByteArray modeText, QSize ntscPair, QSize palPair)
    : mode(std::move(modeText)), ntsc(ntscPair), pal(palPair) {}

bool VisualRangeRule::isFixed() const {
    return mode == "Fixed";
}

QSize VisualRangeRule::pairOf(int32_t videoStandard) const {
    // Any standard other than 0 selects the PAL pair.
    return usableRange(videoStandard == 0 ? ntsc : pal);
}

QSize VisualRangeRule::analogRange() const {
    if (!isFixed()) {
        return {};
    }
    // Large records: kept off the stack.
    auto configuration = std::make_unique<IfSystemConfiguration>();
    configuration->getConfiguration();
    return pairOf(configuration->getConfigurationRecord()->languageVideo.videoFormat);
}

QSize VisualRangeRule::cameraRange(int32_t camera, const RegionImageRecord* picture) const {
    // Tested before the mode, so without a picture no request goes out, even for a fixed range
    // that would not use its size.
    if (picture == nullptr) {
        return {};
    }
    if (!isFixed()) {
        return usableRange(QSize(picture->visualWidth, picture->visualHeight));
    }
    auto stream = std::make_unique<IfCameraIpCamAdvStream>();
    CameraStreamBlock* record = stream->record();
    *record = CameraStreamBlock{};
    // Set after the record is zeroed, which would wipe it, and before the request that passes it.
    record->selector = kVisualRangeStreamSelector;
    stream->getStream(record, camera);
    return pairOf(record->videoStandard);
}
