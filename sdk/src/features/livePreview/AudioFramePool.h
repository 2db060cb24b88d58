#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>

#include "FrameEntry.h"
#include "FrameHeaderLayout.h"
#include "QuorSDK.h"
#include "generic/http_Socket/Mutex.h"
#include "generic/mediaCodec/AudioFrameDecoder.h"

namespace Quor {

class Service;

// The audio frames of one live stream on their way to the audio callback thread: five entries for
// received frames, five for decoded ones, and the queue in which they wait, oldest first. With decoding on,
// a frame is decoded to PCM as it arrives (codecs that carry PCM already are passed on as they are).
// When every entry is taken, arriving frames are dropped.
class AudioFramePool {
public:
    enum class Outcome { kQueued, kWrongType, kWrongSize, kNoEntry, kNoMemory, kDecodeFailed };

    static constexpr int32_t kPoolSize = 5;

    // owner names the pool in log lines; logObject picks their log module (may be null).
    AudioFramePool(const void* owner, const Service* logObject);
    ~AudioFramePool();
    AudioFramePool(const AudioFramePool&) = delete;
    AudioFramePool& operator=(const AudioFramePool&) = delete;

    void setDecoding(bool decoding) { decoding_.store(decoding); }
    bool isDecoding() const { return decoding_.load(); }

    // The network thread's side: one received part and the type its head announced.
    Outcome push(int32_t partType, const uint8_t* part, size_t length, const FrameHeaderLayout& layout);

    // The callback thread's side: the oldest queued frame, or null; it goes back through release().
    FrameEntry* takeForDelivery();
    void release(FrameEntry* entry);

    int32_t queuedCount();

private:
    using Entries = std::array<FrameEntry, kPoolSize>;

    FrameEntry* acquire(Entries& entries);
    void setFree(FrameEntry* entry);
    Outcome store(FrameEntry& entry, const uint8_t* part, size_t length, const FrameHeaderLayout& layout);
    Outcome decodeAndQueue(FrameEntry& compressed);
    void enqueue(FrameEntry& entry);
    bool passesUndecoded(uint32_t codec) const;
    uint32_t ownerId() const;

    const void* owner_;
    const Service* logObject_;
    std::atomic<bool> decoding_{false};
    AudioFrameDecoder decoder_;
    std::array<KyvFrameData, kPoolSize> compressedRecords_{};
    std::array<KyvFrameData, kPoolSize> decodedRecords_{};
    // Received frames keep their data in the entry's buffer; decoded ones in the buffer that the record's
    // data address points at (the decoder's copy mode grows it).
    Entries compressed_{};
    Entries decoded_{};

    // Guards the queue and the entry states.
    Mutex mutex_;
    std::deque<FrameEntry*> queue_;
};

} // namespace Quor
