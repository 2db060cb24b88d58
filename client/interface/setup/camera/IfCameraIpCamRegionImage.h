#pragma once

#include <QUuid>

#include <array>
#include <cstdint>

#include "QuorSDK.h"
#include "interface/setup/common/IfFacadeRequest.h"

// A camera's region picture, the still of its visual range that the region tabs draw on: fetchImage asks the
// recorder's tool service for the picture's name, whose two numbers are the visual range's width and
// height, then for the picture, into a buffer of the SDK's 2,000,000 bytes held here. Every fetch starts
// from a cleared record and buffer, so that a failed one leaves no earlier picture. About 2 MB: the camera
// setting page embeds it. GUI thread.
class IfCameraIpCamRegionImage : public IfFacadeRequest {
public:
    static constexpr int kToolService = 10;

    IfCameraIpCamRegionImage();

    // True when the picture came; a busy tool service fails at once.
    bool fetchImage(int camera, const QUuid& recorder = QUuid());
    // Meaningful after a fetch that returned true; zeros and the data pointer otherwise.
    RegionImageRecord* getImageData() { return &image; }

private:
    void clear();

    RegionImageRecord image{};
    std::array<uint8_t, KYV_REGION_IMAGE_MAX_SIZE> picture{};
    std::array<char, KYV_REGION_IMAGE_NAME_SIZE> name{};
};
