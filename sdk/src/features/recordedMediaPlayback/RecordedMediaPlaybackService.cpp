#include "RecordedMediaPlaybackService.h"

#include "KyvCode.h"
#include "MediaControlThread.h"

namespace Quor {

namespace {

std::atomic<int> openConnections{0};

} // namespace

RecordedMediaPlaybackService::RecordedMediaPlaybackService(KyvMessageHandler messageHandler, Device* device)
    : Service(messageHandler, device, ServiceClassId::kPlayback) {}

RecordedMediaPlaybackService::~RecordedMediaPlaybackService() {
    closeService();
}

int RecordedMediaPlaybackService::openService() {
    if (!holdsThread_) {
        MediaControlThread::getInstance()->addReference();
        holdsThread_ = true;
    }
    return KYVCODE_S_OKAY;
}

int RecordedMediaPlaybackService::closeService() {
    if (holdsThread_) {
        holdsThread_ = false;
        MediaControlThread::release();
    }
    return KYVCODE_S_OKAY;
}

int RecordedMediaPlaybackService::connectionCount() const {
    return openConnections.load();
}

void RecordedMediaPlaybackService::incrementConnectionCount() {
    ++openConnections;
}

void RecordedMediaPlaybackService::decrementConnectionCount() {
    --openConnections;
}

} // namespace Quor
