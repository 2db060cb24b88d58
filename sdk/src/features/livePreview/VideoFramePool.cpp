/*
 * Moves compressed frames from the network thread to one consumer through a fixed set of reusable
 * entries. An incoming frame passes the size and sequence checks, gets a free or reclaimed entry,
 * is filled outside the lock and then joins the queue with a post on the consumer's semaphore. The
 * consumer takes the oldest entry and gives it back through release(), after which it can be
 * filled again. An entry's state and its place in the queue change under the mutex, and so do the
 * counts of announced frames, which are kept beside the semaphores.
 */
#include "VideoFramePool.h"

#include <algorithm>
#include <iterator>

#include "ConsoleTrace.h"
#include "PreviewFrame.h"
#include "SdkLog.h"
#include "Utility.h"
#include "generic/http_Socket/Semaphore.h"

namespace Quor {

namespace {

bool isKeyFrame(const FrameEntry* entry) {
    return entry->record->frameType == KYV_FRAME_TYPE_KEY;
}

bool isPredictedFrame(const FrameEntry* entry) {
    return entry->record->frameType == KYV_FRAME_TYPE_PREDICTED;
}

} // namespace

// size() reports the default from here on, yet there are no entries until resize() makes them;
// until then a push that passes its checks ends in kNoEntry.
VideoFramePool::VideoFramePool(const void* owner, const Service* logObject)
    : owner_(owner), logObject_(logObject) {
    size_.store(kDefaultSize);
}

VideoFramePool::~VideoFramePool() {
    std::lock_guard lock(mutex_);
    queue_.clear();
    freeEntries();
}

void VideoFramePool::resize(int32_t count) {
    if (count <= 0)
        count = kDefaultSize;
    count = std::min(count, kMaximumSize);
    std::lock_guard lock(mutex_);
    // The queue holds pointers into entries_, so it is emptied before the entries go.
    queue_.clear();
    decodingPending_ = 0;
    callbackPosted_ = 0;
    lastPushedSequence_ = 0;
    wrongSize_ = false;
    freeEntries();
    records_.assign(static_cast<size_t>(count), KyvFrameData{});
    entries_.assign(static_cast<size_t>(count), FrameEntry{});
    for (size_t i = 0; i < entries_.size(); ++i) {
        // Each entry points to the record of the same index. Both vectors get their full length
        // first, because a later reallocation of records_ would leave these pointers dangling.
        entries_[i].record = &records_[i];
        entries_[i].index = static_cast<int32_t>(i);
    }
    size_.store(count);
}

// Expects the caller to hold mutex_ and to have cleared the queue.
void VideoFramePool::freeEntries() {
    for (FrameEntry& entry : entries_)
        PreviewFrame::releaseBuffer(entry.buffer, entry.capacity);
    entries_.clear();
    records_.clear();
}

void VideoFramePool::setDecoding(bool decoding) {
    decoding_.store(decoding);
}

void VideoFramePool::setDecodingSemaphore(Semaphore* semaphore) {
    std::lock_guard lock(mutex_);
    decodingSemaphore_ = semaphore;
}

Semaphore* VideoFramePool::decodingSemaphore() {
    std::lock_guard lock(mutex_);
    return decodingSemaphore_;
}

void VideoFramePool::setCallbackSemaphore(Semaphore* semaphore) {
    std::lock_guard lock(mutex_);
    callbackSemaphore_ = semaphore;
}

VideoFramePool::Outcome VideoFramePool::pushKeyFrame(const uint8_t* part, size_t length,
                                                     const FrameHeaderLayout& layout) {
    return push(Kind::kKey, part, length, layout);
}

VideoFramePool::Outcome VideoFramePool::pushPredictedFrame(const uint8_t* part, size_t length,
                                                           const FrameHeaderLayout& layout) {
    return push(Kind::kPredicted, part, length, layout);
}

// The checks come before acquireEntry() because that call may throw a queued frame out; a frame
// that is going to be refused must not cost another its place.
VideoFramePool::Outcome VideoFramePool::push(Kind kind, const uint8_t* part, size_t length,
                                             const FrameHeaderLayout& layout) {
    FrameHeaderReader frame(part, length, layout);
    if (!admitsSizes(kind, frame, length))
        return Outcome::kWrongSize;
    uint8_t sequence = frame.sequence();
    if (kind == Kind::kPredicted && !followsNewest(sequence))
        return Outcome::kOutOfSequence;
    FrameEntry* entry = acquireEntry(kind, sequence);
    if (entry == nullptr)
        return Outcome::kNoEntry;
    Outcome filled = fill(kind, *entry, part, length, layout, frame.dataSize());
    if (filled != Outcome::kQueued)
        return filled;
    return enqueue(*entry, sequence);
}

// After a frame whose sizes disagree, predicted frames wait for a key frame with consistent sizes.
bool VideoFramePool::admitsSizes(Kind kind, const FrameHeaderReader& frame, size_t partLength) {
    if (!frame.isValid()) {
        const char letter = kind == Kind::kKey ? 'I' : 'P';
        ConsoleTrace::print("WRONG SIZE %c\n", letter);
        wrongSize_ = true;
        SDK_LOG(1, logObject_, "videoPacket(%08X) : < get wrong data frame size of %c frame >", ownerId(),
                letter);
        SDK_LOG(1, logObject_, "%c head = %d\n %c tail = %d\n n      = %d\n", letter,
                static_cast<int>(frame.dataSize()), letter, static_cast<int>(frame.trailer()),
                static_cast<int>(partLength));
        return false;
    }
    // A frame without data passes but leaves wrongSize_ as it is, so an empty key frame does not
    // end the wait for a good one.
    if (frame.dataSize() == 0)
        return true;
    if (kind == Kind::kKey) {
        wrongSize_ = false;
        return true;
    }
    return !wrongSize_;
}

// A predicted frame must follow the newest queued frame, or the last one queued when the queue is empty;
// the numbers do not wrap (255 is not followed by 0).
bool VideoFramePool::followsNewest(uint8_t sequence) {
    // Both values are copied under the lock so that logging happens outside it. With 41 as the
    // newest number only 42 passes; if 43 comes instead it is refused, 41 stays the newest, and 44
    // fails too. A key frame is not checked here and sets a new starting number.
    int32_t newest;
    int32_t queued;
    {
        std::lock_guard lock(mutex_);
        newest = queue_.empty() ? lastPushedSequence_ : queue_.back()->record->sequence;
        queued = static_cast<int32_t>(queue_.size());
    }
    if (sequence == newest + 1)
        return true;
    SDK_LOG(1, logObject_, "videoPacket(%08X) : P Frame No. is not sequence POP_%d, QSize : %d", ownerId(),
            sequence, queued);
    return false;
}

// The entry returned is neither free nor in the queue, so it belongs to the network thread alone
// until enqueue() or release(). Null means that the pool is full and nothing may be given up for
// this kind of frame.
FrameEntry* VideoFramePool::acquireEntry(Kind kind, uint8_t sequence) {
    FrameEntry* entry;
    bool reclaimed = false;
    int32_t queued;
    {
        std::lock_guard lock(mutex_);
        entry = firstFree();
        if (entry == nullptr) {
            entry = reclaim(kind);
            reclaimed = entry != nullptr;
        }
        queued = static_cast<int32_t>(queue_.size());
    }
    const char letter = kind == Kind::kKey ? 'I' : 'P';
    if (kind == Kind::kKey)
        SDK_LOG(1, logObject_, "videoPacket(%08X) : < QSize : %d >", ownerId(), queued);
    if (entry == nullptr && kind == Kind::kPredicted)
        SDK_LOG(4, logObject_, "videoPacket(%08X) : < P_1 : POP_%d, QSize : %d >", ownerId(), sequence,
                queued);
    if (reclaimed)
        SDK_LOG(4, logObject_, "videoPacket(%08X) : < %c_2 : POP_%d, QSize : %d >", ownerId(), letter,
                sequence, queued);
    return entry;
}

// The first free entry in index order, marked as in use.
FrameEntry* VideoFramePool::firstFree() {
    for (FrameEntry& entry : entries_) {
        if (entry.state == FrameEntry::kFree) {
            // Marked before it is filled, which keeps the entry from being handed out twice.
            entry.state = FrameEntry::kQueued;
            return &entry;
        }
    }
    return nullptr;
}

// Room for an incoming frame when every entry is taken. First choice is a predicted frame directly before a
// later key frame: nothing decodes from it any more. A predicted frame gets no other room; a key frame takes
// the oldest entry of a queue of key frames, else the newest.
FrameEntry* VideoFramePool::reclaim(Kind kind) {
    // Taking the last predicted frame of a run keeps the frames before it decodable: from I1 P2 P3
    // I4 P5, P3 goes first and P2 on the next call. The test against begin() guards std::prev().
    for (auto it = queue_.begin(); it != queue_.end(); ++it)
        if (it != queue_.begin() && isKeyFrame(*it) && isPredictedFrame(*std::prev(it)))
            return removeQueued(std::prev(it));
    if (kind == Kind::kPredicted || queue_.empty())
        return nullptr;
    // With no predicted frame directly before a key frame, a mixed queue is key frames followed by
    // predicted ones. From I1 P2 P3 the newest, P3, goes, and I1 P2 still decodes; from I1 I2 I3
    // the oldest, I1, goes.
    bool allKeys = std::all_of(queue_.begin(), queue_.end(), isKeyFrame);
    return removeQueued(allKeys ? queue_.begin() : std::prev(queue_.end()));
}

FrameEntry* VideoFramePool::removeQueued(std::deque<FrameEntry*>::iterator position) {
    FrameEntry* entry = *position;
    queue_.erase(position);
    // Its announcement is void now.
    int32_t& posted = decoding_.load() ? decodingPending_ : callbackPosted_;
    // The semaphore's post cannot be withdrawn here, so the consumer may wake once without a frame
    // to take. The count stops at 0 because the consumer may already have used up this
    // announcement.
    posted = std::max(posted - 1, 0);
    return entry;
}

// Runs without mutex_, since no other thread can reach the entry now, and release() below takes
// the lock itself. kQueued as a result means just that the entry is filled; enqueue() still has to
// queue it.
VideoFramePool::Outcome VideoFramePool::fill(Kind kind, FrameEntry& entry, const uint8_t* part, size_t length,
                                             const FrameHeaderLayout& layout, uint32_t dataSize) {
    entry.userData = userData();
    if (kind == Kind::kKey && entry.buffer != nullptr && entry.capacity < dataSize)
        SDK_LOG(1, logObject_,
                "videoPacket(%08X) : < delete video frame buffer, ready to realloc more large buffer >",
                ownerId());
    PreviewFrame::Result stored = PreviewFrame::store(part, length, layout, FrameEntry::Kind::kVideo, entry);
    if (stored == PreviewFrame::Result::kStored)
        return Outcome::kQueued;
    // Puts the entry back into the pool; without this each failed frame would leave one entry
    // fewer to use.
    release(&entry);
    if (stored == PreviewFrame::Result::kDropped)
        return Outcome::kWrongSize;
    SDK_LOG(1, logObject_, "videoPacket(%08X) : < %c : Encode Memory Buffer Allocate Failed >", ownerId(),
            kind == Kind::kKey ? 'I' : 'P');
    return Outcome::kNoMemory;
}

VideoFramePool::Outcome VideoFramePool::enqueue(FrameEntry& entry, uint8_t sequence) {
    // Read once, so that the semaphore, the count and the log line all follow the same mode even
    // if setDecoding() is called meanwhile.
    bool decoding = decoding_.load();
    {
        std::lock_guard lock(mutex_);
        lastPushedSequence_ = sequence;
        // Posted under the lock: once a consumer has taken its semaphore back, nothing posts to it.
        Semaphore* consumer = decoding ? decodingSemaphore_ : callbackSemaphore_;
        if (consumer != nullptr) {
            queue_.push_back(&entry);
            entry.state = FrameEntry::kQueued;
            if (decoding)
                decodingPending_ = std::min(decodingPending_ + 1, size());
            else
                callbackPosted_ = std::min(callbackPosted_ + 1, kMaximumCallbackPosts);
            consumer->post();
            return Outcome::kQueued;
        }
        // Set directly rather than through release(), which would lock mutex_ a second time.
        entry.state = FrameEntry::kFree;
    }
    if (decoding)
        SDK_LOG(1, logObject_, "videoPacket(%08X) : < videoPacketSem is NULL >", ownerId());
    else
        SDK_LOG(1, logObject_, "videoPacket(%08X) : < videoPacketEncodeCallBackSem is NULL >", ownerId());
    return Outcome::kNoConsumer;
}

bool VideoFramePool::claimPendingFrame() {
    std::lock_guard lock(mutex_);
    if (decodingPending_ > 0) {
        --decodingPending_;
        return true;
    }
    // A frame can outlast its post: when takeOldestIf() declines a frame after its post was
    // claimed, the count is 0 but the frame still waits, and this keeps the decoding step coming
    // back for it.
    return !queue_.empty();
}

int32_t VideoFramePool::queueSize() {
    std::lock_guard lock(mutex_);
    return static_cast<int32_t>(queue_.size());
}

FrameEntry* VideoFramePool::takeOldest() {
    std::lock_guard lock(mutex_);
    return queue_.empty() ? nullptr : popOldest();
}

// Expects mutex_ held and a queue that is not empty. The entry keeps its kQueued state while the
// consumer reads it, so firstFree() passes over it until release().
FrameEntry* VideoFramePool::popOldest() {
    FrameEntry* entry = queue_.front();
    queue_.pop_front();
    return entry;
}

FrameEntry* VideoFramePool::takeForDelivery() {
    Semaphore* semaphore;
    bool announced = false;
    {
        std::lock_guard lock(mutex_);
        semaphore = callbackSemaphore_;
        // Without a semaphore nothing is used up and queued frames stay where they are.
        if (semaphore != nullptr && callbackPosted_ > 0) {
            --callbackPosted_;
            announced = true;
        }
    }
    if (semaphore == nullptr)
        SDK_LOG(1, logObject_, "videoPacket(%08X) : < videoPacketEncodeCallBackSem is NULL >", ownerId());
    if (!announced)
        return nullptr;
    std::lock_guard lock(mutex_);
    // The lock was dropped in between, so the network thread may have reclaimed a frame; the queue
    // is therefore tested again.
    return queue_.empty() ? nullptr : popOldest();
}

void VideoFramePool::release(FrameEntry* entry) {
    if (entry == nullptr)
        return;
    std::lock_guard lock(mutex_);
    // Just the state changes: the buffer and its capacity stay with the entry for the next frame
    // stored in it.
    entry->state = FrameEntry::kFree;
}

uint32_t VideoFramePool::ownerId() const {
    return traceId(owner_);
}

} // namespace Quor
