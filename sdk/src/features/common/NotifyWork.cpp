/*
 * Copies a notification's text while the work item is built, so that doWork() can later pass it to
 * the device's routing.
 */
#include "NotifyWork.h"

#include <cstring>
#include <new>

#include "Device.h"

namespace Quor {

NotifyWork::NotifyWork(Device* device, int32_t uid, const char* data, int32_t size)
    : device_(device), uid_(uid), size_(data != nullptr && size > 0 ? size : 0), complete_(true) {
    // Null data leaves text_ null with complete_ still true, so doWork() passes on a null text of
    // size 0.
    if (data == nullptr)
        return;
    text_.reset(new (std::nothrow) char[static_cast<size_t>(size_) + 1]);
    if (!text_) {
        complete_ = false;
        return;
    }
    std::memcpy(text_.get(), data, static_cast<size_t>(size_));
    text_[size_] = '\0';
}

void NotifyWork::doWork() {
    device_->dispatchNotify(uid_, text_.get(), size_);
}

} // namespace Quor
