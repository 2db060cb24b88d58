#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "PreviewCallbackStream.h"
#include "generic/http_Socket/Mutex.h"
#include "generic/http_Socket/Semaphore.h"
#include "generic/http_Socket/Thread.h"

namespace Quor {

// A thread that hands live frames of one kind to the application: pass after pass it takes at most one
// frame from each stream it serves and calls that stream's callback with it, then sets the frame free.
// It holds its lock for a whole pass, callbacks included, so adding, removing and looking up streams wait
// for the pass in progress. It waits for a resume while none of its streams has media of its kind, and
// between passes that found nothing it sleeps until a frame of its kind is announced. Its users are the open
// preview services.
class PreviewCallbackThread : public Thread {
public:
    ~PreviewCallbackThread() override;

    void addContext(PreviewCallbackStream* stream);
    void removeContext(PreviewCallbackStream* stream);
    // Wakes the thread when it waits for work: after a stream was added or got media of the thread's kind.
    void resumeIfIdle();

    void addUser();
    // One user less. True when neither a user nor a stream is left, so that the thread may end; otherwise
    // says on the console why it stays.
    bool dropUser();

protected:
    explicit PreviewCallbackThread(PreviewCallbackStream::Media media) : media_(media) {}

    // One pass over the streams, under the lock; whether it delivered (took) any frame.
    virtual bool deliverPass(const std::vector<PreviewCallbackStream*>& streams) = 0;
    // Where every frame of the thread's kind is announced when it is queued.
    virtual Semaphore& announcements() = 0;
    // Under the lock, when a stream joins or leaves the thread.
    virtual void onAdded(PreviewCallbackStream*) {}
    virtual void onRemoved(PreviewCallbackStream*) {}
    // Takes the oldest frame of that kind waiting in the stream, hands it to the stream's callback with the
    // stream's handle and user data, and gives it back; false when none was waiting.
    static bool deliverOwnFrame(PreviewCallbackStream& stream, PreviewCallbackStream::Media media);
    // Hands a frame to the target's callback, when it has one, with the target's handle.
    static void deliver(PreviewCallbackStream& target, PreviewCallbackStream::Media media,
                        KyvUserDefinedData userData, FrameEntry& entry);

    // Ends the thread and joins it; the most-derived destructor calls it before its own fields go.
    void end();

private:
    void run() override;
    bool ending() const { return ending_.load() || isStopping(); }
    // Whether another pass should follow at once.
    bool pass();
    // Whether any stream has media of the thread's kind; without, the thread waits instead of polling.
    bool hasWork() const;

    const PreviewCallbackStream::Media media_;
    Semaphore resumeSemaphore_{0, 1};
    std::atomic<bool> active_{false};
    std::atomic<bool> ending_{false};
    std::vector<PreviewCallbackStream*> streams_;
    int32_t users_ = 0;
    Mutex lock_;
};

} // namespace Quor
