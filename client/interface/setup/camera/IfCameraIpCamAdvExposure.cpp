/*
 * Exchanges the exposure record with the camera through the inherited control request, and copies
 * three items of the capability reader's exposure record into one block for the tab. That block is
 * a member, so each capability read returns the same address and overwrites what the last one left
 * there.
 */
#include "interface/setup/camera/IfCameraIpCamAdvExposure.h"

namespace {

constexpr int kGetExposure = 162;
constexpr int kSetExposure = 175;
constexpr int32_t kExposureSelector = 1;

} // namespace

// The reader is declared before this pointer in the class, so it is already constructed when its
// record's address is taken.
IfCameraIpCamAdvExposure::IfCameraIpCamAdvExposure() : exposureCapability(reader.exposureRecord()) {}

void IfCameraIpCamAdvExposure::getExposure(IpCamExposureBlock* exposure, int32_t camera,
                                           const QUuid& recorder) {
    control(kGetExposure, exposure, camera, recorder);
}

int IfCameraIpCamAdvExposure::setExposure(IpCamExposureBlock* exposure, int32_t camera,
                                          const QUuid& recorder) {
    // The selector goes into the caller's own record, so null has to be tested before control
    // turns it away with 0.
    if (exposure != nullptr) {
        exposure->selector = kExposureSelector;
    }
    return control(kSetExposure, exposure, camera, recorder);
}

IfCameraIpCamAdvExposure::CapabilityBlock* IfCameraIpCamAdvExposure::readCapability(int kind,
                                                                                    const QString& path) {
    if (kind == kAdvancedKind) {
        reader.setFilePath(path);
        reader.readExposure();
        capabilityBlock = {exposureCapability->ExposureLevel, exposureCapability->Flicker1_MaxShutter,
                           exposureCapability->GainControl};
    }
    return &capabilityBlock;
}
