/*
 * Starts and stops a recorder's camera search. The request points at the result record in
 * parameters, which in turn points at area, so this object must stay in place while a search runs.
 * Starting rebuilds that chain and empties the shared buffers before the command goes out, so that
 * results of an earlier search do not mix in.
 */
#include "interface/setup/camera/IfCameraIpCamSearch.h"

#include "core/CurrentSetupDevice.h"
#include "core/IpCamSearchBuffers.h"

namespace {

constexpr int kSearchService = 12;

static_assert(sizeof(std::array<IpCamSearchResult, IfCameraIpCamSearch::kAreaSlots>) == 4360,
              "the search area is 4360 bytes");

} // namespace

IfCameraIpCamSearch::IfCameraIpCamSearch() : searchRequest(&request) {
    resetSearch();
}

// Ends a search that is still marked as running, on the recorder it was started on.
IfCameraIpCamSearch::~IfCameraIpCamSearch() {
    if (searching) {
        stopSearch(searchedRecorder);
    }
}

void IfCameraIpCamSearch::resetSearch() {
    area.fill(IpCamSearchResult{});
    parameters = IpCamSearchParameters{{KYV_IPCAM_SEARCH_ONE_BY_ONE, kMostCameras, area.data()}, 0};
    request = IpCamSearchRequest{0, &parameters.results};
}

void IfCameraIpCamSearch::startSearch(const QUuid& recorder) {
    if (searchRequest == nullptr) {
        return;
    }
    resetSearch();
    clearIpCamSearchBuffers();
    // Stored after resolving a null id, so a later change of the current setup device does not
    // redirect the destructor's stop.
    searchedRecorder = recorder.isNull() ? currentSetupDevice() : recorder;
    searching = runCommand(searchedRecorder, kOpControl, kSearchService, KYVOPT_IPCAM_SEARCH_START, searchRequest,
                           nullptr, 0) == KYVCODE_S_OKAY;
}

void IfCameraIpCamSearch::stopSearch(const QUuid& recorder) {
    searching = false;
    runCommand(recorder, kOpControl, kSearchService, KYVOPT_IPCAM_SEARCH_STOP, nullptr, nullptr, 0);
}
