#pragma once

#include <QString>
#include <QUuid>

#include <cstdint>

#include "QuorCapability.h"
#include "QuorSetting.h"
#include "interface/setup/camera/IfCameraIpCamAdvCapability.h"
#include "interface/setup/camera/IfCameraIpCamAdvRequest.h"

// An advanced IP camera's exposure settings and the ranges its capability file gives them: the exposure
// tab reads the record with getExposure and sends it with setExposure (the selector word always 1), and takes
// the level, shutter and gain items from readCapability. Holds a whole capability reader (more than 500 KB):
// its owner keeps it on the heap. GUI thread.
class IfCameraIpCamAdvExposure : public IfCameraIpCamAdvRequest {
public:
    // The exposure items the tab offers, copied from the reader's exposure record; the lists keep pointing
    // at the reader's tables.
    struct CapabilityBlock {
        CapabilityListItem ExposureLevel;
        CapabilityListItem Flicker1_MaxShutter;
        CapabilityNumberItem GainControl;
    };

    // Kind 2, the advanced profile, is the only one read.
    static constexpr int kAdvancedKind = 2;

    IfCameraIpCamAdvExposure();

    // Reports nothing: the tab shows the record as the camera left it.
    void getExposure(IpCamExposureBlock* exposure, int32_t camera, const QUuid& recorder = QUuid());
    int setExposure(IpCamExposureBlock* exposure, int32_t camera, const QUuid& recorder = QUuid());

    // For kind 2, reads the exposure capability of the file at `path` into the block; any other kind leaves
    // the block as it was.
    CapabilityBlock* readCapability(int kind, const QString& path);

    IpCamExposureBlock* record() { return &exposureRecord; }

private:
    IpCamExposureBlock exposureRecord{};
    IfCameraIpCamAdvCapability reader;
    const AdvExposureCapability* exposureCapability = nullptr;
    CapabilityBlock capabilityBlock{};
};
