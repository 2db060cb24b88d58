#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "DecodedPicturePool.h"
#include "SdkLog.h"
#include "VideoDecodingStream.h"
#include "generic/http_Socket/Mutex.h"

namespace Quor {

// The decoding threads shared by every live-preview service: one per processor, created by the first start
// of streams. A stream is bound to the thread that serves the fewest streams and stays there until it is
// stopped; streams are never moved.
template <class DecodingThread> class PreviewVideoThreadManagement {
public:
    // The process-wide pool, empty until startThreads().
    static PreviewVideoThreadManagement& instance() {
        // The threads fill the shared pictures: that pool must outlive this one at exit.
        DecodedPicturePool::instance();
        static PreviewVideoThreadManagement pool;
        return pool;
    }

    PreviewVideoThreadManagement() = default;
    PreviewVideoThreadManagement(const PreviewVideoThreadManagement&) = delete;
    PreviewVideoThreadManagement& operator=(const PreviewVideoThreadManagement&) = delete;
    // Joins the threads that are left.
    ~PreviewVideoThreadManagement() = default;

    // Creates count threads unless the pool has started already; 1 when it created them.
    int startThreads(int32_t count) {
        std::lock_guard lock(lock_);
        if (started_)
            return 0;
        started_ = true;
        for (int32_t i = 0; i < count; ++i) {
            auto thread = std::make_unique<DecodingThread>();
            if (thread->isCreated())
                threads_.push_back(std::move(thread));
        }
        return 1;
    }

    // Binds a starting stream to the thread with the fewest streams (the lowest index on a tie), hands it
    // that thread's decoding semaphore and wakes the thread. 0 when there is no thread.
    int dispatch(VideoDecodingStream* stream) {
        // Held throughout, so that releaseThreads() cannot end the chosen thread before the stream is on it.
        std::lock_guard lock(lock_);
        SDK_LOG(1, nullptr, "videoThreadPool size : %d\n", static_cast<int>(threads_.size()));
        if (threads_.empty()) {
            SDK_LOG(1, nullptr, "videoThreadPool empty");
            return 0;
        }
        if (stream == nullptr)
            return 0;
        size_t index = leastBusyIndex();
        SDK_LOG(1, nullptr, "indexOfThread = %d", static_cast<int>(index));
        DecodingThread& thread = *threads_[index];
        SDK_LOG(1, nullptr, "videoThreadPool addContext start");
        thread.addContext(stream);
        SDK_LOG(1, nullptr, "videoThreadPool addContext end");
        SDK_LOG(1, nullptr, "videoThreadPool setSemaphore start");
        stream->setDecodingSemaphore(&thread.decodingSemaphore());
        SDK_LOG(1, nullptr, "videoThreadPool setSemaphore end");
        SDK_LOG(1, nullptr, "videoThreadPool Resum start");
        thread.resume();
        SDK_LOG(1, nullptr, "videoThreadPool Resum end");
        return 1;
    }

    // The thread that serves the stream, or null.
    DecodingThread* findThread(VideoDecodingStream* stream) {
        std::lock_guard lock(lock_);
        for (auto& thread : threads_)
            if (thread->hasContext(stream))
                return thread.get();
        return nullptr;
    }

    // Ends every thread that serves no stream. 1 when none is left: the pool is then as new, and the next
    // start creates threads again. 0 while threads with streams remain; later streams go to those.
    int releaseThreads() {
        std::vector<std::unique_ptr<DecodingThread>> ended;
        int result = 1;
        {
            std::lock_guard lock(lock_);
            for (auto it = threads_.begin(); it != threads_.end();) {
                if ((*it)->stopIfIdle() == 1) {
                    ended.push_back(std::move(*it));
                    it = threads_.erase(it);
                } else {
                    result = 0;
                    ++it;
                }
            }
            if (result == 1)
                started_ = false;
        }
        // Joined outside the lock: a thread may be finishing its last pass.
        ended.clear();
        return result;
    }

    int32_t threadCount() {
        std::lock_guard lock(lock_);
        return static_cast<int32_t>(threads_.size());
    }

    // The thread at this index, or null.
    DecodingThread* threadAt(int32_t index) {
        std::lock_guard lock(lock_);
        if (index < 0 || index >= static_cast<int32_t>(threads_.size()))
            return nullptr;
        return threads_[static_cast<size_t>(index)].get();
    }

private:
    size_t leastBusyIndex() const {
        size_t chosen = 0;
        for (size_t i = 1; i < threads_.size(); ++i)
            if (threads_[i]->streamCount() < threads_[chosen]->streamCount())
                chosen = i;
        return chosen;
    }

    Mutex lock_;
    std::deque<std::unique_ptr<DecodingThread>> threads_;
    bool started_ = false;
};

} // namespace Quor
