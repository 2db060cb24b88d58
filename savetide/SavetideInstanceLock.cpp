#include "SavetideInstanceLock.h"

#include <QDir>

#include "SavetideFolder.h"

SavetideInstanceLock::SavetideInstanceLock() : lockFile_(lockFilePath()) {
    // A running instance holds the lock for days: only a dead owner makes it stale, never its age.
    lockFile_.setStaleLockTime(0);
}

bool SavetideInstanceLock::acquire() {
    if (!QDir().mkpath(savetideFolder())) {
        return false;
    }
    return lockFile_.tryLock(0);
}

QString SavetideInstanceLock::lockFilePath() {
    return savetideFolder() + QStringLiteral("Savetide.lock");
}
