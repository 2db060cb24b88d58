/*
 * Destroys queued devices one after another on a worker thread that the first request starts and
 * drain joins.
 */
#include "DeviceReaper.h"

#include "Device.h"

namespace Quor {

DeviceReaper& DeviceReaper::instance() {
    static DeviceReaper reaper;
    return reaper;
}

DeviceReaper::~DeviceReaper() {
    drain();
}

void DeviceReaper::releaseLater(Device* device) {
    device->silence();
    std::lock_guard lock(mutex_);
    queue_.push_back(device);
    if (!thread_.joinable())
        thread_ = std::thread(&DeviceReaper::run, this);
    queued_.notify_one();
}

void DeviceReaper::drain() {
    // The thread is moved out under the lock but joined without it, because run needs the mutex to
    // finish.
    std::thread ending;
    {
        std::lock_guard lock(mutex_);
        draining_ = true;
        ending.swap(thread_);
    }
    queued_.notify_one();
    if (ending.joinable())
        ending.join();
    std::lock_guard lock(mutex_);
    draining_ = false;
}

void DeviceReaper::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        queued_.wait(lock, [this] { return draining_ || !queue_.empty(); });
        // Draining alone does not end the loop: the devices still queued are destroyed first.
        if (queue_.empty())
            return;
        Device* device = queue_.front();
        queue_.pop_front();
        // Destroy may wait for deliveries, so requests must be able to queue meanwhile.
        lock.unlock();
        Device::Destroy(device);
        lock.lock();
    }
}

} // namespace Quor
