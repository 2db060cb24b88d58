/*
 * Carries audio frames from the network thread to the callback thread through two fixed sets of
 * entries and one queue. push reserves an entry, copies the part into it and queues either that
 * entry or, with decoding on, a second one holding the PCM. The callback thread takes entries with
 * takeForDelivery and must hand each back through release, or the set runs dry. The mutex covers
 * only entry states and the queue; an entry's data is used outside it by whoever holds the entry.
 */
#include "AudioFramePool.h"

#include <cstdlib>
#include <mutex>

#include "FrameHeaderReader.h"
#include "PreviewFrame.h"
#include "PreviewFrameAnnouncement.h"
#include "PuxAudioCodec.h"
#include "SdkLog.h"
#include "Utility.h"
#include "generic/http_Socket/Semaphore.h"

namespace Quor {

AudioFramePool::AudioFramePool(const void* owner, const Service* logObject)
    : owner_(owner), logObject_(logObject) {
    // Entries point into this object's own record arrays, which is why the pool cannot be copied.
    for (int32_t i = 0; i < kPoolSize; ++i) {
        const auto at = static_cast<size_t>(i);
        compressed_[at].record = &compressedRecords_[at];
        compressed_[at].index = i;
        decoded_[at].record = &decodedRecords_[at];
        decoded_[at].index = i;
    }
}

AudioFramePool::~AudioFramePool() {
    std::lock_guard lock(mutex_);
    queue_.clear();
    // The two sets free differently: received frames own the entry's buffer, released through
    // PreviewFrame, while decoded ones own the memory behind record.data, which goes to free().
    for (FrameEntry& entry : compressed_)
        PreviewFrame::releaseBuffer(entry.buffer, entry.capacity);
    for (KyvFrameData& record : decodedRecords_)
        std::free(record.data);
}

uint32_t AudioFramePool::ownerId() const {
    return traceId(owner_);
}

// The flag is read for each frame, so switching decoding affects the next frame pushed, not those
// already queued.
bool AudioFramePool::passesUndecoded(uint32_t codec) const {
    return !decoding_.load() || codec == PUX_AUDIO_CODEC_PCM16 || codec == PUX_AUDIO_CODEC_PCM16_ALT;
}

AudioFramePool::Outcome AudioFramePool::push(int32_t partType, const uint8_t* part, size_t length,
                                             const FrameHeaderLayout& layout) {
    // Reserved before the type is examined, so with all entries taken even a part of the wrong
    // type gives kNoEntry.
    FrameEntry* entry = acquire(compressed_);
    if (entry == nullptr)
        return Outcome::kNoEntry;
    Outcome outcome = Outcome::kWrongType;
    // Both the announced type and the one in the frame's own header must say audio.
    if (partType == KYV_FRAME_TYPE_AUDIO &&
        FrameHeaderReader(part, length, layout).frameType() == KYV_FRAME_TYPE_AUDIO)
        outcome = store(*entry, part, length, layout);
    // Any failure gives the entry back here; otherwise each bad part would cost the pool one of
    // its five entries.
    if (outcome != Outcome::kQueued) {
        setFree(entry);
        return outcome;
    }
    if (passesUndecoded(entry->record->fourCC)) {
        enqueue(*entry);
        return Outcome::kQueued;
    }
    return decodeAndQueue(*entry);
}

AudioFramePool::Outcome AudioFramePool::store(FrameEntry& entry, const uint8_t* part, size_t length,
                                              const FrameHeaderLayout& layout) {
    FrameHeaderReader frame(part, length, layout);
    if (!frame.isValid()) {
        SDK_LOG(1, logObject_, "videoPacket(%08X) : < get wrong data frame size of A frame >", ownerId());
        return Outcome::kWrongSize;
    }
    if (entry.buffer != nullptr && entry.capacity < frame.dataSize())
        SDK_LOG(1, logObject_,
                "audioPacket(%08X) : < delete audio frame buffer, ready to realloc more large buffer >",
                ownerId());
    if (PreviewFrame::store(part, length, layout, FrameEntry::Kind::kAudio, entry) !=
        PreviewFrame::Result::kStored) {
        SDK_LOG(1, logObject_, "audioPacket(%08X) : < A : Encode Memory Buffer Allocate Failed >", ownerId());
        return Outcome::kNoMemory;
    }
    return Outcome::kQueued;
}

// Decoded on the network thread as it arrives, so that the callback thread only hands pointers on. The
// decoder is this pool's own, so no lock is needed around it.
AudioFramePool::Outcome AudioFramePool::decodeAndQueue(FrameEntry& compressed) {
    FrameEntry* decoded = acquire(decoded_);
    if (decoded == nullptr) {
        setFree(&compressed);
        return Outcome::kNoEntry;
    }
    // Copy mode puts the PCM into the decoded record's own buffer, so the compressed entry can be
    // freed right after the call, whether it succeeded or not.
    const int result =
        decoder_.decodeAudioFrame(*decoded->record, *compressed.record, AudioFrameDecoder::kCopy);
    setFree(&compressed);
    if (result != 0) {
        setFree(decoded);
        SDK_LOG(1, logObject_, "audioPacket(%08X) : < audio decode failed, errno : %d >", ownerId(), result);
        return Outcome::kDecodeFailed;
    }
    enqueue(*decoded);
    return Outcome::kQueued;
}

FrameEntry* AudioFramePool::acquire(Entries& entries) {
    std::lock_guard lock(mutex_);
    for (FrameEntry& entry : entries) {
        if (entry.state == FrameEntry::kFree) {
            // kQueued here only marks the entry as taken while it is being filled. The callback
            // thread cannot see it yet, because it looks in queue_, not at states.
            entry.state = FrameEntry::kQueued;
            return &entry;
        }
    }
    return nullptr;
}

void AudioFramePool::setFree(FrameEntry* entry) {
    std::lock_guard lock(mutex_);
    entry->state = FrameEntry::kFree;
}

void AudioFramePool::enqueue(FrameEntry& entry) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(&entry);
    }
    // Posted after the push, so a woken thread finds the frame, and outside the lock, so it need
    // not wait for this thread to let go of the mutex.
    PreviewFrameAnnouncement::of(PreviewCallbackStream::Media::kAudio).post();
}

FrameEntry* AudioFramePool::takeForDelivery() {
    std::lock_guard lock(mutex_);
    if (queue_.empty())
        return nullptr;
    FrameEntry* entry = queue_.front();
    queue_.pop_front();
    // The entry leaves the queue but stays unavailable to acquire until release, so its data is
    // not overwritten during delivery.
    entry->state = FrameEntry::kDelivering;
    return entry;
}

void AudioFramePool::release(FrameEntry* entry) {
    if (entry != nullptr)
        setFree(entry);
}

// Counts waiting frames only; one out for delivery is no longer included.
int32_t AudioFramePool::queuedCount() {
    std::lock_guard lock(mutex_);
    return static_cast<int32_t>(queue_.size());
}

} // namespace Quor
