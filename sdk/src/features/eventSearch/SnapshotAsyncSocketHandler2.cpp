/*
 * Keeps the inherited spooling and only swaps in SnapshotWork3 as the list's reader.
 */
#include "SnapshotAsyncSocketHandler2.h"

#include "SnapshotWork3.h"

namespace Quor::eventsearch {

bool SnapshotAsyncSocketHandler2::queueNextWork(FILE* file) {
    return SnapshotListWork::queue<SnapshotWork3>(job(), file);
}

} // namespace Quor::eventsearch
