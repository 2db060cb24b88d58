#pragma once

#include "PlaybackStreamThread.h"

namespace Quor {

// The one thread of the process that paces playback: it acknowledges the streams' requested state changes
// and, every millisecond while a stream plays, runs the delivery pass of every playing stream. With no stream
// playing it sleeps until a state is requested, a stream is added or it is to end. Playback services hold
// references; the last release ends and joins it.
class MediaControlThread : public PlaybackStreamThread {
public:
    // The instance, created and started on first use.
    static MediaControlThread* getInstance() { return Instance::getInstance(); }
    // The instance, or null when none runs.
    static MediaControlThread* instance() { return Instance::instance(); }
    // 1 when the thread was ended (or there was none), 0 when streams or other references remain.
    static int release() { return Instance::release(); }
    // A stream's state changed: the thread, if one runs, walks again at once.
    static void announceStateChange() { Instance::announce(); }

    // Asks the thread to close the stream, waits for its acknowledgement, then takes it off the list. Not
    // to be called on this thread.
    void removeContext(RecordedMediaPlaybackStreamContext* stream);

    ~MediaControlThread() override;

protected:
    void run() override;

private:
    using Instance = ProcessWidePlaybackThread<MediaControlThread>;
    friend Instance;

    MediaControlThread() : PlaybackStreamThread(Instance::announcements()) {}
    // One walk; true when a stream is left playing, which the next walk serves again.
    bool servePass();
};

} // namespace Quor
