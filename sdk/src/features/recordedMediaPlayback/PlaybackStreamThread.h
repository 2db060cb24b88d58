#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

#include "generic/http_Socket/Semaphore.h"
#include "generic/http_Socket/Thread.h"

namespace Quor {

class RecordedMediaPlaybackStreamContext;

// A process-wide thread that serves playback streams: playback services hold references on it, streams are
// listed on it, and it may end only when neither remain. Between its walks it waits for an announcement of
// work (a posted count on its class's announcement semaphore) instead of waking on a fixed period.
class PlaybackStreamThread : public Thread {
public:
    void addReference();
    // Appends, without a check for a duplicate; the thread walks again.
    void addContext(RecordedMediaPlaybackStreamContext* stream);
    int hasContext(RecordedMediaPlaybackStreamContext* stream);

protected:
    explicit PlaybackStreamThread(Semaphore& announcements) : announcements_(announcements) {}

    // Makes run() return from its waits for good and joins the thread; a serving thread's destructor calls it
    // first.
    void end();
    // Forgets the announcements made so far, then says whether run() is to walk again. Taken before a walk, so
    // that work announced during the walk is either seen by it or ends the wait after it; the end is looked
    // at after the forgetting, so that the announcement of the end is never forgotten unseen.
    bool nextWalk();
    void waitForAnnouncement() { announcements_.wait(); }
    void waitForAnnouncement(std::chrono::steady_clock::time_point until) { announcements_.waitUntil(until); }

    // One reference less; 1 when the thread is to end.
    int dropReference();
    // Takes the first occurrence off the list; a stream not listed changes nothing.
    void eraseContext(RecordedMediaPlaybackStreamContext* stream);

    std::vector<RecordedMediaPlaybackStreamContext*> streams_;
    // Held for every use of the list; the thread's own pass may call back into it.
    std::recursive_mutex listLock_;

private:
    int32_t references_ = 0;
    Semaphore& announcements_;
    std::atomic<bool> ending_{false};
};

// The single instance of a playback stream thread class: made and started by the first user, ended and
// joined by the release that finds neither references nor streams left.
template <class ServingThread> class ProcessWidePlaybackThread {
public:
    static ServingThread* getInstance() {
        std::lock_guard lock(mutex());
        if (running() == nullptr) {
            // Made before the first thread, so that it outlives every thread.
            announcements();
            running() = new ServingThread();
            running()->start();
        }
        return running();
    }

    static ServingThread* instance() {
        std::lock_guard lock(mutex());
        return running();
    }

    // 1 when the thread was ended (or there was none), 0 when streams or other references remain.
    static int release() {
        ServingThread* ending = nullptr;
        {
            std::lock_guard lock(mutex());
            if (running() == nullptr)
                return 1;
            if (running()->dropReference() == 0)
                return 0;
            ending = running();
            running() = nullptr;
        }
        // Destruction asks run() to return and joins the thread.
        delete ending;
        return 1;
    }

    // Tells the thread, if one runs, that there is work: it walks again without waiting for it.
    static void announce() { announcements().post(); }

    // A semaphore used as an event: a count past the first changes nothing.
    static Semaphore& announcements() {
        static Semaphore announced{0, 1};
        return announced;
    }

private:
    static std::mutex& mutex() {
        static std::mutex instanceLock;
        return instanceLock;
    }
    static ServingThread*& running() {
        static ServingThread* thread = nullptr;
        return thread;
    }
};

} // namespace Quor
