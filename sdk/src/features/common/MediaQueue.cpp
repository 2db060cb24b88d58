/*
 * Moves frame records from a producer to consumers as pointers into one array, so no frame is
 * copied here. An entry goes from free to being filled, queued, handed out and free again. That
 * stage is spread over three places: `state` tells free from in use, pending_ holds the queued
 * ones, and filling_ names the one still being written. An entry in use that is in neither of the
 * last two is with a consumer. A change to one of the three must keep the others in step, under
 * the same lock.
 */
#include "MediaQueue.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "SdkLog.h"
#include "Utility.h"

namespace Quor {

namespace {

// The state has to be tested because a free entry may still carry its last time, or zeros after a
// release, and either could equal the time looked for.
bool inUseAt(const MediaFrameEntry& entry, const KyvTime& time) {
    return entry.state == MediaFrameEntry::kInUse && entry.time.high == time.high && entry.time.low == time.low;
}

} // namespace

MediaQueue::MediaQueue(const Service* logOwner) : logOwner_(logOwner) {}

MediaQueue::~MediaQueue() {
    freeEntries();
}

int MediaQueue::allocateEntries(int32_t count, uint32_t length) {
    std::lock_guard lock(mutex_);
    // A repeated call succeeds without looking at its arguments, so it cannot enlarge the pool;
    // freeEntries must come first.
    if (entries_)
        return 1;
    if (count <= 0)
        return 0;
    entries_.reset(new (std::nothrow) MediaFrameEntry[static_cast<size_t>(count)]);
    if (!entries_)
        return 0;
    // An entry whose buffer cannot be had stays in the pool with capacity 0 and counts as free, so
    // whoever fills it must look at the capacity.
    for (int32_t index = 0; index < count; ++index)
        entries_[static_cast<size_t>(index)].grow(length);
    entryCount_ = count;
    return 1;
}

void MediaQueue::reset() {
    std::lock_guard lock(mutex_);
    // Queue and states are cleared together: an entry marked free but still queued could be
    // refilled while a consumer pops it.
    pending_.clear();
    filling_ = nullptr;
    if (!entries_)
        return;
    for (int32_t index = 0; index < entryCount_; ++index)
        entries_[static_cast<size_t>(index)].state = MediaFrameEntry::kFree;
}

void MediaQueue::freeEntries() {
    std::lock_guard lock(mutex_);
    pending_.clear();
    filling_ = nullptr;
    // entryCount_ keeps its value; the null array alone makes allocated() false. Entry pointers
    // obtained earlier are invalid from here on.
    entries_.reset();
}

MediaFrameEntry* MediaQueue::entry(int32_t index) const {
    // The array is tested too because entryCount_ is already 5 before any allocation.
    if (!entries_ || index < 0 || index >= entryCount_)
        return nullptr;
    return &entries_[static_cast<size_t>(index)];
}

// The lock ends before the caller can mark the entry, so two threads calling this could be given
// the same one.
MediaFrameEntry* MediaQueue::findAvailableMediaFrameEntry() {
    std::lock_guard lock(mutex_);
    return firstFreeEntry();
}

MediaFrameEntry* MediaQueue::takeAvailableMediaFrameEntry() {
    std::lock_guard lock(mutex_);
    MediaFrameEntry* entry = firstFreeEntry();
    if (entry != nullptr) {
        entry->state = MediaFrameEntry::kInUse;
        filling_ = entry;
    }
    return entry;
}

void MediaQueue::takeEntry(MediaFrameEntry* entry) {
    std::lock_guard lock(mutex_);
    entry->state = MediaFrameEntry::kInUse;
    filling_ = entry;
}

// Time and buffer contents stay as the failed fill left them.
void MediaQueue::giveBackEntry(MediaFrameEntry* entry) {
    std::lock_guard lock(mutex_);
    entry->state = MediaFrameEntry::kFree;
    if (filling_ == entry)
        filling_ = nullptr;
}

MediaFrameEntry* MediaQueue::firstFreeEntry() {
    if (!allocated()) {
        SDK_LOG(4, logOwner_, "media queue %08X => entry not allocate or entryCount = 0\n", traceId(this));
        return nullptr;
    }
    for (int32_t index = 0; index < entryCount_; ++index)
        if (entries_[static_cast<size_t>(index)].state == MediaFrameEntry::kFree)
            return &entries_[static_cast<size_t>(index)];
    SDK_LOG(0, logOwner_, "media queue %08X => No entry\n", traceId(this));
    return nullptr;
}

int32_t MediaQueue::freeEntryCount() {
    std::lock_guard lock(mutex_);
    int32_t free = 0;
    for (int32_t index = 0; allocated() && index < entryCount_; ++index)
        if (entries_[static_cast<size_t>(index)].state == MediaFrameEntry::kFree)
            ++free;
    return free;
}

// The entry stays queued, so a release by its time does not find it until it is popped.
MediaFrameEntry* MediaQueue::peekFrameEntryFromQueue() {
    std::lock_guard lock(mutex_);
    if (!allocated()) {
        SDK_LOG(4, logOwner_, "media queue %08X => entry not allocate or entryCount = 0\n", traceId(this));
        return nullptr;
    }
    if (pending_.empty()) {
        SDK_LOG(0, logOwner_, "media queue %08X => No entry\n", traceId(this));
        return nullptr;
    }
    return pending_.front();
}

// Also matches entries still queued or being filled, which findHandedOutEntryByTime leaves out.
MediaFrameEntry* MediaQueue::findMediaFrameEntryByTime(const KyvTime& time) {
    if (!allocated())
        return nullptr;
    for (int32_t index = 0; index < entryCount_; ++index) {
        MediaFrameEntry& candidate = entries_[static_cast<size_t>(index)];
        if (inUseAt(candidate, time))
            return &candidate;
    }
    SDK_LOG(0, logOwner_, "media queue %08X => No entry\n", traceId(this));
    return nullptr;
}

// An audio record may carry its video frame's time: giving back the entry still queued under that time would
// zero a record nobody has played and leave the handed-out one in use for ever. The entry being filled is
// in use and not queued too, and may already carry the same time: freeing it would lose the record.
MediaFrameEntry* MediaQueue::findHandedOutEntryByTime(const KyvTime& time) {
    for (int32_t index = 0; allocated() && index < entryCount_; ++index) {
        MediaFrameEntry& candidate = entries_[static_cast<size_t>(index)];
        if (&candidate != filling_ && inUseAt(candidate, time) &&
            std::find(pending_.begin(), pending_.end(), &candidate) == pending_.end())
            return &candidate;
    }
    return nullptr;
}

// If entries 0 and 1 both carry time 7 and only entry 0 has been popped, the first call frees
// entry 0 and a second returns 0 until entry 1 is popped as well.
int MediaQueue::releaseFrameEntryByTime(const KyvTime& time) {
    std::lock_guard lock(mutex_);
    MediaFrameEntry* found = findHandedOutEntryByTime(time);
    if (found == nullptr) {
        SDK_LOG(0, logOwner_, "media queue %08X => No entry\n", traceId(this));
        return 0;
    }
    found->state = MediaFrameEntry::kFree;
    if (found->buffer)
        std::memset(found->buffer.get(), 0, found->capacity);
    found->time.high = 0;
    found->time.low = 0;
    return 1;
}

MediaFrameEntry* MediaQueue::popFrameEntry() {
    std::lock_guard lock(mutex_);
    if (pending_.empty())
        return nullptr;
    MediaFrameEntry* front = pending_.front();
    pending_.pop_front();
    return front;
}

MediaFrameEntry* MediaQueue::retrieveOldestFrameEntry() {
    std::lock_guard lock(mutex_);
    if (pending_.empty()) {
        SDK_LOG(1, logOwner_,
                "media queue %08X => The video queue is empty. There is no buffer to be released. Strange!!!\n",
                traceId(this));
        return nullptr;
    }
    MediaFrameEntry* front = pending_.front();
    pending_.pop_front();
    // Contents and time are kept, and the entry is not marked as being filled, so the caller takes
    // it before writing.
    front->state = MediaFrameEntry::kFree;
    return front;
}

int MediaQueue::pushFrameEntry(MediaFrameEntry* entry) {
    std::lock_guard lock(mutex_);
    // Done under the same lock as the push; in between, the entry would look handed out and a
    // release by time could free it. The state is not set here, so the entry must already be in
    // use.
    if (filling_ == entry)
        filling_ = nullptr;
    pending_.push_back(entry);
    return 1;
}

} // namespace Quor
