#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "QuorSDK.h"

namespace Quor {

class Device;
class Service;

namespace eventsearch {

// The event search of a playback service: fetches a recorder's day index into the caller's buffer in
// chained jobs on the worker pool and sorts it into the caller's windows. Every job counts itself while it
// lives and belongs to the fetch (generation) that made it; a job of an earlier fetch acts as stopped.
class EventSearch {
public:
    enum State : int32_t { kIdle = 0, kRunning = 1, kStopping = 2 };

    explicit EventSearch(Service& service);
    EventSearch(const EventSearch&) = delete;
    EventSearch& operator=(const EventSearch&) = delete;

    void setCallback(KyvEventSearchCallback callback) { callback_.store(callback); }
    KyvEventSearchCallback callback() const { return callback_.load(); }
    // 1, 1004, 1005 or 4004001 while a fetch runs.
    int start(const KyvEventSearchInfo* request);
    // 1, or 4004002 when no fetch runs.
    int stop();
    // Sorts the request's index buffer into its windows: 1, 1004 or 1005.
    int sort(const KyvEventSearchInfo* request) const;
    // Stops a running fetch and waits until its last job has ended.
    void closeAndWait();

    // For the jobs.
    Service& service() const { return service_; }
    Device& device() const;
    const KyvEventSearchInfo& request() const { return request_; }
    uint32_t generation() const { return generation_.load(); }
    bool isStopping(uint32_t generation) const;
    // The caller's index buffer of the fetch; false when that fetch is stopping or over.
    bool indexBuffer(uint32_t generation, KyvEventSearchBuffer& buffer) const;
    // Reports a failure once: the fetch stops and the error event goes out.
    void finish(uint32_t generation, int32_t code);
    // The day index is in the buffer: the fetch is done and event 1 goes out.
    void deliver(uint32_t generation);
    void addJob();
    void releaseJob();

    // Tests only: runs on the delivering thread once a fetch has gone idle, before its event goes out, so
    // that a test can start the next fetch in between. Null for none.
    static void setIdleHookForTests(void (*hook)());

private:
    // The event with the record of the search it ends.
    void post(int32_t event, const KyvEventSearchInfo& request);

    Service& service_;
    std::atomic<KyvEventSearchCallback> callback_{nullptr};
    // Guards the state and the job count.
    mutable std::mutex mutex_;
    std::condition_variable idle_;
    State state_ = kIdle;
    int32_t jobs_ = 0;
    std::atomic<uint32_t> generation_{0};
    // Written only by start while no fetch runs.
    KyvEventSearchInfo request_{};
    // The record a callback reads: a copy of the request taken when its search ended, so that a next
    // start may rewrite the request while the callback still reads. Held while the callback runs; a start
    // made from inside the callback posts on the same thread.
    std::recursive_mutex deliveryMutex_;
    KyvEventSearchInfo delivered_{};
};

} // namespace eventsearch
} // namespace Quor
