#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>

#include "FrameEntry.h"
#include "QuorSDK.h"
#include "generic/http_Socket/Mutex.h"

namespace Quor {

class Semaphore;

// The decoded pictures of every decoding live stream of the process: 64 entries and one queue, oldest
// first, from which the video callback thread delivers them. When all are taken, the oldest undelivered
// picture makes room: the newest pictures win.
class DecodedPicturePool {
public:
    static constexpr int32_t kPictureCount = 64;

    // The process-wide pool.
    static DecodedPicturePool& instance();

    DecodedPicturePool();
    ~DecodedPicturePool();
    DecodedPicturePool(const DecodedPicturePool&) = delete;
    DecodedPicturePool& operator=(const DecodedPicturePool&) = delete;

    // Makes the entries available; the first stream's pool sizing does it.
    void create();
    bool isCreated();
    // Empties the queue, frees the pictures and forgets the callback semaphore (the callback thread owns it).
    // Entries that a decoding step is filling stay with it and are set free when it publishes them.
    void releaseSharedResources();

    // The video callback thread's frame semaphore, posted once for every picture queued.
    void setCallbackSemaphore(Semaphore* semaphore);
    bool hasCallbackSemaphore();

    // The decoding step's side. An entry to fill: the first free one, else the oldest undelivered picture
    // (which is then never delivered); null when the pool is not created or every entry is being filled or
    // delivered.
    FrameEntry* acquire();
    // Queues a filled entry for delivery and announces it.
    void publish(FrameEntry* entry);

    // The video callback thread's side: the oldest picture when one is announced, null otherwise; never
    // waits (the thread waits on the callback semaphore between passes), and takes no lock when nothing is
    // announced, as every decoding stream's turn asks. requester names the asking stream in log lines.
    FrameEntry* takeForDelivery(const void* requester);

    // Sets an entry free: after its delivery, or when its decoding came to nothing.
    void release(FrameEntry* entry);
    // Drops the undelivered pictures of a stream that has stopped, so that none can reach a later stream
    // whose decoder happens to get the same address.
    void discardFrom(const void* producer);

    int32_t postedCount();
    int32_t queuedCount();

private:
    FrameEntry* firstFree();
    // Under the mutex: the oldest picture, marked as being delivered.
    FrameEntry* popForDelivery();

    Mutex mutex_;
    std::array<KyvFrameData, kPictureCount> records_{};
    std::array<FrameEntry, kPictureCount> entries_{};
    std::deque<FrameEntry*> queue_;
    // Changed under the mutex; read without it only to see that nothing is announced.
    std::atomic<Semaphore*> callbackSemaphore_{nullptr};
    std::atomic<int32_t> posted_{0};
    bool created_ = false;
};

} // namespace Quor
