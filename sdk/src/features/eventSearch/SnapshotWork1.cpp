/*
 * Builds the list path from the first window's period and the camera, then sends the request whose
 * answer goes to SnapshotAsyncSocketHandler1.
 */
#include "SnapshotWork1.h"

#include <cstdio>

#include "Device.h"
#include "SnapshotAsyncSocketHandler1.h"
#include "SnapshotRequest.h"
#include "TimeUtility.h"

namespace Quor::eventsearch {

Device* SnapshotWork1::owner() const {
    return &job_.search().device();
}

std::string SnapshotWork1::listPath(const KyvEventSearchInfo& request) {
    // The first window exists because start rejects a request without windows.
    const KyvTime& begin = request.windows[0].beginTime;
    const KyvTime& end = request.windows[0].endTime;
    char path[256];
    std::snprintf(path, sizeof path, "/Quor/PB/list/%s-%d-%d/%s-%d-%d/%d.%d.m3u8", timeFormName(begin.type),
                  static_cast<int>(begin.high), static_cast<int>(begin.low), timeFormName(end.type),
                  static_cast<int>(end.high), static_cast<int>(end.low), request.cameraId, request.secondaryId);
    return path;
}

void SnapshotWork1::doWork() {
    if (job_.isStopping())
        return;
    const int result = SnapshotRequest::send<SnapshotAsyncSocketHandler1>(job_, listPath(job_.search().request()));
    // A result of 0 means the fetch stopped meanwhile; finish then does nothing, as that fetch is
    // no longer the running one.
    if (result != KYVCODE_S_OKAY)
        job_.finish(result);
}

} // namespace Quor::eventsearch
