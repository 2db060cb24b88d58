#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "generic/http_Socket/Thread.h"

namespace Quor {

class RecordedMediaPlaybackStreamContext;

// A process-wide thread that serves playback streams: playback services hold references on it, streams are
// listed on it, and it may end only when neither remain.
class PlaybackStreamThread : public Thread {
public:
    void addReference();
    // Appends, without a check for a duplicate.
    void addContext(RecordedMediaPlaybackStreamContext* stream);
    int hasContext(RecordedMediaPlaybackStreamContext* stream);

protected:
    // One reference less; 1 when the thread is to end.
    int dropReference();
    // Takes the first occurrence off the list; a stream not listed changes nothing.
    void eraseContext(RecordedMediaPlaybackStreamContext* stream);

    std::vector<RecordedMediaPlaybackStreamContext*> streams_;
    // Held for every use of the list; the thread's own pass may call back into it.
    std::recursive_mutex listLock_;

private:
    int32_t references_ = 0;
};

// The single instance of a playback stream thread class: made and started by the first user, ended and
// joined by the release that finds neither references nor streams left.
template <class ServingThread> class ProcessWidePlaybackThread {
public:
    static ServingThread* getInstance() {
        std::lock_guard lock(mutex());
        if (running() == nullptr) {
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
