/*
 * Hands queued video to the streams' callbacks, one pass over the registered streams at a time.
 * Streams that do not decode supply compressed frames from their own queues, while decoding
 * streams share one process-wide picture queue. Both kinds announce on the thread's one semaphore,
 * attached when a stream is added. Whatever a pass takes, it gives back after delivery.
 */
#include "PreviewVideoCallbackThread.h"

#include <algorithm>

#include "DecodedPicturePool.h"
#include "ProcessWideCallbackThread.h"

namespace Quor {

namespace {

using Instance = ProcessWideCallbackThread<PreviewVideoCallbackThread>;
using Media = PreviewCallbackStream::Media;

} // namespace

PreviewVideoCallbackThread* PreviewVideoCallbackThread::acquire() {
    // The thread takes pictures from that pool: it must outlive the thread at exit.
    DecodedPicturePool::instance();
    return Instance::acquire();
}

PreviewVideoCallbackThread* PreviewVideoCallbackThread::instance() {
    return Instance::instance();
}

int PreviewVideoCallbackThread::release() {
    return Instance::release();
}

PreviewVideoCallbackThread::PreviewVideoCallbackThread()
    : PreviewCallbackThread(Media::kVideo), pictures_(DecodedPicturePool::instance()) {
    start();
}

PreviewVideoCallbackThread::~PreviewVideoCallbackThread() {
    // Called here because frameSemaphore_ and this class's overrides are gone by the time the base
    // destructor runs.
    end();
}

void PreviewVideoCallbackThread::onAdded(PreviewCallbackStream* stream) {
    if (stream->decodesVideo())
        pictures_.setCallbackSemaphore(&frameSemaphore_);
    else
        stream->setVideoFrameSemaphore(&frameSemaphore_);
}

void PreviewVideoCallbackThread::onRemoved(PreviewCallbackStream* stream) {
    // A decoding stream leaves the pool's semaphore in place: the other decoding streams share it,
    // and without it their decoders discard finished pictures.
    if (!stream->decodesVideo())
        stream->setVideoFrameSemaphore(nullptr);
}

bool PreviewVideoCallbackThread::deliverPass(const std::vector<PreviewCallbackStream*>& streams) {
    bool delivered = false;
    for (PreviewCallbackStream* stream : streams) {
        if (stream->decodesVideo()) {
            // The call stands before the || so that it still runs once delivered is true; the
            // other way round, later decoding streams would lose their turn.
            delivered = deliverPicture(streams, *stream) || delivered;
            continue;
        }
        FrameEntry* entry = stream->takeFrame(Media::kVideo);
        if (entry == nullptr)
            continue;
        deliver(*stream, Media::kVideo, entry->userData, *entry);
        stream->releaseFrame(Media::kVideo, entry);
        delivered = true;
    }
    return delivered;
}

// A decoding stream's turn takes the oldest picture of the shared queue, whichever stream produced it; the
// picture goes to its producer. A picture whose producer has left is dropped.
bool PreviewVideoCallbackThread::deliverPicture(const std::vector<PreviewCallbackStream*>& streams,
                                                PreviewCallbackStream& taker) {
    FrameEntry* picture = pictures_.takeForDelivery(&taker);
    if (picture == nullptr)
        return false;
    // When A's turn takes a picture that B produced, this search finds B, and B's callback gets
    // it.
    auto producer = std::find_if(streams.begin(), streams.end(), [picture](PreviewCallbackStream* stream) {
        return stream->decodesVideo() && stream->pictureProducer() == picture->producer;
    });
    if (producer != streams.end())
        deliver(**producer, Media::kVideo, picture->userData, *picture);
    pictures_.release(picture);
    // True for a dropped picture too, since the queue did yield an entry.
    return true;
}

} // namespace Quor
