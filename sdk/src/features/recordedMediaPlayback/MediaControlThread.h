#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "generic/http_Socket/Thread.h"

namespace Quor {

class RecordedMediaPlaybackStreamContext;

// The one thread of the process that paces playback: every millisecond it acknowledges the streams'
// requested state changes and runs the delivery pass of every playing stream. Playback services hold
// references; the last release ends and joins it.
class MediaControlThread : public Thread {
public:
    // The instance, created and started on first use.
    static MediaControlThread* getInstance();
    // The instance, or null when none runs.
    static MediaControlThread* instance();
    // 1 when the thread was ended (or there was none), 0 when streams or other references remain.
    static int release();

    void addReference();
    // Appends, without a check for a duplicate.
    void addContext(RecordedMediaPlaybackStreamContext* stream);
    int hasContext(RecordedMediaPlaybackStreamContext* stream);
    // Asks the thread to close the stream, waits for its acknowledgement, then takes it off the list. Not
    // to be called on this thread.
    void removeContext(RecordedMediaPlaybackStreamContext* stream);

    ~MediaControlThread() override;

protected:
    void run() override;

private:
    MediaControlThread() = default;
    // 1 when the instance is to end.
    int dropReference();
    void servePass();

    int32_t references_ = 0;
    std::vector<RecordedMediaPlaybackStreamContext*> streams_;
    std::mutex listLock_;
};

} // namespace Quor
