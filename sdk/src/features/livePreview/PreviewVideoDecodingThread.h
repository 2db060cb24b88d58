#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

#include "generic/http_Socket/Mutex.h"
#include "generic/http_Socket/Semaphore.h"
#include "generic/http_Socket/Thread.h"

namespace Quor {

class VideoDecodingStream;

// One of the threads that decode live video: pass after pass it runs one decoding step for each of its
// streams. Between passes it waits until one of them announces a frame or the earliest time one of them
// has asked for, and it waits for a resume while it serves none. Its owner destroys it, which joins it.
class PreviewVideoDecodingThread final : public Thread {
public:
    PreviewVideoDecodingThread();
    ~PreviewVideoDecodingThread() override;

    // Appends the stream; waking the thread is the caller's part (resume).
    void addContext(VideoDecodingStream* stream);
    // Removes the stream and takes its decoding semaphore back, so that nothing is announced here any more.
    void removeContext(VideoDecodingStream* stream);
    bool hasContext(VideoDecodingStream* stream);
    // Read without the lock: a concurrent change only affects the balance of the next binding.
    int32_t streamCount() const { return streamCount_.load(); }
    bool isActive() const { return active_.load(); }
    // Wakes a waiting thread.
    void resume();
    // 0 while the thread serves streams. Otherwise the thread leaves run() and the result is 1.
    int stopIfIdle();

    // The semaphore the served streams post once for every frame they queue.
    Semaphore& decodingSemaphore() { return decodingSemaphore_; }

protected:
    void run() override;

private:
    // The earliest next step time of the streams.
    std::chrono::steady_clock::time_point decodePass();
    void waitForWork(std::chrono::steady_clock::time_point next);
    bool ending() const { return ending_.load() || isStopping(); }
    void end();

    Semaphore decodingSemaphore_{0, 128};
    Semaphore resumeSemaphore_{0, 1};
    std::atomic<bool> active_{false};
    std::atomic<bool> ending_{false};
    std::vector<VideoDecodingStream*> streams_;
    std::atomic<int32_t> streamCount_{0};
    Mutex lock_;
};

} // namespace Quor
