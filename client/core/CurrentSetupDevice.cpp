/*
 * Keeps one recorder selection for the whole process behind a mutex, so that each reader gets a
 * complete copy.
 */
#include "core/CurrentSetupDevice.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

// Guards the selection.
QMutex selectionMutex;
QUuid selection;

} // namespace

QUuid currentSetupDevice() {
    QMutexLocker lock(&selectionMutex);
    return selection;
}

void setCurrentSetupDevice(const QUuid& recorder) {
    QMutexLocker lock(&selectionMutex);
    selection = recorder;
}
