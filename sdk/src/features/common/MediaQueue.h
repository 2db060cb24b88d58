#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "MediaFrameEntry.h"
#include "QuorSDK.h"

namespace Quor {

class Service;

// A fixed pool of frame entries and a first-in first-out queue of the filled ones, through which playback
// frames move between threads without an allocation per frame. One thread produces (takes a free entry,
// fills it, pushes it); consumers pop or peek and give entries back by their frame time. Every operation
// but findMediaFrameEntryByTime holds the queue's mutex for its whole work.
class MediaQueue {
public:
    static constexpr int32_t kDefaultEntryCount = 5;

    // Log lines go to `logOwner`'s module (none: the general one).
    explicit MediaQueue(const Service* logOwner = nullptr);
    ~MediaQueue();
    MediaQueue(const MediaQueue&) = delete;
    MediaQueue& operator=(const MediaQueue&) = delete;

    // Only the first allocation makes the array: `count` free entries of `length` zero bytes. 1, or 0 when
    // the array cannot be had.
    int allocateEntries(int32_t count, uint32_t length);
    // Every entry free, the queue empty; buffers kept.
    void reset();
    // Frees the buffers and the array; the queue is emptied too, since it would point into the array.
    void freeEntries();

    // The first free entry, not marked: the caller marks it in use.
    MediaFrameEntry* findAvailableMediaFrameEntry();
    // The first free entry, marked in use and being filled under the mutex, so that a count of free entries
    // or a release by time made on another thread never meets it half taken or half filled.
    MediaFrameEntry* takeAvailableMediaFrameEntry();
    // Marks an entry found by findAvailableMediaFrameEntry in use and being filled.
    void takeEntry(MediaFrameEntry* entry);
    // An entry taken but not pushed (its fill failed) becomes free again.
    void giveBackEntry(MediaFrameEntry* entry);
    MediaFrameEntry* peekFrameEntryFromQueue();
    // The first entry in use whose two time words equal those of `time` (the form is not compared). The
    // caller holds the mutex.
    MediaFrameEntry* findMediaFrameEntryByTime(const KyvTime& time);
    // 1 when a handed-out entry (in use, no longer queued, not being filled) of that time was freed (buffer
    // zeroed, time words 0), 0 when there was none.
    int releaseFrameEntryByTime(const KyvTime& time);
    // The front of the queue, taken off and left in use.
    MediaFrameEntry* popFrameEntry();
    // The front of the queue, taken off and marked free for the caller to reuse at once.
    MediaFrameEntry* retrieveOldestFrameEntry();
    // Queues the entry; its fill is over.
    int pushFrameEntry(MediaFrameEntry* entry);

    int32_t entryCount() const { return entryCount_; }
    // Entries not in use; 0 before the array is allocated.
    int32_t freeEntryCount();
    MediaFrameEntry* entry(int32_t index) const;

private:
    bool allocated() const { return entries_ != nullptr && entryCount_ > 0; }
    // The first free entry or null, with the log lines; the caller holds the mutex.
    MediaFrameEntry* firstFreeEntry();
    MediaFrameEntry* findHandedOutEntryByTime(const KyvTime& time);

    const Service* logOwner_;
    std::deque<MediaFrameEntry*> pending_;
    std::mutex mutex_;
    std::unique_ptr<MediaFrameEntry[]> entries_;
    // The entry its producer is filling outside the mutex: neither its time nor its buffer may be read here.
    MediaFrameEntry* filling_ = nullptr;
    int32_t entryCount_ = kDefaultEntryCount;
};

} // namespace Quor
