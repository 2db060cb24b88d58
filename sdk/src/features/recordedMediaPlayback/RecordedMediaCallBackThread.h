#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "generic/http_Socket/Thread.h"

namespace Quor {

class RecordedMediaPlaybackStreamContext;

// The one thread of the process that hands the decoded records of playback streams to the client's media
// callback, one record per stream per walk. Playback services hold references; the last release ends and
// joins it.
class RecordedMediaCallBackThread : public Thread {
public:
    // The instance, created and started on first use.
    static RecordedMediaCallBackThread* getInstance();
    // The instance, or null when none runs.
    static RecordedMediaCallBackThread* instance();
    // 1 when the thread was ended (or there was none), 0 when streams or other references remain.
    static int release();

    void addReference();
    // Appends, without a check for a duplicate.
    void addContext(RecordedMediaPlaybackStreamContext* stream);
    // Once this has returned, no callback for the stream starts on this thread.
    void removeContext(RecordedMediaPlaybackStreamContext* stream);

    ~RecordedMediaCallBackThread() override;

protected:
    void run() override;

private:
    RecordedMediaCallBackThread() = default;
    // 1 when the instance is to end.
    int dropReference();
    void walk();

    // Counts a caller of addContext or removeContext while it waits for the list lock.
    class Waiting {
    public:
        explicit Waiting(std::atomic<int>& waiters) : waiters_(waiters) { ++waiters_; }
        ~Waiting() { --waiters_; }
        Waiting(const Waiting&) = delete;
        Waiting& operator=(const Waiting&) = delete;

    private:
        std::atomic<int>& waiters_;
    };

    int32_t references_ = 0;
    std::atomic<int> waiters_{0};
    std::vector<RecordedMediaPlaybackStreamContext*> streams_;
    // Held for the whole walk, callbacks included, so that removeContext waits for it.
    std::recursive_mutex listLock_;
};

} // namespace Quor
