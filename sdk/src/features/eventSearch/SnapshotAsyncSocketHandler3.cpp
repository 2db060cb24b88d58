/*
 * Writes the answer straight into the caller's buffer: the header step sets both pointers, content
 * steps advance position_ towards end_, and the end step delivers.
 */
#include "SnapshotAsyncSocketHandler3.h"

#include <algorithm>
#include <cstring>

#include "KyvCode.h"

namespace Quor::eventsearch {

int SnapshotAsyncSocketHandler3::processHttpHeader() {
    KyvEventSearchBuffer buffer{};
    if (!job().search().indexBuffer(job().generation(), buffer))
        return 0;
    position_ = buffer.buffer;
    end_ = buffer.buffer + buffer.size;
    return KYVCODE_S_OKAY;
}

int SnapshotAsyncSocketHandler3::processHttpContent(const char* data, int32_t size) {
    if (job().isStopping())
        return 0;
    // With 10 bytes of room and 16 arriving, 10 are copied; later pieces copy 0 and the fetch
    // still goes on.
    const auto copied = std::min(static_cast<size_t>(size), static_cast<size_t>(end_ - position_));
    std::memcpy(position_, data, copied);
    position_ += copied;
    return KYVCODE_S_OKAY;
}

int SnapshotAsyncSocketHandler3::processHttpEnd() {
    job().search().deliver(job().generation());
    return KYVCODE_S_OKAY;
}

} // namespace Quor::eventsearch
