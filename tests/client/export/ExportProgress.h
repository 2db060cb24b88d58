#pragma once

#include "QueuedSignalSpy.h"

namespace exporttest {

// The export's progress comes from the SDK's callback thread and reaches 100 only at the end, signalled after
// the end's close was asked for.
inline bool progressReachedTheEnd(const testsupport::QueuedSignalSpy& progress) {
    return progress.size() > 0 && progress.last().at(0).toInt() == 100;
}

} // namespace exporttest
