#pragma once

#include <cstdint>

#include "QuorSDK.h"
#include "XmlMessageReader.h"
#include "XmlMessageWriter.h"

namespace Quor {

// The Items of the camera record and the settings record of the IP-camera exchanges.
class IpCamRecordItems {
public:
    // The camera's address, port, item-60 text, protocol, model, item-120 value and item-71 text.
    static constexpr int32_t kCameraItems[] = {55, 86, 60, 124, 66, 120, 71};
    static constexpr int32_t kItem120 = 120;

    static bool isCameraItem(int32_t itemName);
    // Stores a camera Item (item 120 without looking at its type); false for another name.
    static bool storeCameraItem(IpCamSearchResult& camera, int32_t itemName, const XmlMessageReader& reader);
    // Stores an Item of an active-IP read by its name, `type` and `unit`; others are left out.
    static void storeActiveIpItem(const IpCamActiveIpRequest& request, int32_t itemName,
                                  const XmlMessageReader& reader);
    // The Items of an active-IP write in the recorder's order.
    static void writeActiveIp(XmlMessageWriter& writer, int32_t cameraNumber, const IpCamActiveIpRequest& request);
};

} // namespace Quor
