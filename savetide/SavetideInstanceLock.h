#pragma once

#include <QLockFile>
#include <QString>

// One running program per data folder: the folder holds the one task database. The lock file lies in the
// program's folder below the data folder. A running holder keeps its lock file open and locked; a lock file
// that no process holds (one left by a process that died or a power loss, empty, or garbled) is taken over.
// Any other lock problem is described for the operator, since the program then cannot run.
class SavetideInstanceLock {
public:
    enum class Refusal {
        // Acquired, or not yet tried.
        None,
        // Another process of this machine (or of the machine the lock file names) holds the lock.
        HeldByAnother,
        // The lock cannot be made or taken over: the folder cannot be made or written, or the lock file is
        // no file.
        Problem,
    };

    SavetideInstanceLock();

    // False when another process holds the lock or the lock cannot be taken (refusal() says which); the lock
    // is kept until this object goes.
    bool acquire();

    Refusal refusal() const { return refusal_; }
    // What the operator is told of a refusal, naming the lock file; empty after a success.
    const QString& refusalText() const { return refusalText_; }
    // Whether the last acquire took over a lock file that was left there (no process held it).
    bool tookOverStaleLock() const { return tookOver_; }

    static QString lockFilePath();

private:
    bool takeOverUnheldLock();
    void describeRefusal();

    QLockFile lockFile_;
    Refusal refusal_ = Refusal::None;
    QString refusalText_;
    bool tookOver_ = false;
};
