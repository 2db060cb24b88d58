#include "PreviewVideoDecodingThread.h"

#include <algorithm>
#include <mutex>

#include "ConsoleTrace.h"
#include "VideoDecodingStream.h"

namespace Quor {

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

PreviewVideoDecodingThread::PreviewVideoDecodingThread() {
    start();
}

PreviewVideoDecodingThread::~PreviewVideoDecodingThread() {
    end();
    finish();
}

void PreviewVideoDecodingThread::addContext(VideoDecodingStream* stream) {
    std::lock_guard lock(lock_);
    streams_.push_back(stream);
    streamCount_.store(static_cast<int32_t>(streams_.size()));
}

void PreviewVideoDecodingThread::removeContext(VideoDecodingStream* stream) {
    std::lock_guard lock(lock_);
    auto found = std::find(streams_.begin(), streams_.end(), stream);
    if (found == streams_.end())
        return;
    streams_.erase(found);
    streamCount_.store(static_cast<int32_t>(streams_.size()));
    stream->setDecodingSemaphore(nullptr);
    if (streams_.empty())
        active_.store(false);
}

bool PreviewVideoDecodingThread::hasContext(VideoDecodingStream* stream) {
    std::lock_guard lock(lock_);
    return std::find(streams_.begin(), streams_.end(), stream) != streams_.end();
}

// The decoding semaphore too: a thread whose last stream left may still wait there.
void PreviewVideoDecodingThread::resume() {
    if (!active_.load())
        resumeSemaphore_.post();
    decodingSemaphore_.post();
}

int PreviewVideoDecodingThread::stopIfIdle() {
    std::lock_guard lock(lock_);
    if (!streams_.empty()) {
        ConsoleTrace::print("There are streams not to be closed\n");
        return 0;
    }
    end();
    return 1;
}

void PreviewVideoDecodingThread::end() {
    ending_.store(true);
    resumeSemaphore_.post();
    decodingSemaphore_.post();
}

void PreviewVideoDecodingThread::run() {
    while (!ending()) {
        if (!active_.load()) {
            resumeSemaphore_.wait();
            active_.store(true);
            continue;
        }
        // Announcements made from here on are seen by this pass or cut the next wait short; an end asked for
        // before the drain is seen here, since its announcement is gone.
        decodingSemaphore_.drain();
        if (ending())
            break;
        waitForWork(decodePass());
    }
}

Clock::time_point PreviewVideoDecodingThread::decodePass() {
    std::lock_guard lock(lock_);
    // Woken while its last stream was being removed: wait again instead of spinning over nothing.
    if (streams_.empty()) {
        active_.store(false);
        return Clock::time_point::min();
    }
    Clock::time_point next = Clock::time_point::max();
    for (VideoDecodingStream* stream : streams_) {
        stream->decodeVideoFrame();
        next = std::min(next, stream->nextStepTime());
    }
    return next;
}

void PreviewVideoDecodingThread::waitForWork(Clock::time_point next) {
    if (next == Clock::time_point::max())
        decodingSemaphore_.wait();
    else if (next > Clock::now())
        decodingSemaphore_.waitUntil(next);
}

} // namespace Quor
