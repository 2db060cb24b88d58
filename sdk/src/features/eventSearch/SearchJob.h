#pragma once

#include <cstdint>

#include "EventSearch.h"

namespace Quor::eventsearch {

// What every job of a fetch holds: its search, counted while the job lives, and the fetch it belongs to.
class SearchJob {
public:
    SearchJob(EventSearch& search, uint32_t generation) : search_(search), generation_(generation) {
        search_.addJob();
    }
    ~SearchJob() { search_.releaseJob(); }
    SearchJob(const SearchJob&) = delete;
    SearchJob& operator=(const SearchJob&) = delete;

    EventSearch& search() const { return search_; }
    uint32_t generation() const { return generation_; }
    bool isStopping() const { return search_.isStopping(generation_); }
    void finish(int32_t code) const { search_.finish(generation_, code); }

private:
    EventSearch& search_;
    uint32_t generation_;
};

} // namespace Quor::eventsearch
