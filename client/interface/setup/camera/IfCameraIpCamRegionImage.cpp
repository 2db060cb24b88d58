/*
 * Fetches a camera's region picture in two commands, the first giving the name that the second
 * sends back as its input. Both must succeed for a true result, and a failed name request ends the
 * fetch before the picture is asked for.
 */
#include "interface/setup/camera/IfCameraIpCamRegionImage.h"

#include "core/CommandArguments.h"
#include "interface/setup/common/SettingCallResult.h"

IfCameraIpCamRegionImage::IfCameraIpCamRegionImage() {
    image.data = picture.data();
}

void IfCameraIpCamRegionImage::clear() {
    name.fill('\0');
    image = RegionImageRecord{};
    // The new record has lost its data pointer, so it is set again.
    image.data = picture.data();
    picture.fill(0);
}

bool IfCameraIpCamRegionImage::fetchImage(int camera, const QUuid& recorder) {
    clear();
    if (runCommand(recorder, kOpControl, kToolService, KYVOPT_TOOL_REGION_IMAGE_NAME, &camera, name.data(),
                   kModeWithWaitCursor) != kSuccess) {
        return false;
    }
    // The name goes back as a request path: it ends inside its buffer whatever came.
    name.back() = '\0';
    return runCommand(recorder, kOpControl, kToolService, KYVOPT_TOOL_REGION_IMAGE, name.data(), &image,
                      kModeWithWaitCursor) == kSuccess;
}
