#include "DecodedPicturePool.h"

#include <algorithm>
#include <mutex>

#include "PreviewFrame.h"
#include "SdkLog.h"
#include "Utility.h"
#include "generic/http_Socket/Semaphore.h"

namespace Quor {

DecodedPicturePool& DecodedPicturePool::instance() {
    static DecodedPicturePool pool;
    return pool;
}

DecodedPicturePool::DecodedPicturePool() {
    for (size_t i = 0; i < entries_.size(); ++i) {
        entries_[i].record = &records_[i];
        entries_[i].index = static_cast<int32_t>(i);
    }
}

DecodedPicturePool::~DecodedPicturePool() {
    for (FrameEntry& entry : entries_)
        PreviewFrame::releaseBuffer(entry.buffer, entry.capacity);
}

void DecodedPicturePool::create() {
    std::lock_guard lock(mutex_);
    created_ = true;
}

bool DecodedPicturePool::isCreated() {
    std::lock_guard lock(mutex_);
    return created_;
}

void DecodedPicturePool::releaseSharedResources() {
    std::lock_guard lock(mutex_);
    for (FrameEntry* entry : queue_)
        entry->state = FrameEntry::kFree;
    queue_.clear();
    posted_ = 0;
    for (FrameEntry& entry : entries_) {
        if (entry.state == FrameEntry::kFree) {
            PreviewFrame::releaseBuffer(entry.buffer, entry.capacity);
            *entry.record = KyvFrameData{};
        }
    }
    callbackSemaphore_ = nullptr;
    created_ = false;
}

void DecodedPicturePool::setCallbackSemaphore(Semaphore* semaphore) {
    std::lock_guard lock(mutex_);
    callbackSemaphore_ = semaphore;
}

bool DecodedPicturePool::hasCallbackSemaphore() {
    std::lock_guard lock(mutex_);
    return callbackSemaphore_ != nullptr;
}

FrameEntry* DecodedPicturePool::acquire() {
    std::lock_guard lock(mutex_);
    if (!created_)
        return nullptr;
    FrameEntry* entry = firstFree();
    if (entry == nullptr) {
        if (queue_.empty())
            return nullptr;
        entry = queue_.front();
        queue_.pop_front();
        posted_ = std::max(posted_ - 1, 0);
    }
    entry->state = FrameEntry::kQueued;
    return entry;
}

FrameEntry* DecodedPicturePool::firstFree() {
    for (FrameEntry& entry : entries_)
        if (entry.state == FrameEntry::kFree)
            return &entry;
    return nullptr;
}

void DecodedPicturePool::publish(FrameEntry* entry) {
    std::lock_guard lock(mutex_);
    // Filled while the pool was being released: nobody is left to deliver it.
    if (!created_) {
        entry->state = FrameEntry::kFree;
        PreviewFrame::releaseBuffer(entry->buffer, entry->capacity);
        return;
    }
    queue_.push_back(entry);
    entry->state = FrameEntry::kReady;
    posted_ = std::min(posted_ + 1, kPictureCount);
    if (callbackSemaphore_ != nullptr)
        callbackSemaphore_->post();
}

FrameEntry* DecodedPicturePool::takeForDelivery(const void* requester) {
    Semaphore* semaphore;
    bool announced = false;
    {
        std::lock_guard lock(mutex_);
        semaphore = callbackSemaphore_;
        if (semaphore != nullptr && posted_ > 0) {
            --posted_;
            announced = true;
        }
    }
    if (semaphore == nullptr)
        SDK_LOG(1, nullptr, "videoPacket(%08X) : < videoPacketSem is NULL >", traceId(requester));
    else if (!announced)
        SDK_LOG(1, nullptr, "videoPacket(%08X) : < assistCallBackSemaphoreCount is 0 >", traceId(requester));
    if (!announced)
        return nullptr;
    std::lock_guard lock(mutex_);
    if (queue_.empty())
        return nullptr;
    FrameEntry* entry = queue_.front();
    queue_.pop_front();
    entry->state = FrameEntry::kDelivering;
    return entry;
}

void DecodedPicturePool::release(FrameEntry* entry) {
    if (entry == nullptr)
        return;
    std::lock_guard lock(mutex_);
    entry->state = FrameEntry::kFree;
}

void DecodedPicturePool::discardFrom(const void* producer) {
    std::lock_guard lock(mutex_);
    for (auto it = queue_.begin(); it != queue_.end();) {
        if ((*it)->producer != producer) {
            ++it;
            continue;
        }
        (*it)->state = FrameEntry::kFree;
        it = queue_.erase(it);
        posted_ = std::max(posted_ - 1, 0);
    }
}

int32_t DecodedPicturePool::postedCount() {
    std::lock_guard lock(mutex_);
    return posted_;
}

int32_t DecodedPicturePool::queuedCount() {
    std::lock_guard lock(mutex_);
    return static_cast<int32_t>(queue_.size());
}

} // namespace Quor
