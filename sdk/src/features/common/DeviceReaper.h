#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace Quor {

class Device;

// Releases the devices whose release was asked for from inside an event of the SDK: the release waits for
// the device's deliveries to end, and that one cannot end while the release runs inside it. Here it runs
// on a thread of its own, as soon as the delivery has returned.
class DeviceReaper {
public:
    static DeviceReaper& instance();

    ~DeviceReaper();

    // Silences the device's handler at once and queues the device's release.
    void releaseLater(Device* device);
    // Releases every queued device and ends the thread; a later request starts a new one.
    void drain();

private:
    DeviceReaper() = default;
    void run();

    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<Device*> queue_;
    bool draining_ = false;
    std::thread thread_;
};

} // namespace Quor
