#pragma once

#include <cstdint>
#include <memory>

#include "ThreadPool.h"

namespace Quor {

// One notification of a device's notify channel on its way to the device's routing, with its own
// copy of the text: the channel reuses its receive buffer at once.
class NotifyWork : public ThreadPool::Work {
public:
    // `data` may be null (no text); otherwise `size` bytes are copied and terminated.
    NotifyWork(Device* device, int32_t uid, const char* data, int32_t size);

    void doWork() override;
    Device* owner() const override { return device_; }

    const char* text() const { return text_.get(); }
    int32_t size() const { return size_; }
    // False when the copy of the text could not be allocated.
    bool isComplete() const { return complete_; }

private:
    Device* device_;
    int32_t uid_;
    int32_t size_;
    std::unique_ptr<char[]> text_;
    bool complete_;
};

} // namespace Quor
