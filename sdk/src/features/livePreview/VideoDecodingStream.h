#pragma once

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
};

} // namespace Quor
