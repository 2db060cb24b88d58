#include "PreviewCallbackThread.h"

#include <algorithm>
#include <mutex>

#include "ConsoleTrace.h"

namespace Quor {

PreviewCallbackThread::~PreviewCallbackThread() {
    end();
}

// The most-derived destructor calls it first, while announcements() is still its own.
void PreviewCallbackThread::end() {
    if (!ending_.exchange(true)) {
        resumeSemaphore_.post();
        announcements().post();
    }
    finish();
}

void PreviewCallbackThread::addContext(PreviewCallbackStream* stream) {
    std::lock_guard lock(lock_);
    streams_.push_back(stream);
    onAdded(stream);
}

void PreviewCallbackThread::removeContext(PreviewCallbackStream* stream) {
    std::lock_guard lock(lock_);
    auto found = std::find(streams_.begin(), streams_.end(), stream);
    if (found == streams_.end())
        return;
    streams_.erase(found);
    onRemoved(stream);
}

// Posted whatever the thread's state: a thread that is just deciding to wait must not miss it, and a post
// too many only costs one pass. A thread that is active may be waiting for an announcement: it looks too.
void PreviewCallbackThread::resumeIfIdle() {
    resumeSemaphore_.post();
    announcements().post();
}

void PreviewCallbackThread::addUser() {
    std::lock_guard lock(lock_);
    ++users_;
}

bool PreviewCallbackThread::dropUser() {
    std::lock_guard lock(lock_);
    if (users_ > 0)
        --users_;
    if (!streams_.empty()) {
        ConsoleTrace::print("There are streams not to be closed\n");
        return false;
    }
    if (users_ > 0) {
        ConsoleTrace::print("There are services existing\n");
        return false;
    }
    return true;
}

bool PreviewCallbackThread::deliverOwnFrame(PreviewCallbackStream& stream,
                                            PreviewCallbackStream::Media media) {
    FrameEntry* entry = stream.takeFrame(media);
    if (entry == nullptr)
        return false;
    deliver(stream, media, stream.userData(), *entry);
    stream.releaseFrame(media, entry);
    return true;
}

void PreviewCallbackThread::deliver(PreviewCallbackStream& target, PreviewCallbackStream::Media media,
                                    KyvUserDefinedData userData, FrameEntry& entry) {
    KyvPreviewFrameCallback callback = target.callback(media);
    if (callback != nullptr)
        callback(target.streamHandle(), userData, entry.record);
}

void PreviewCallbackThread::run() {
    while (!ending()) {
        if (!active_.load()) {
            resumeSemaphore_.wait();
            active_.store(true);
            continue;
        }
        // Announcements made from here on are seen by this pass or end the wait after it; an end asked for
        // before the drain is seen here, since its announcement is gone.
        announcements().drain();
        if (ending())
            break;
        if (!pass())
            announcements().wait();
    }
}

bool PreviewCallbackThread::pass() {
    std::lock_guard lock(lock_);
    if (!hasWork()) {
        active_.store(false);
        return true;
    }
    return deliverPass(streams_);
}

bool PreviewCallbackThread::hasWork() const {
    return std::any_of(streams_.begin(), streams_.end(),
                       [this](const PreviewCallbackStream* stream) { return stream->carries(media_); });
}

} // namespace Quor
