/*
 * Runs one background thread that passes a packet's received audio to the caller's callback.
 * serve() starts the thread on first use and points it at a packet, wake() marks work as pending,
 * and stop() takes the instance out of the shared pointer before ending it. Locks are taken in one
 * order: the file-wide one that guards the pointer, then the instance's own, which guards its
 * packet and flags. deliver() holds neither while a chunk is being handed over.
 */
#include "ToolTwoWayWriteThread.h"

#include <new>
#include <system_error>

#include "ToolTwoWayAudioPacket.h"

namespace Quor {

namespace {

std::mutex writeThreadMutex;
ToolTwoWayWriteThread* instance = nullptr;

} // namespace

ToolTwoWayWriteThread::~ToolTwoWayWriteThread() {
    finish();
}

bool ToolTwoWayWriteThread::serve(ToolTwoWayAudioPacket* packet) {
    std::lock_guard lock(writeThreadMutex);
    if (instance == nullptr) {
        auto* created = new (std::nothrow) ToolTwoWayWriteThread();
        if (created == nullptr)
            return false;
        try {
            created->thread_ = std::thread([created] { created->run(); });
        } catch (const std::system_error&) {
            // The instance pointer is still null here, so a later serve() can try again.
            delete created;
            return false;
        }
        instance = created;
    }
    std::lock_guard threadLock(instance->mutex_);
    instance->packet_ = packet;
    // Set for a newly served packet too, so chunks queued before this call go out without a
    // wake().
    instance->pending_ = true;
    instance->wakeUp_.notify_one();
    return true;
}

void ToolTwoWayWriteThread::wake() {
    std::lock_guard lock(writeThreadMutex);
    if (instance == nullptr)
        return;
    std::lock_guard threadLock(instance->mutex_);
    instance->pending_ = true;
    instance->wakeUp_.notify_one();
}

void ToolTwoWayWriteThread::stop(const ToolTwoWayAudioPacket* packet) {
    ToolTwoWayWriteThread* stopping = nullptr;
    {
        std::lock_guard lock(writeThreadMutex);
        if (instance == nullptr)
            return;
        {
            std::lock_guard threadLock(instance->mutex_);
            if (instance->packet_ != packet)
                return;
        }
        stopping = instance;
        // Cleared before the join, so a new serve() can start another thread while this one is
        // still ending.
        instance = nullptr;
    }
    // Stopped from its own callback, the thread can't be joined: it deletes itself once the call is over.
    if (stopping->thread_.get_id() == std::this_thread::get_id()) {
        std::lock_guard lock(stopping->mutex_);
        stopping->stopping_ = true;
        stopping->deletesItself_ = true;
        // Once detached, the thread isn't joinable, so finish() skips the join when run() deletes
        // the object.
        stopping->thread_.detach();
        return;
    }
    delete stopping;
}

void ToolTwoWayWriteThread::finish() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        wakeUp_.notify_one();
    }
    if (thread_.joinable())
        thread_.join();
}

void ToolTwoWayWriteThread::run() {
    deliver();
    bool deletesItself = false;
    {
        std::lock_guard lock(mutex_);
        deletesItself = deletesItself_;
    }
    if (deletesItself)
        delete this;
}

void ToolTwoWayWriteThread::deliver() {
    for (;;) {
        ToolTwoWayAudioPacket* packet = nullptr;
        {
            std::unique_lock lock(mutex_);
            wakeUp_.wait(lock, [this] { return stopping_ || pending_; });
            if (stopping_)
                return;
            // Cleared before the queue is drained: a chunk arriving meanwhile sets it again and
            // causes another pass.
            pending_ = false;
            packet = packet_;
        }
        while (packet != nullptr && !packet->closing() && packet->deliverOne()) {
            std::lock_guard lock(mutex_);
            if (stopping_)
                return;
        }
    }
}

} // namespace Quor
