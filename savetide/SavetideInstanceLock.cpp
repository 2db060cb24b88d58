#include "SavetideInstanceLock.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "SavetideFolder.h"
#include "core/AsideFileName.h"

namespace {

enum class LockHolder { Nobody, Somebody, Unknown };

// A holder keeps its lock file open with an exclusive lock on it (QLockFile does so): who holds it now is
// asked of the system, whatever the file says.
LockHolder lockFileHolder(const QString& path, int* error) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return LockHolder::Unknown;
    }
    LockHolder holder = LockHolder::Nobody;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        *error = errno;
        holder = errno == EWOULDBLOCK ? LockHolder::Somebody : LockHolder::Unknown;
    } else {
        ::flock(fd, LOCK_UN);
    }
    ::close(fd);
    return holder;
}

// Whether a lock file's host is another machine; an empty one names none.
bool isAnotherMachine(const QString& host) {
    return !host.isEmpty() && host != QSysInfo::machineHostName();
}

QString systemText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

SavetideInstanceLock::SavetideInstanceLock() : lockFile_(lockFilePath()) {
    // A running instance holds the lock for days: only a lock that nobody holds is stale, never an old one.
    lockFile_.setStaleLockTime(0);
}

bool SavetideInstanceLock::acquire() {
    refusal_ = Refusal::None;
    refusalText_.clear();
    tookOver_ = false;
    if (!QDir().mkpath(savetideFolder())) {
        refusal_ = Refusal::Problem;
        refusalText_ =
            QStringLiteral("The folder %1 cannot be made, so the lock file %2 cannot be taken.")
                .arg(QDir::toNativeSeparators(savetideFolder()), QDir::toNativeSeparators(lockFilePath()));
        return false;
    }
    const bool wasThere = pathTaken(lockFilePath());
    if (lockFile_.tryLock(0) || takeOverUnheldLock()) {
        tookOver_ = wasThere;
        return true;
    }
    describeRefusal();
    return false;
}

// QLockFile takes over a lock only when the file names a process of this machine that has ended: an empty or
// garbled file, or a number that another program now has, would keep the program from starting for good.
bool SavetideInstanceLock::takeOverUnheldLock() {
    if (lockFile_.error() != QLockFile::LockFailedError || !QFileInfo(lockFilePath()).isFile()) {
        return false;
    }
    qint64 pid = 0;
    QString host;
    QString application;
    if (lockFile_.getLockInfo(&pid, &host, &application) && isAnotherMachine(host)) {
        // Another machine's process, on a shared folder: whether it runs cannot be told from here.
        return false;
    }
    int error = 0;
    if (lockFileHolder(lockFilePath(), &error) != LockHolder::Nobody) {
        return false;
    }
    // Removed only while nobody holds it, so a program starting meanwhile keeps its lock.
    return lockFile_.removeStaleLockFile() && lockFile_.tryLock(0);
}

void SavetideInstanceLock::describeRefusal() {
    const QString path = QDir::toNativeSeparators(lockFilePath());
    const QFileInfo file(lockFilePath());
    qint64 pid = 0;
    QString host;
    QString application;
    const bool named = lockFile_.getLockInfo(&pid, &host, &application);
    int error = 0;
    const LockHolder holder = file.isFile() ? lockFileHolder(lockFilePath(), &error) : LockHolder::Unknown;
    if (lockFile_.error() == QLockFile::LockFailedError && holder == LockHolder::Somebody) {
        refusal_ = Refusal::HeldByAnother;
        refusalText_ = named ? QStringLiteral("Savetide already runs as process %1 on %2 (lock file %3).")
                                   .arg(pid)
                                   .arg(host.isEmpty() ? QSysInfo::machineHostName() : host, path)
                             : QStringLiteral("Another process holds the lock file %1.").arg(path);
        return;
    }
    if (lockFile_.error() == QLockFile::LockFailedError && named && isAnotherMachine(host)) {
        refusal_ = Refusal::HeldByAnother;
        refusalText_ =
            QStringLiteral("The lock file %1 names process %2 of the machine %3; Savetide may run there. "
                           "Remove the file if it does not.")
                .arg(path)
                .arg(pid)
                .arg(host);
        return;
    }
    refusal_ = Refusal::Problem;
    if (file.exists() && !file.isFile()) {
        refusalText_ =
            QStringLiteral("The lock file %1 is not a file. Move it away so that Savetide can start.")
                .arg(path);
    } else if (lockFile_.error() == QLockFile::PermissionError || !QFileInfo(savetideFolder()).isWritable()) {
        refusalText_ =
            QStringLiteral("The lock file %1 cannot be made or replaced: the folder %2 is not writable.")
                .arg(path, QDir::toNativeSeparators(savetideFolder()));
    } else if (error != 0) {
        refusalText_ =
            QStringLiteral("The lock file %1 cannot be taken over: %2.").arg(path, systemText(error));
    } else {
        refusalText_ = QStringLiteral("The lock file %1 cannot be taken over.").arg(path);
    }
}

QString SavetideInstanceLock::lockFilePath() {
    return savetideFolder() + QStringLiteral("Savetide.lock");
}
