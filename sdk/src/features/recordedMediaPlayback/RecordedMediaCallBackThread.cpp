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
    while (!isStopping())
        sleepMilliseconds(walk());
}

// The pause after a walk is taken outside the list lock, so that adding and removing streams need not wait
// for it; one pause of 1 ms per stream keeps the pace of a pause after every stream.
int RecordedMediaCallBackThread::walk() {
    std::lock_guard lock(listLock_);
    // By index: a callback may add a stream, which can move the list.
    for (size_t index = 0; index < streams_.size(); ++index)
        streams_[index]->decodedMediaPopOut();
    return streams_.empty() ? kIdleMilliseconds : static_cast<int>(streams_.size());
}

} // namespace Quor
