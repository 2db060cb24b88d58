#pragma once

#include "PlaybackStreamThread.h"

namespace Quor {

// The one thread of the process that hands the decoded records of playback streams to the client's media
// callback, one record per stream per walk. A walk that handed records over is followed by a pause of 1 ms
// per listed stream; after one that found nothing the thread sleeps until a decoded record is queued, a
// stream is added or it is to end. Playback services hold references; the last release ends and joins it.
class RecordedMediaCallBackThread : public PlaybackStreamThread {
public:
    // The instance, created and started on first use.
    static RecordedMediaCallBackThread* getInstance() { return Instance::getInstance(); }
    // The instance, or null when none runs.
    static RecordedMediaCallBackThread* instance() { return Instance::instance(); }
    // 1 when the thread was ended (or there was none), 0 when streams or other references remain.
    static int release() { return Instance::release(); }
    // A decoded record was queued: the thread, if one waits, walks again at once.
    static void announceDecodedRecord() { Instance::announce(); }

    // Once this has returned, no callback for the stream starts on this thread.
    void removeContext(RecordedMediaPlaybackStreamContext* stream) { eraseContext(stream); }

    ~RecordedMediaCallBackThread() override;

protected:
    void run() override;

private:
    using Instance = ProcessWidePlaybackThread<RecordedMediaCallBackThread>;
    friend Instance;

    RecordedMediaCallBackThread() : PlaybackStreamThread(Instance::announcements()) {}
    // Hands over at most one decoded record per stream; the pause owed for it in milliseconds, 0 when no
    // stream had a record.
    int walk();
};

} // namespace Quor
