#pragma once

#include "SnapshotListWork.h"

namespace Quor::eventsearch {

// Second step of a fetch: asks for every index list ("/Quor/PB/S/" line) of the playback list.
class SnapshotWork2 : public SnapshotListWork {
public:
    using SnapshotListWork::SnapshotListWork;

protected:
    int processLine(const std::string& line) override;
};

} // namespace Quor::eventsearch
