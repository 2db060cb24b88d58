/*
 * Sorts frame records into status images and pictures, and checks that a record's buffer can back
 * its picture size.
 */
#include "interface/preview_playback/FrameStatusImage.h"

namespace {

enum StatusImage { Disabled = 0, Displayed = 1, VideoLoss = 2, NoImage = 3, NoData = 4 };

} // namespace

int frameStatusImage(const KyvFrameData& frame) {
    switch (frame.frameType) {
    case FrameDisabled:
        return Disabled;
    case FrameDisplay:
        return Displayed;
    case FrameNoImage:
        return NoImage;
    case FrameNoData:
        return NoData;
    default:
        // The remaining types are pictures unless their video loss flag is set.
        return frame.videoLoss != 0 ? VideoLoss : kPictureFrame;
    }
}

bool carriesWholePicture(const KyvFrameData& frame) {
    // YUY2 takes two bytes a pixel, so 640 x 480 needs 614400 bytes.
    return frame.data != nullptr &&
           frame.dataSize >= static_cast<uint32_t>(frame.width) * static_cast<uint32_t>(frame.height) * 2U;
}
