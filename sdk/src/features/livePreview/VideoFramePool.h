#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "FrameEntry.h"
#include "FrameHeaderReader.h"
#include "QuorSDK.h"
#include "generic/http_Socket/Mutex.h"

namespace Quor {

class Semaphore;
class Service;

// The compressed frames of one live video stream: a fixed pool of entries and the queue in which filled
// entries wait, oldest first, for the stream's consumer (its decoding thread, or the video callback thread
// when the stream is delivered compressed). One network thread pushes; when no entry is free, the data a
// decoder can no longer need makes room first.
class VideoFramePool {
public:
    enum class Outcome { kQueued, kWrongSize, kOutOfSequence, kNoEntry, kNoConsumer, kNoMemory };

    static constexpr int32_t kDefaultSize = 5;
    static constexpr int32_t kMaximumSize = 1024;
    static constexpr int32_t kMaximumCallbackPosts = 64;

    // owner names the pool in log lines; logObject picks their log module (may be null).
    VideoFramePool(const void* owner, const Service* logObject);
    ~VideoFramePool();
    VideoFramePool(const VideoFramePool&) = delete;
    VideoFramePool& operator=(const VideoFramePool&) = delete;

    // Replaces the entries by count new ones (the default size for 0 or less, at most kMaximumSize) and
    // starts afresh: nothing queued, no frame seen. Only while no consumer holds an entry.
    void resize(int32_t count);
    int32_t size() const { return size_.load(); }
    // From this many queued frames on, paced decoding takes frames at once.
    int32_t pacingThreshold() const { return size() / 3 + 1; }

    // Who consumes the queue: the decoding thread (true) or the video callback thread.
    void setDecoding(bool decoding);
    bool isDecoding() const { return decoding_.load(); }
    void setDecodingSemaphore(Semaphore* semaphore);
    Semaphore* decodingSemaphore();
    void setCallbackSemaphore(Semaphore* semaphore);

    // The stream's user data, recorded in every entry pushed.
    void setUserData(KyvUserDefinedData userData) { userData_.store(userData); }
    KyvUserDefinedData userData() const { return userData_.load(); }

    // The network thread's side: a received key (16) or predicted (32) frame, one part payload read with the
    // recorder's header layout. The frame's sizes, the predicted frames' sequence and the room in the pool
    // decide whether it is queued.
    Outcome pushKeyFrame(const uint8_t* part, size_t length, const FrameHeaderLayout& layout);
    Outcome pushPredictedFrame(const uint8_t* part, size_t length, const FrameHeaderLayout& layout);

    // The decoding step's side. True when a posted frame is pending or a frame is queued; a pending post is
    // used up.
    bool claimPendingFrame();
    int32_t queueSize();
    FrameEntry* takeOldest();
    // Takes the oldest frame when accept(record, queue size) says so; runs under the queue lock.
    template <class Accept> FrameEntry* takeOldestIf(Accept accept) {
        std::lock_guard lock(mutex_);
        if (queue_.empty() || !accept(static_cast<const KyvFrameData&>(*queue_.front()->record),
                                      static_cast<int32_t>(queue_.size())))
            return nullptr;
        return popOldest();
    }

    // The video callback thread's side for a stream delivered compressed: the oldest frame when one is
    // announced, null otherwise; never waits.
    FrameEntry* takeForDelivery();

    // Sets an entry that a consumer has finished with free.
    void release(FrameEntry* entry);

private:
    enum class Kind { kKey, kPredicted };

    Outcome push(Kind kind, const uint8_t* part, size_t length, const FrameHeaderLayout& layout);
    bool admitsSizes(Kind kind, const FrameHeaderReader& frame, size_t partLength);
    bool followsNewest(uint8_t sequence);
    FrameEntry* acquireEntry(Kind kind, uint8_t sequence);
    FrameEntry* firstFree();
    FrameEntry* reclaim(Kind kind);
    FrameEntry* removeQueued(std::deque<FrameEntry*>::iterator position);
    Outcome fill(Kind kind, FrameEntry& entry, const uint8_t* part, size_t length,
                 const FrameHeaderLayout& layout, uint32_t dataSize);
    Outcome enqueue(FrameEntry& entry, uint8_t sequence);
    FrameEntry* popOldest();
    void freeEntries();
    uint32_t ownerId() const;

    const void* owner_;
    const Service* logObject_;
    std::vector<FrameEntry> entries_;
    std::vector<KyvFrameData> records_;
    std::atomic<int32_t> size_{0};
    std::atomic<bool> decoding_{false};
    std::atomic<KyvUserDefinedData> userData_{nullptr};

    // Guards the queue, the entry states, the counts and the semaphore pointers.
    Mutex mutex_;
    std::deque<FrameEntry*> queue_;
    Semaphore* decodingSemaphore_ = nullptr;
    Semaphore* callbackSemaphore_ = nullptr;
    int32_t decodingPending_ = 0;
    int32_t callbackPosted_ = 0;
    int32_t lastPushedSequence_ = 0;

    // Touched by the network thread only.
    bool wrongSize_ = false;
};

} // namespace Quor
