/*
 * Turns requested stream states into settled ones and delivers media, all from one loop. A
 * requested state stored in a stream is acknowledged by the next walk of servePass(), whose switch
 * also makes the delivery calls of a playing stream. What servePass() returns picks the wait
 * before the next walk: a timed one while a stream plays, otherwise one that lasts until an
 * announcement.
 */
#include "MediaControlThread.h"

#include <chrono>

#include "IdlePause.h"
#include "RecordedMediaPlaybackStreamContext.h"
#include "SdkLog.h"
#include "TimeUtility.h"
#include "Utility.h"

namespace Quor {

MediaControlThread::~MediaControlThread() {
    // Joined here, while this class's part of the object still exists, because run() uses it.
    end();
}

void MediaControlThread::removeContext(RecordedMediaPlaybackStreamContext* stream) {
    stream->setState(MEDIA_CONTROL_STATE_CLOSE_REQUESTED);
    // The stream stays listed until CLOSED shows up: a walk visits listed streams only, so erasing
    // it first would leave this loop without an acknowledgement.
    while (stream->state() != MEDIA_CONTROL_STATE_CLOSED)
        sleepMilliseconds(1);
    eraseContext(stream);
}

void MediaControlThread::run() {
    while (nextWalk()) {
        const IdlePause::Collector idlePauses;
        if (servePass())
            waitForAnnouncement(std::chrono::steady_clock::now() +
                                std::chrono::milliseconds(1 + idlePauses.milliseconds()));
        else
            waitForAnnouncement();
    }
}

bool MediaControlThread::servePass() {
    bool playing = false;
    std::lock_guard lock(listLock_);
    // By index: a callback of a delivery pass may add a stream, which can move the list.
    for (size_t index = 0; index < streams_.size(); ++index) {
        RecordedMediaPlaybackStreamContext* stream = streams_[index];
        switch (stream->state()) {
        case MEDIA_CONTROL_STATE_PLAY_REQUESTED:
            stream->acknowledge(MEDIA_CONTROL_STATE_PLAY_REQUESTED, MEDIA_CONTROL_STATE_PLAYING);
            break;
        case MEDIA_CONTROL_STATE_PLAYING:
            if (stream->connectionLost() != 1) {
                stream->requestNextKeyFrame();
                stream->mediaDataPopOut();
                stream->OutputEndPacket();
            }
            break;
        case MEDIA_CONTROL_STATE_STOP_REQUESTED:
            stream->acknowledge(MEDIA_CONTROL_STATE_STOP_REQUESTED, MEDIA_CONTROL_STATE_STOPPED);
            break;
        case MEDIA_CONTROL_STATE_PAUSE_REQUESTED:
            SDK_LOG(1, stream->logOwner(), "sh: %08X => paused!!!", traceId(stream));
            stream->acknowledge(MEDIA_CONTROL_STATE_PAUSE_REQUESTED, MEDIA_CONTROL_STATE_PAUSED);
            break;
        case MEDIA_CONTROL_STATE_CLOSE_REQUESTED:
            SDK_LOG(1, stream->logOwner(), "sh: %08X => Closed!!!", traceId(stream));
            stream->acknowledge(MEDIA_CONTROL_STATE_CLOSE_REQUESTED, MEDIA_CONTROL_STATE_CLOSED);
            break;
        default:
            break;
        }
        // Read again after the switch, so a play request acknowledged in this walk already counts
        // and the stream gets its first delivery after the short wait.
        playing = playing || (stream->state() == MEDIA_CONTROL_STATE_PLAYING && stream->connectionLost() != 1);
    }
    return playing;
}

} // namespace Quor
