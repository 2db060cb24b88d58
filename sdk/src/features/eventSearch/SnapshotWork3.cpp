/*
 * Sends one request for each line passed to processLine, with SnapshotAsyncSocketHandler3 as the
 * handler type.
 */
#include "SnapshotWork3.h"

#include "SnapshotAsyncSocketHandler3.h"
#include "SnapshotRequest.h"

namespace Quor::eventsearch {

int SnapshotWork3::processLine(const std::string& line) {
    return SnapshotRequest::send<SnapshotAsyncSocketHandler3>(job(), line);
}

} // namespace Quor::eventsearch
