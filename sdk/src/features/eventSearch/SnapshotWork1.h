#pragma once

#include <string>

#include "SearchJob.h"
#include "ThreadPool.h"

namespace Quor::eventsearch {

// First step of a fetch: asks for the playback list of the search period.
class SnapshotWork1 : public ThreadPool::Work {
public:
    SnapshotWork1(EventSearch& search, uint32_t generation) : job_(search, generation) {}

    void doWork() override;
    Device* owner() const override;

    // The playback list of the request's first window and camera.
    static std::string listPath(const KyvEventSearchInfo& request);

private:
    SearchJob job_;
};

} // namespace Quor::eventsearch
