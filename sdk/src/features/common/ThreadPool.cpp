/*
 * Runs queued work items on a fixed set of worker threads. addWork appends an item; a worker in
 * run() takes the oldest, notes its owner in inProgress_, runs and destroys it, and then removes
 * the note. removeWorkOf relies on both the queue and these notes to clear out a device's work.
 * controlMutex_ serialises starting and stopping and is taken before queueMutex_, which guards the
 * queue, the notes and running_.
 */
#include "ThreadPool.h"

#include <algorithm>

#include <new>

#include "Device.h"
#include "KyvCode.h"
#include "NotifyWork.h"
#include "SdkLog.h"

namespace Quor {

ThreadPool::~ThreadPool() {
    stopWork();
    // Items that never ran are destroyed when this goes out of scope, after queueMutex_ has been
    // released.
    std::deque<std::unique_ptr<Work>> left;
    {
        std::lock_guard lock(queueMutex_);
        left.swap(queue_);
    }
}

int ThreadPool::startWork(int count) {
    // A count below 1 is refused like one above 8: it would start no worker and still report success.
    if (count < 1 || count > kMaxWorkers)
        return KYVCODE_E_INVALID_PARAMETER;
    std::lock_guard control(controlMutex_);
    if (!workers_.empty())
        return 0;
    {
        std::lock_guard lock(queueMutex_);
        // Set before the first thread starts, as a worker that finds it false ends at once.
        running_ = true;
    }
    for (int i = 0; i < count; ++i) {
        auto worker = std::make_unique<HandlerThread>(*this);
        if (!worker->start()) {
            // A partial start is undone, so a failure leaves no worker behind.
            stopWorkers();
            return KYVCODE_E_THREAD_CREATE_FAILED;
        }
        workers_.push_back(std::move(worker));
    }
    return KYVCODE_S_OKAY;
}

int ThreadPool::stopWork() {
    std::lock_guard control(controlMutex_);
    if (workers_.empty())
        return 0;
    stopWorkers();
    return KYVCODE_S_OKAY;
}

void ThreadPool::stopWorkers() {
    {
        std::lock_guard lock(queueMutex_);
        // Changed under the lock, so that a worker about to wait cannot miss the wake-up. Items
        // still queued stay there for a later startWork or the destructor.
        running_ = false;
    }
    queueChanged_.notify_all();
    // Last started first; destroying a worker joins its thread.
    while (!workers_.empty())
        workers_.pop_back();
}

void ThreadPool::addWork(std::unique_ptr<Work> work) {
    if (!work)
        return;
    {
        std::lock_guard lock(queueMutex_);
        queue_.push_back(std::move(work));
    }
    queueChanged_.notify_one();
}

void ThreadPool::postNotify(Device* device, int32_t uid, const char* data, int32_t size) {
    std::unique_ptr<NotifyWork> work(new (std::nothrow) NotifyWork(device, uid, data, size));
    // An incomplete item is treated like a failed allocation: the notification is dropped and only
    // logged.
    if (!work || !work->isComplete()) {
        SDK_LOG(3, device, "new NotifyWork(device, serviceId, data, size) return NULL");
        return;
    }
    addWork(std::move(work));
}

// Takes the device's queued items out, then waits for those running on other threads. The wait
// releases the lock, so work added for the device meanwhile is not removed; posting has to stop
// first.
void ThreadPool::removeWorkOf(const Device* device) {
    if (device == nullptr)
        return;
    std::vector<std::unique_ptr<Work>> removed;
    std::unique_lock lock(queueMutex_);
    for (auto it = queue_.begin(); it != queue_.end();) {
        if ((*it)->owner() == device) {
            removed.push_back(std::move(*it));
            it = queue_.erase(it);
        } else {
            ++it;
        }
    }
    itemFinished_.wait(lock, [&] { return !isRunningItemOf(device); });
    lock.unlock();
    // The removed items are destroyed here, outside the lock.
}

bool ThreadPool::isRunningItemOf(const Device* device) const {
    // The calling thread's own item is left out, since a work item that removes its own device's
    // work would otherwise wait for itself for ever.
    auto self = std::this_thread::get_id();
    return std::any_of(inProgress_.begin(), inProgress_.end(),
                       [&](const auto& entry) { return entry.second == device && entry.first != self; });
}

void ThreadPool::run() {
    while (std::unique_ptr<Work> work = takeWork()) {
        work->doWork();
        finishWork(std::move(work));
    }
}

std::unique_ptr<ThreadPool::Work> ThreadPool::takeWork() {
    std::unique_lock lock(queueMutex_);
    queueChanged_.wait(lock, [this] { return !running_ || !queue_.empty(); });
    // Stopping takes precedence over items still in the queue.
    if (!running_)
        return nullptr;
    std::unique_ptr<Work> work = std::move(queue_.front());
    queue_.pop_front();
    // Noted under the same lock that took the item off the queue, so removeWorkOf finds it in one
    // place or the other.
    inProgress_.emplace_back(std::this_thread::get_id(), work->owner());
    return work;
}

void ThreadPool::finishWork(std::unique_ptr<Work> work) {
    // Destroyed before it leaves the in-progress list: removeWorkOf waits for the destruction too.
    work.reset();
    {
        std::lock_guard lock(queueMutex_);
        auto self = std::this_thread::get_id();
        std::erase_if(inProgress_, [&](const auto& entry) { return entry.first == self; });
    }
    // Wakes all, since the waiting threads may be waiting for different devices.
    itemFinished_.notify_all();
}

} // namespace Quor
