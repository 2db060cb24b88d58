#pragma once

#include <QUuid>

#include <array>
#include <cstdint>

#include "QuorSDK.h"
#include "interface/setup/common/IfFacadeRequest.h"

// What the recorder's search writes to: one camera per event (mode 1) into the first slot of the area, at
// most 128 cameras.
struct IpCamSearchParameters {
    KyvSearchedIpCamResult results;
    int32_t reserved;
};

// The request of the search: a reserved word 0 and the parameters' result record.
using IpCamSearchRequest = KyvIpCamSearchInfo;

// The recorder's own search of its network for IP cameras (control 49 and 50 on the search service). The
// recorder reports each camera found as an event of that service, which the connection manager hands to the
// camera status page through the process-wide result buffers. GUI thread, synchronous.
class IfCameraIpCamSearch : public IfFacadeRequest {
public:
    static constexpr int kAreaSlots = 5;
    static constexpr uint32_t kMostCameras = 128;

    IfCameraIpCamSearch();
    ~IfCameraIpCamSearch() override;

    // Resets the search state, empties every result buffer and starts the search; nothing without a request.
    void startSearch(const QUuid& recorder = QUuid());
    void stopSearch(const QUuid& recorder = QUuid());

    IpCamSearchRequest* getSearchRequest() { return searchRequest; }

private:
    void resetSearch();

    std::array<IpCamSearchResult, kAreaSlots> area{};
    IpCamSearchParameters parameters{};
    IpCamSearchRequest* searchRequest = nullptr;
    IpCamSearchRequest request{};
};
