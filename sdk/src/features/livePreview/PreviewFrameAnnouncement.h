#pragma once

#include "PreviewCallbackStream.h"

namespace Quor {

class Semaphore;

// Where the packets of every live stream announce each audio or POS frame they queue, so that the callback
// thread of that kind sleeps until one arrives. Process-wide, one per kind; it outlives the threads.
class PreviewFrameAnnouncement {
public:
    static constexpr int kMaximumPosts = 128;

    // media: audio or POS.
    static Semaphore& of(PreviewCallbackStream::Media media);
};

} // namespace Quor
