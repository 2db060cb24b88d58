#pragma once

#include <QUuid>

#include <array>

#include "QuorSetting.h"
#include "interface/setup/common/IfFacadeRequest.h"

// The connection status of a recorder's cameras (control 87 on the camera service): one entry per camera
// with its connection state, over-resolution flag, bit rate and frame rate. The camera status page sets the
// count and the camera indexes of the table before each request. GUI thread, synchronous.
class IfCameraStatus : public IfFacadeRequest {
public:
    static constexpr int kCapacity = 36;

    IfCameraStatus();
    ~IfCameraStatus() override;

    // The recorder fills the entries of the table's cameras; nothing without a table.
    void getCameraStatus(const QUuid& recorder = QUuid());
    // Count and capacity 0, every entry zero with camera index -1.
    void resetStatus();

    CameraStatusList* getData() { return statusList; }

private:
    CameraStatusList* statusList = nullptr;
    CameraStatusList statusHead{};
    std::array<CameraStatusEntry, kCapacity> entries{};
};
