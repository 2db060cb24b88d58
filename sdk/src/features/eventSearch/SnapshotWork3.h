#pragma once

#include "SnapshotListWork.h"

namespace Quor::eventsearch {

// Last step of a fetch: asks for every day index an index list names.
class SnapshotWork3 : public SnapshotListWork {
public:
    using SnapshotListWork::SnapshotListWork;

protected:
    int processLine(const std::string& line) override;
};

} // namespace Quor::eventsearch
