#pragma once

#include <chrono>

namespace Quor {

class Semaphore;

// A live video stream as a decoding thread serves it: one decoding step at a time, and the semaphore on
// which the stream announces the frames it queues.
class VideoDecodingStream {
public:
    virtual ~VideoDecodingStream() = default;

    // Decodes at most one frame; 1 when a picture (or a video-loss record) was queued for delivery.
    virtual int decodeVideoFrame() = 0;
    // The serving thread's semaphore, or null once the stream has left its thread.
    virtual void setDecodingSemaphore(Semaphore* semaphore) = 0;
    // After a step: when the next step may find something to do. A time already past asks for a step at once;
    // time_point::max() means not before the stream announces a frame on the decoding semaphore.
    virtual std::chrono::steady_clock::time_point nextStepTime() const {
        return std::chrono::steady_clock::time_point::min();
    }
};

} // namespace Quor
