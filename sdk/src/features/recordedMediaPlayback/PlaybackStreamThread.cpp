/*
 * Keeps the stream list and the reference count of a serving thread under one lock, and wakes or
 * ends its loop through the announcement semaphore. Adding a stream posts after the list has
 * changed, so the walk that follows finds it.
 */
#include "PlaybackStreamThread.h"

#include <algorithm>

#include "SdkLog.h"

namespace Quor {

void PlaybackStreamThread::addReference() {
    std::lock_guard lock(listLock_);
    ++references_;
}

void PlaybackStreamThread::addContext(RecordedMediaPlaybackStreamContext* stream) {
    {
        std::lock_guard lock(listLock_);
        streams_.push_back(stream);
    }
    announcements_.post();
}

void PlaybackStreamThread::end() {
    // Set before the post, so that the thread woken by it finds the flag in nextWalk() and leaves
    // its loop.
    ending_.store(true);
    announcements_.post();
    finish();
}

bool PlaybackStreamThread::nextWalk() {
    announcements_.drain();
    return !ending_.load() && !isStopping();
}

int PlaybackStreamThread::hasContext(RecordedMediaPlaybackStreamContext* stream) {
    std::lock_guard lock(listLock_);
    return std::find(streams_.begin(), streams_.end(), stream) != streams_.end() ? 1 : 0;
}

void PlaybackStreamThread::eraseContext(RecordedMediaPlaybackStreamContext* stream) {
    std::lock_guard lock(listLock_);
    auto found = std::find(streams_.begin(), streams_.end(), stream);
    if (found != streams_.end())
        streams_.erase(found);
}

int PlaybackStreamThread::dropReference() {
    std::lock_guard lock(listLock_);
    // The reference is given up even when 0 is returned. With two references and no streams, the
    // first call returns 0 and the second 1.
    --references_;
    if (!streams_.empty()) {
        SDK_LOG(4, nullptr, "There are streams not to be closed");
        return 0;
    }
    if (references_ != 0) {
        SDK_LOG(4, nullptr, "There are service not to be closed");
        return 0;
    }
    return 1;
}

} // namespace Quor
