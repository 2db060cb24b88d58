#pragma once

#include <QString>

#include <array>

#include "QuorCapability.h"
#include "interface/setup/camera/CapabilityFilePath.h"

// The IP-camera protocols a recorder offers, read from its protocol list capability file.
class IfCameraIpCamList {
public:
    static constexpr int kRows = KYVCST_IPCAM_LIST_SLOTS;

    IfCameraIpCamList();
    IfCameraIpCamList(const IfCameraIpCamList&) = delete;
    IfCameraIpCamList& operator=(const IfCameraIpCamList&) = delete;

    void setFilePath(const QString& path);
    // Clears the list, then reads it unless the path is "0".
    void read();

    // The list's count and the protocol names of its entries.
    const IpCamProtocolListCapability* getData() const { return record; }

private:
    IpCamProtocolListCapability* record = nullptr;
    IpCamProtocolListCapability capability{};
    std::array<CapabilityListEntry, kRows> names{};
    CapabilityFilePath filePath;
};
