#pragma once

#include <cstddef>
#include <cstdint>

#include "QuorSDK.h"

namespace Quor::eventsearch {

// Sorts the entries of a day index (little-endian: a header, 24 hour blocks of 16 bytes, then 8-byte
// entries at the offsets the blocks give) into the request's windows. Nothing outside the index buffer is
// read: hour blocks and entries that reach past it are skipped.
class DayIndexSorter {
public:
    static constexpr int kHours = 24;
    static constexpr size_t kHourBlockSize = 16;
    static constexpr size_t kEntrySize = sizeof(KyvTimeLineSnapShot);

    // 1, 1004 for an unknown server kind, 1005 when the counters cannot be had. `is64BitServer` picks the
    // header size: 0 gives 16 bytes, 1 gives 24.
    static int sort(const KyvEventSearchInfo& request, int32_t is64BitServer);
};

} // namespace Quor::eventsearch
