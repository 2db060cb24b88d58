#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "SimpleSingleton.h"
#include "generic/http_Socket/HandlerThread.h"

namespace Quor {

class Device;

// The process-wide worker pool: queued work items run one after another in queue order (with
// one worker, strictly so), off the thread that produced them.
class ThreadPool : public SimpleSingleton<ThreadPool>, public Thread::Handler {
public:
    static constexpr int kMaxWorkers = 8;

    class Work {
    public:
        virtual ~Work() = default;
        virtual void doWork() = 0;
        // The device the item belongs to, so that the device's items go when the device does.
        virtual Device* owner() const { return nullptr; }
    };

    ThreadPool() = default;
    // Stops the workers; items still queued are destroyed without running.
    ~ThreadPool() override;
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // 1 started; 0 already started; 1004 count outside 1..8; 1009 a thread could not be made.
    int startWork(int count);
    // 0 when no worker runs; else every worker finishes the item in hand and is joined, then 1.
    // Queued items stay queued. Not to be called from a work item.
    int stopWork();
    // The pool owns the item from now on.
    void addWork(std::unique_ptr<Work> work);
    // Queues a notification of the device's notify channel for its routing (Device::dispatchNotify),
    // with a copy of the text; null `data` means no text. Dropped, with a log line, when out of memory.
    void postNotify(Device* device, int32_t uid, const char* data, int32_t size);
    // Destroys the device's queued items without running them and waits until none of its items
    // is running any more (except one on the calling worker itself).
    void removeWorkOf(const Device* device);

private:
    void run() override;
    void stopWorkers();
    std::unique_ptr<Work> takeWork();
    void finishWork(std::unique_ptr<Work> work);
    bool isRunningItemOf(const Device* device) const;

    std::mutex controlMutex_; // serialises startWork and stopWork
    std::vector<std::unique_ptr<HandlerThread>> workers_;

    mutable std::mutex queueMutex_;
    std::condition_variable queueChanged_;
    std::condition_variable itemFinished_;
    bool running_ = false;
    std::deque<std::unique_ptr<Work>> queue_;
    // The owner of each item being run, with the worker that runs it.
    std::vector<std::pair<std::thread::id, const Device*>> inProgress_;
};

} // namespace Quor
