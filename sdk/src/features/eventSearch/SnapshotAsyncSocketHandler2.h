#pragma once

#include "SnapshotAsyncSocketHandler1.h"

namespace Quor::eventsearch {

// Receives an index list into a temporary file and hands it to a SnapshotWork3.
class SnapshotAsyncSocketHandler2 : public SnapshotAsyncSocketHandler1 {
public:
    using SnapshotAsyncSocketHandler1::SnapshotAsyncSocketHandler1;

protected:
    bool queueNextWork(FILE* file) override;
};

} // namespace Quor::eventsearch
