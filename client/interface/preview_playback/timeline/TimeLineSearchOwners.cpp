/*
 * Keeps, under one mutex shared by all rows, which row last started a search on each recorder: a
 * successful start replaces the entry, and a stop or a departing row removes only its own.
 */
#include "interface/preview_playback/timeline/TimeLineSearchOwners.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include "KyvCode.h"

namespace {

// Held across each request, so that no start slips between a row's check and its stop.
QMutex ownersMutex;
QHash<QUuid, const void*> owners;

} // namespace

int TimeLineSearchOwners::start(const QUuid& recorder, const void* row, const std::function<int()>& request) {
    QMutexLocker lock(&ownersMutex);
    const int result = request();
    if (result == KYVCODE_S_OKAY)
        owners.insert(recorder, row);
    return result;
}

void TimeLineSearchOwners::stop(const QUuid& recorder, const void* row, const std::function<void()>& request) {
    QMutexLocker lock(&ownersMutex);
    // An unknown recorder yields null, which matches no row.
    if (owners.value(recorder) != row)
        return;
    request();
    owners.remove(recorder);
}

void TimeLineSearchOwners::forget(const void* row) {
    QMutexLocker lock(&ownersMutex);
    for (auto entry = owners.begin(); entry != owners.end();) {
        // A row that changed recorders can hold several entries, so the whole map is walked.
        entry = entry.value() == row ? owners.erase(entry) : std::next(entry);
    }
}
