/*
 * Keeps one process-wide semaphore for POS and one for audio, each made on first use.
 */
#include "PreviewFrameAnnouncement.h"

#include "generic/http_Socket/Semaphore.h"

namespace Quor {

Semaphore& PreviewFrameAnnouncement::of(PreviewCallbackStream::Media media) {
    static Semaphore audio{0, kMaximumPosts};
    static Semaphore pos{0, kMaximumPosts};
    return media == PreviewCallbackStream::Media::kPos ? pos : audio;
}

} // namespace Quor
