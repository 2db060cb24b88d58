/*
 * Requests each listed path under one prefix and passes over other lines without failing the
 * fetch.
 */
#include "SnapshotWork2.h"

#include "KyvCode.h"
#include "SnapshotAsyncSocketHandler2.h"
#include "SnapshotRequest.h"

namespace Quor::eventsearch {

int SnapshotWork2::processLine(const std::string& line) {
    // Searching backwards from position 0 can match only at the line's start.
    if (line.rfind("/Quor/PB/S/", 0) != 0)
        return KYVCODE_S_OKAY;
    return SnapshotRequest::send<SnapshotAsyncSocketHandler2>(job(), line);
}

} // namespace Quor::eventsearch
