#pragma once

#include <QLockFile>
#include <QString>

// One running program per data folder: the folder holds the one task database. The lock file lies in the
// program's folder below the data folder; a lock left by a process that died is taken over.
class SavetideInstanceLock {
public:
    SavetideInstanceLock();

    // False when another process holds the lock (or the folder cannot be made); the lock is kept until
    // this object goes.
    bool acquire();

    static QString lockFilePath();

private:
    QLockFile lockFile_;
};
