/*
 * Borrows a recorder's service handle for a single SDK call, holding one lock throughout so that
 * requests under that lock run one after another.
 */
#include "interface/search/PlaybackServiceRequest.h"

#include <QMutexLocker>

#include "core/DVRConnectManager.h"
#include "core/IfBase.h"
#include "core/PlaybackRequestMutex.h"

int PlaybackServiceRequest::run(DVRConnectManager* manager, const QUuid& recorder, int op, int service, int id,
                                intptr_t param1, intptr_t param2) {
    QMutexLocker lock(&playbackRequestMutex);
    if (manager == nullptr || recorder.isNull()) {
        return 0;
    }
    KyvHandle handle = manager->getServiceHandle(recorder, service, false);
    if (handle == nullptr) {
        return 0;
    }
    const int code = IfBase::callSdk(handle, op, service, id, param1, param2);
    // Reached whatever the code was, so a failed call also gives the handle back.
    manager->returnServiceHandle(recorder, service);
    return code;
}
