/*
 * Spools an answer piece by piece and, at its end, passes the rewound file to the next job, which
 * subclasses choose.
 */
#include "SnapshotAsyncSocketHandler1.h"

#include "KyvCode.h"
#include "SnapshotWork2.h"

namespace Quor::eventsearch {

int SnapshotAsyncSocketHandler1::processHttpHeader() {
    return answer_.open();
}

int SnapshotAsyncSocketHandler1::processHttpContent(const char* data, int32_t size) {
    return answer_.append(data, size);
}

int SnapshotAsyncSocketHandler1::processHttpEnd() {
    if (job().isStopping())
        return KYVCODE_S_OKAY;
    if (!queueNextWork(answer_.rewound()))
        return KYVCODE_E_OUT_OF_MEMORY;
    // Comes only after queueing succeeded, since the queued work then owns the file and closes it.
    answer_.handOn();
    return KYVCODE_S_OKAY;
}

bool SnapshotAsyncSocketHandler1::queueNextWork(FILE* file) {
    return SnapshotListWork::queue<SnapshotWork2>(job(), file);
}

} // namespace Quor::eventsearch
