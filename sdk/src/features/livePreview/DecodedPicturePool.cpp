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
    posted_.store(0);
    for (FrameEntry& entry : entries_) {
        if (entry.state == FrameEntry::kFree) {
            PreviewFrame::releaseBuffer(entry.buffer, entry.capacity);
            *entry.record = KyvFrameData{};
        }
    }
    callbackSemaphore_.store(nullptr);
    created_ = false;
}

void DecodedPicturePool::setCallbackSemaphore(Semaphore* semaphore) {
    std::lock_guard lock(mutex_);
    callbackSemaphore_.store(semaphore);
}

// Asked before every decode; publish looks again under the mutex.
bool DecodedPicturePool::hasCallbackSemaphore() {
    return callbackSemaphore_.load() != nullptr;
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
        posted_.store(std::max(posted_.load() - 1, 0));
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

// The callback thread is woken after the mutex is let go: woken under it, it would at once block on the
// mutex and need a second wake. Its semaphore outlives the post, since the thread ends only once every
// decoding stream has left its decoding thread, and a decoding step publishes while its stream is there.
void DecodedPicturePool::publish(FrameEntry* entry) {
    Semaphore* semaphore = nullptr;
    {
        std::lock_guard lock(mutex_);
        // Filled while the pool was being released: nobody is left to deliver it.
        if (!created_) {
            entry->state = FrameEntry::kFree;
            PreviewFrame::releaseBuffer(entry->buffer, entry->capacity);
            return;
        }
        queue_.push_back(entry);
        entry->state = FrameEntry::kReady;
        posted_.store(std::min(posted_.load() + 1, kPictureCount));
        semaphore = callbackSemaphore_.load();
    }
    if (semaphore != nullptr)
        semaphore->post();
}

FrameEntry* DecodedPicturePool::takeForDelivery(const void* requester) {
    if (posted_.load() > 0) {
        std::lock_guard lock(mutex_);
        if (callbackSemaphore_.load() != nullptr && posted_.load() > 0) {
            posted_.store(posted_.load() - 1);
            return popForDelivery();
        }
    }
    if (callbackSemaphore_.load() == nullptr)
        SDK_LOG(1, nullptr, "videoPacket(%08X) : < videoPacketSem is NULL >", traceId(requester));
    else
        SDK_LOG(1, nullptr, "videoPacket(%08X) : < assistCallBackSemaphoreCount is 0 >", traceId(requester));
    return nullptr;
}

// An announcement is used up even when its picture has been discarded since.
FrameEntry* DecodedPicturePool::popForDelivery() {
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
        posted_.store(std::max(posted_.load() - 1, 0));
    }
}

int32_t DecodedPicturePool::postedCount() {
    std::lock_guard lock(mutex_);
    return posted_.load();
}

int32_t DecodedPicturePool::queuedCount() {
    std::lock_guard lock(mutex_);
    return static_cast<int32_t>(queue_.size());
}

} // namespace Quor
