#include "EventSearch.h"

#include <atomic>
#include <memory>
#include <new>

#include "DayIndexSorter.h"
#include "Device.h"
#include "KyvCode.h"
#include "Service.h"
#include "SnapshotWork1.h"
#include "ThreadPool.h"

namespace Quor::eventsearch {

namespace {

std::atomic<void (*)()> idleHookForTests{nullptr};

bool isComplete(const KyvEventSearchInfo* request) {
    return request != nullptr && request->indexBuffer != nullptr && request->indexBuffer->buffer != nullptr &&
           request->windowCount > 0 && request->windows != nullptr;
}

} // namespace

EventSearch::EventSearch(Service& service) : service_(service) {}

Device& EventSearch::device() const {
    return service_.getDevice();
}

int EventSearch::start(const KyvEventSearchInfo* request) {
    if (!isComplete(request)) {
        // Said to the caller of this start, not to the one of the search before.
        post(KYVCODE_E_INVALID_PARAMETER, request != nullptr ? *request : KyvEventSearchInfo{});
        return KYVCODE_E_INVALID_PARAMETER;
    }
    {
        std::lock_guard lock(mutex_);
        if (state_ != kIdle)
            return KYVCODE_E_COMMAND_BUSY;
        state_ = kRunning;
        request_ = *request;
        ++generation_;
        // Held until the first job counts itself, so that jobs left from an earlier fetch that end meanwhile
        // cannot set this one idle; released below, which also settles a fetch that never got a job.
        ++jobs_;
    }
    std::unique_ptr<SnapshotWork1> work(new (std::nothrow) SnapshotWork1(*this, generation()));
    const int result = work ? KYVCODE_S_OKAY : KYVCODE_E_OUT_OF_MEMORY;
    if (work)
        ThreadPool::instance().addWork(std::move(work));
    else
        finish(generation(), result);
    releaseJob();
    return result;
}

int EventSearch::stop() {
    std::lock_guard lock(mutex_);
    if (state_ != kRunning)
        return KYVCODE_E_COMMAND_NOT_STARTED;
    state_ = kStopping;
    return KYVCODE_S_OKAY;
}

int EventSearch::sort(const KyvEventSearchInfo* request) const {
    if (request == nullptr || request->indexBuffer == nullptr || request->indexBuffer->buffer == nullptr ||
        (request->windowCount > 0 && request->windows == nullptr))
        return KYVCODE_E_INVALID_PARAMETER;
    return DayIndexSorter::sort(*request, device().getDeviceInfo().is64BitServer);
}

void EventSearch::closeAndWait() {
    std::unique_lock lock(mutex_);
    // Jobs left over after a delivered index stop too: the service is about to go.
    if (state_ != kIdle || jobs_ > 0)
        state_ = kStopping;
    idle_.wait(lock, [this] { return jobs_ == 0; });
}

// A fetch that has reported its index is over too: a period over several days lists one index a day, and
// the next one would be written over the reported one, into a buffer the caller may have freed meanwhile.
bool EventSearch::isStopping(uint32_t generation) const {
    std::lock_guard lock(mutex_);
    return state_ != kRunning || generation != generation_.load();
}

bool EventSearch::indexBuffer(uint32_t generation, KyvEventSearchBuffer& buffer) const {
    std::lock_guard lock(mutex_);
    if (state_ != kRunning || generation != generation_.load())
        return false;
    buffer = *request_.indexBuffer;
    return true;
}

void EventSearch::finish(uint32_t generation, int32_t code) {
    KyvEventSearchInfo ended;
    {
        std::lock_guard lock(mutex_);
        if (state_ != kRunning || generation != generation_.load())
            return;
        state_ = kStopping;
        ended = request_;
    }
    post(code, ended);
}

// The request is taken with the end of its search: once idle, the next start may replace it before the
// answer goes out, and that answer must not reach the next search's caller.
void EventSearch::deliver(uint32_t generation) {
    KyvEventSearchInfo ended;
    {
        std::lock_guard lock(mutex_);
        if (state_ != kRunning || generation != generation_.load())
            return;
        state_ = kIdle;
        ended = request_;
    }
    if (const auto hook = idleHookForTests.load())
        hook();
    post(1, ended);
}

void EventSearch::setIdleHookForTests(void (*hook)()) {
    idleHookForTests.store(hook);
}

void EventSearch::addJob() {
    std::lock_guard lock(mutex_);
    ++jobs_;
}

void EventSearch::releaseJob() {
    std::lock_guard lock(mutex_);
    if (--jobs_ > 0)
        return;
    state_ = kIdle;
    idle_.notify_all();
}

void EventSearch::post(int32_t event, const KyvEventSearchInfo& request) {
    const KyvEventSearchCallback callback = callback_.load();
    if (callback == nullptr)
        return;
    std::lock_guard delivery(deliveryMutex_);
    delivered_ = request;
    // The user value is pointer-sized: it goes to the callback directly, not through the 32-bit event code.
    callback(event, reinterpret_cast<intptr_t>(&delivered_), reinterpret_cast<intptr_t>(delivered_.userData));
}

} // namespace Quor::eventsearch
