#pragma once

#include "PlaybackStreamThread.h"

namespace Quor {

// The one thread of the process that hands the decoded records of playback streams to the client's media
// callback, one record per stream per walk. Playback services hold references; the last release ends and
// joins it.
class RecordedMediaCallBackThread : public PlaybackStreamThread {
public:
    // The instance, created and started on first use.
    static RecordedMediaCallBackThread* getInstance() { return Instance::getInstance(); }
    // The instance, or null when none runs.
    static RecordedMediaCallBackThread* instance() { return Instance::instance(); }
    // 1 when the thread was ended (or there was none), 0 when streams or other references remain.
    static int release() { return Instance::release(); }

    // Once this has returned, no callback for the stream starts on this thread.
    void removeContext(RecordedMediaPlaybackStreamContext* stream) { eraseContext(stream); }

    ~RecordedMediaCallBackThread() override;

protected:
    void run() override;

private:
    using Instance = ProcessWidePlaybackThread<RecordedMediaCallBackThread>;
    friend Instance;

    // Milliseconds the thread pauses while no stream is listed.
    static constexpr int kIdleMilliseconds = 5;

    RecordedMediaCallBackThread() = default;
    // Hands over at most one decoded record per stream; the pause owed for it in milliseconds.
    int walk();
};

} // namespace Quor
