/*
 * Splits a span into adjoining slices when constructed and, once started, sends them to the
 * recorder as a single request. The slice array belongs to this object, so the object must live
 * until run has returned. The device call is made under the shared media request lock, which makes
 * other users of that lock wait for the whole request.
 */
#include "interface/search/SearchThread.h"

#include <QMutexLocker>

#include "core/DVRConnectManager.h"
#include "core/IfCommand.h"
#include "core/IfCommandFacade.h"
#include "core/PlaybackRequestMutex.h"
#include "core/ServiceNumbers.h"
#include "interface/preview_playback/timeline/WallClockSeconds.h"

namespace {

constexpr uint32_t kVideo = 1;

} // namespace

SearchThread::SearchThread(DVRConnectManager* manager, IfCommandFacade* facade, const QUuid& recorderId, int camera,
                           const QDateTime& start, qint64 stepMs, int count)
    : connectionManager(manager), commandFacade(facade), recorder(recorderId),
      entryCount(qBound(0, count, kMaxCount)) {
    const auto base = static_cast<uint32_t>(WallClockSeconds::fromLocal(start));
    // Fractions of a second are cut off: a step of 2500 ms gives slices of 2 seconds.
    const auto step = static_cast<uint32_t>(stepMs / 1000);
    for (int index = 0; index < entryCount; ++index) {
        KyvSnapshotInfo& slice = entries[static_cast<size_t>(index)];
        slice = KyvSnapshotInfo{};
        slice.cameraId = camera;
        // Each slice ends where the next begins: with a step of 3600, slice 2 runs from base +
        // 7200 to base + 10800.
        slice.beginTime = KyvTime{KYV_TIME_LINUX, base + static_cast<uint32_t>(index) * step, 0};
        slice.endTime = KyvTime{KYV_TIME_LINUX, base + static_cast<uint32_t>(index + 1) * step, 0};
        slice.flags = kVideo;
        // The index itself is stored in the pointer-sized field; it is not an address and must not
        // be dereferenced.
        slice.userData = reinterpret_cast<KyvUserDefinedData>(static_cast<intptr_t>(index));
    }
}

int SearchThread::execute(const QUuid& target, int op, int service, int id, intptr_t param1, intptr_t param2) {
    QMutexLocker lock(&playbackRequestMutex);
    return executeOnMediaService(connectionManager, target, op, service, id, param1, param2, true);
}

void SearchThread::run() {
    IfCommand request(recorder, kOpControl, kPlaybackService, KYVOPT_RECORDED_MEDIA_SNAPSHOT, entryCount,
                      reinterpret_cast<intptr_t>(entries.data()), this);
    // The outcome is not read: a failed or busy request leaves the cells without pictures.
    commandFacade->executeCommand(&request, IfCommandFacade::kModeWithoutCursor);
}
