#include "interface/setup/camera/IfCameraIpCamRegionImage.h"

namespace {

constexpr int kSuccess = 1;
// The facade's mode that shows the wait cursor on the GUI thread.
constexpr int kWithWaitCursor = 0;

} // namespace

IfCameraIpCamRegionImage::IfCameraIpCamRegionImage() {
    image.data = picture.data();
}

void IfCameraIpCamRegionImage::clear() {
    name.fill('\0');
    image = RegionImageRecord{};
    image.data = picture.data();
    picture.fill(0);
}

bool IfCameraIpCamRegionImage::fetchImage(int camera, const QUuid& recorder) {
    clear();
    if (runCommand(recorder, kOpControl, kToolService, KYVOPT_TOOL_REGION_IMAGE_NAME, &camera, name.data(),
                   kWithWaitCursor) != kSuccess) {
        return false;
    }
    // The name goes back as a request path: it ends inside its buffer whatever came.
    name.back() = '\0';
    return runCommand(recorder, kOpControl, kToolService, KYVOPT_TOOL_REGION_IMAGE, name.data(), &image,
                      kWithWaitCursor) == kSuccess;
}
