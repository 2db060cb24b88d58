#include "RecordedMediaCallBackThread.h"

#include "KyvCode.h"
#include "RecordedMediaPlaybackStreamContext.h"
#include "TimeUtility.h"

namespace Quor {

RecordedMediaCallBackThread::~RecordedMediaCallBackThread() {
    end();
}

// The pause is a plain sleep, not ended by announcements: it keeps each stream to one record per n ms.
void RecordedMediaCallBackThread::run() {
    while (nextWalk()) {
        const int pause = walk();
        if (pause > 0)
            sleepMilliseconds(pause);
        else
            waitForAnnouncement();
    }
}

// The pause after a walk is taken outside the list lock, so that adding and removing streams need not wait
// for it; one pause of 1 ms per stream keeps the pace of a pause after every stream.
int RecordedMediaCallBackThread::walk() {
    std::lock_guard lock(listLock_);
    bool handedOver = false;
    // By index: a callback may add a stream, which can move the list.
    for (size_t index = 0; index < streams_.size(); ++index)
        handedOver = streams_[index]->decodedMediaPopOut() != KYVCODE_E_RECORDED_MEDIA_NO_MEDIA_DATA || handedOver;
    return handedOver ? static_cast<int>(streams_.size()) : 0;
}

} // namespace Quor
