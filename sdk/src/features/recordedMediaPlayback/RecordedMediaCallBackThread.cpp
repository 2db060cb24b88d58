#include "RecordedMediaCallBackThread.h"

#include <chrono>
#include <thread>

#include "RecordedMediaPlaybackStreamContext.h"

namespace Quor {

namespace {

void sleepMilliseconds(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace

RecordedMediaCallBackThread::~RecordedMediaCallBackThread() {
    finish();
}

void RecordedMediaCallBackThread::run() {
    while (!isStopping()) {
        walk();
        // The lock is not fair: a caller waiting for the end of a walk gets in before the next one.
        if (callerWaiting())
            sleepMilliseconds(1);
    }
}

void RecordedMediaCallBackThread::walk() {
    std::lock_guard lock(listLock_);
    if (streams_.empty()) {
        sleepMilliseconds(5);
        return;
    }
    // By index: a callback may add a stream, which can move the list.
    for (size_t index = 0; index < streams_.size(); ++index) {
        streams_[index]->decodedMediaPopOut();
        sleepMilliseconds(1);
    }
}

} // namespace Quor
