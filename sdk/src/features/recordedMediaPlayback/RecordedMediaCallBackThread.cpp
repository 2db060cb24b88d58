#include "RecordedMediaCallBackThread.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "RecordedMediaPlaybackStreamContext.h"
#include "SdkLog.h"

namespace Quor {

namespace {

std::mutex instanceLock;
RecordedMediaCallBackThread* running = nullptr;

void sleepMilliseconds(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace

RecordedMediaCallBackThread* RecordedMediaCallBackThread::getInstance() {
    std::lock_guard lock(instanceLock);
    if (running == nullptr) {
        running = new RecordedMediaCallBackThread();
        running->start();
    }
    return running;
}

RecordedMediaCallBackThread* RecordedMediaCallBackThread::instance() {
    std::lock_guard lock(instanceLock);
    return running;
}

int RecordedMediaCallBackThread::release() {
    RecordedMediaCallBackThread* ending = nullptr;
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

RecordedMediaCallBackThread::~RecordedMediaCallBackThread() {
    finish();
}

int RecordedMediaCallBackThread::dropReference() {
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

void RecordedMediaCallBackThread::addReference() {
    std::lock_guard lock(listLock_);
    ++references_;
}

void RecordedMediaCallBackThread::addContext(RecordedMediaPlaybackStreamContext* stream) {
    const Waiting waiting(waiters_);
    std::lock_guard lock(listLock_);
    streams_.push_back(stream);
}

void RecordedMediaCallBackThread::removeContext(RecordedMediaPlaybackStreamContext* stream) {
    const Waiting waiting(waiters_);
    std::lock_guard lock(listLock_);
    auto found = std::find(streams_.begin(), streams_.end(), stream);
    if (found != streams_.end())
        streams_.erase(found);
}

void RecordedMediaCallBackThread::run() {
    while (!isStopping()) {
        walk();
        // The lock is not fair: a caller waiting for the end of a walk gets in before the next one.
        if (waiters_.load() > 0)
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
