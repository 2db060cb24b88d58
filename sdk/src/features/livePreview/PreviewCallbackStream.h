#pragma once

#include "FrameEntry.h"
#include "QuorSDK.h"

namespace Quor {

class Semaphore;

// A live stream as the callback threads serve it: where its frames of each kind wait, which callback of
// the application receives them, and the handle and user data that go with them.
class PreviewCallbackStream {
public:
    enum class Media { kVideo, kAudio, kPos };

    virtual ~PreviewCallbackStream() = default;

    // What the application knows the stream by.
    virtual KyvHandle streamHandle() = 0;
    virtual KyvUserDefinedData userData() const = 0;
    // Null when the application gave none; the frames are then taken and dropped.
    virtual KyvPreviewFrameCallback callback(Media media) const = 0;

    // Whether the stream has media of that kind to deliver (a packet that fetches it).
    virtual bool carries(Media media) const = 0;
    // Whether the stream's video goes through a decoding thread, so that its pictures come from the
    // process-wide decoded-picture queue rather than from the stream itself.
    virtual bool decodesVideo() const = 0;
    // The mark that the stream's decoder leaves in every decoded picture it produces.
    virtual const void* pictureProducer() const = 0;
    // Where a stream that delivers its video compressed announces each frame it queues; null stops that.
    virtual void setVideoFrameSemaphore(Semaphore* semaphore) = 0;

    // The oldest frame of that kind waiting in the stream itself (compressed video, audio, POS), or null;
    // takes do not wait. Every frame taken goes back through releaseFrame once the callback has returned.
    virtual FrameEntry* takeFrame(Media media) = 0;
    virtual void releaseFrame(Media media, FrameEntry* entry) = 0;
};

} // namespace Quor
