#include "MediaControlThread.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "RecordedMediaPlaybackStreamContext.h"
#include "SdkLog.h"
#include "Utility.h"

namespace Quor {

namespace {

std::mutex instanceLock;
MediaControlThread* running = nullptr;

void sleepOneMillisecond() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace

MediaControlThread* MediaControlThread::getInstance() {
    std::lock_guard lock(instanceLock);
    if (running == nullptr) {
        running = new MediaControlThread();
        running->start();
    }
    return running;
}

MediaControlThread* MediaControlThread::instance() {
    std::lock_guard lock(instanceLock);
    return running;
}

int MediaControlThread::release() {
    MediaControlThread* ending = nullptr;
    {
        std::lock_guard lock(instanceLock);
        if (running == nullptr)
            return 1;
        if (running->dropReference() == 0)
            return 0;
        ending = running;
        running = nullptr;
    }
    // Destruction asks run() to return and joins the thread.
    delete ending;
    return 1;
}

MediaControlThread::~MediaControlThread() {
    finish();
}

int MediaControlThread::dropReference() {
    std::lock_guard lock(listLock_);
    --references_;
    if (!streams_.empty()) {
        SDK_LOG(4, nullptr, "There are streams not to be closed");
        return 0;
    }
    if (references_ != 0) {
        SDK_LOG(4, nullptr, "There are service not to be closed");
        return 0;
    }
    return 1;
}

void MediaControlThread::addReference() {
    std::lock_guard lock(listLock_);
    ++references_;
}

void MediaControlThread::addContext(RecordedMediaPlaybackStreamContext* stream) {
    std::lock_guard lock(listLock_);
    streams_.push_back(stream);
}

int MediaControlThread::hasContext(RecordedMediaPlaybackStreamContext* stream) {
    std::lock_guard lock(listLock_);
    return std::find(streams_.begin(), streams_.end(), stream) != streams_.end() ? 1 : 0;
}

void MediaControlThread::removeContext(RecordedMediaPlaybackStreamContext* stream) {
    stream->setState(MEDIA_CONTROL_STATE_CLOSE_REQUESTED);
    while (stream->state() != MEDIA_CONTROL_STATE_CLOSED)
        sleepOneMillisecond();
    std::lock_guard lock(listLock_);
    auto found = std::find(streams_.begin(), streams_.end(), stream);
    if (found != streams_.end())
        streams_.erase(found);
}

void MediaControlThread::run() {
    while (!isStopping()) {
        servePass();
        sleepOneMillisecond();
    }
}

void MediaControlThread::servePass() {
    std::lock_guard lock(listLock_);
    for (RecordedMediaPlaybackStreamContext* stream : streams_) {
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
    }
}

} // namespace Quor
