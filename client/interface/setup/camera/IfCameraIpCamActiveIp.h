#pragma once

#include <QUuid>

#include <cstdint>

#include "QuorSDK.h"
#include "interface/setup/common/IfFacadeRequest.h"

// The network settings of one camera that the recorder's own IP-camera search found (options 151 and 152 of
// the search service): its address and port as a search result, and its address mode, mask, gateway and the
// login the recorder needs to change them. Both records start zeroed; a read leaves the fields its answer
// omits as they were. GUI thread, synchronous.
class IfCameraIpCamActiveIp : public IfFacadeRequest {
public:
    IfCameraIpCamActiveIp();

    // True when the recorder answered 1.
    bool getActiveIp(IpCamActiveIpRequest* request, int32_t cameraIndex, const QUuid& recorder = QUuid());
    // The command's result; 0 and nothing sent without a request.
    int setActiveIp(IpCamActiveIpRequest* request, int32_t cameraIndex, const QUuid& recorder = QUuid());

    IpCamActiveIpRequest* getRequest() { return &request; }

private:
    IpCamSearchResult camera{};
    IpCamActiveIpInfo settings{};
    IpCamActiveIpRequest request{&camera, &settings};
    int32_t requestedCamera = 0;
};
