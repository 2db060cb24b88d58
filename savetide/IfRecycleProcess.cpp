/*
 * Finds slice folders by their names and deletes them, oldest first, either up to a day limit or
 * until enough space is free. Each deletion goes through removeDir; a slice that fails there is
 * remembered in failedPaths_, announced by a signal and passed over until deleteFailedFolder tries
 * it again. Paths are compared as text, so they are normalized before they enter either list or
 * are looked up in it. The mutex is not recursive and stays locked while signals are emitted, so a
 * directly connected slot must not call back into a method that locks it.
 */
#include "IfRecycleProcess.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>

#include <algorithm>

#include "BackupLog.h"

namespace {

constexpr char kSliceTimeFormat[] = "yyyyMMddhhmmss";
constexpr int kBytesPerMB = 1048576;
// Four parts joined by dots, whatever the parts hold. Listing the storage and checking a given
// path both use this filter, so the two agree on what a recorder folder is.
const QStringList kRecorderFolderFilter = {QStringLiteral("*.*.*.*")};

// Gives the start time in a slice folder's name, or an invalid time when the name is no slice.
// Fourteen digits alone are not enough: a name with month 13 matches the pattern but fails in
// fromString, so it is rejected too.
QDateTime sliceStart(const QString& name) {
    static const QRegularExpression slicePattern("^([0-9]{14})_[0-9]{14}$");
    const QRegularExpressionMatch match = slicePattern.match(name);
    if (!match.hasMatch()) {
        return {};
    }
    return QDateTime::fromString(match.captured(1), kSliceTimeFormat);
}

} // namespace

IfRecycleProcess::IfRecycleProcess(QObject* parent, Clock clock)
    : QObject(parent), clock_(std::move(clock)), freeSpaceSource_(&IfRecycleProcess::volumeSpace) {}

QDateTime IfRecycleProcess::systemTime() {
    return QDateTime::currentDateTime();
}

void IfRecycleProcess::setFreeSpaceSource(FreeSpaceSource source) {
    freeSpaceSource_ = std::move(source);
}

QString IfRecycleProcess::normalized(const QString& path) {
    return QDir::cleanPath(path);
}

QStringList IfRecycleProcess::recorderFolders(const QString& storage) {
    const QDir dir(storage);
    QStringList folders;
    // A recorder folder that is a link leads out of the storage: its slices are not the storage's.
    for (const QString& name :
         dir.entryList(kRecorderFolderFilter, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name)) {
        folders.append(normalized(dir.filePath(name)));
    }
    return folders;
}

// Sorting by name is sorting by time, because a name begins with its start from the year down to
// the second at fixed width. The callers rely on this order when they stop at the first slice that
// is too new.
QList<SliceFolder> IfRecycleProcess::sliceFolders(const QString& recorderFolder) {
    const QDir dir(recorderFolder);
    QList<SliceFolder> slices;
    for (const QString& name : dir.entryList({"*_*"}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDateTime start = sliceStart(name);
        if (start.isValid()) {
            slices.append({normalized(dir.filePath(name)), start});
        }
    }
    return slices;
}

bool IfRecycleProcess::skipped(const QString& path) const {
    return failedPaths_.contains(path) || usingPaths_.contains(path);
}

void IfRecycleProcess::deleteSlice(const QString& path, uint32_t& freedMB, bool* deleted) {
    *deleted = removeDir(path, freedMB);
    // A failed slice may already have lost some of its files, and what they freed stays in
    // freedMB. Listing the path makes skipped() pass over it, so one undeletable folder cannot
    // hold up the search for the next oldest.
    if (!*deleted) {
        failedPaths_.append(path);
        emit deleteRecordingFailed(path);
    }
}

void IfRecycleProcess::deleteOldRecordingByDay(const QString& storage, int days) {
    if (storage.isEmpty() || days <= 0) {
        return;
    }
    writeBackupLog(kBackupLogEngine, kBackupLogTrace, __LINE__, "IfRecycleProcess::deleteOldRecordingByDay",
                   "Enter : forwardDays=%u", static_cast<unsigned>(days));
    QMutexLocker locker(&mutex_);
    // The limit is a midnight, not a time of day: run on 10 May at 15:30 with 7 days, it is 3 May
    // 00:00. A slice starting on 2 May at 23:00 goes, one starting on 3 May at 00:00 stays.
    const QDateTime limit(clock_().date().addDays(-days), QTime(0, 0));
    for (const QString& recorderFolder : recorderFolders(storage)) {
        for (const SliceFolder& slice : sliceFolders(recorderFolder)) {
            if (slice.start >= limit) {
                break;
            }
            if (!skipped(slice.path)) {
                uint32_t freed = 0;
                bool deleted = false;
                deleteSlice(slice.path, freed, &deleted);
            }
        }
    }
    writeBackupLog(kBackupLogEngine, kBackupLogTrace, __LINE__, "IfRecycleProcess::deleteOldRecordingByDay",
                   "Leave");
}

QString IfRecycleProcess::oldestSlice(const QList<RecorderFolderEntry>& entries,
                                      const QStringList& deleted) const {
    QString oldest;
    // Starting from the current time means that a slice dated now or later is never chosen. Each
    // entry then offers its first usable slice, which replaces the choice so far only if it starts
    // earlier.
    QDateTime oldestStart = clock_();
    for (const RecorderFolderEntry& entry : entries) {
        for (const SliceFolder& slice : entry.slices) {
            if (slice.start >= oldestStart) {
                break;
            }
            if (!skipped(slice.path) && !deleted.contains(slice.path)) {
                oldest = slice.path;
                oldestStart = slice.start;
                break;
            }
        }
    }
    return oldest;
}

bool IfRecycleProcess::deleteOldRecordingBySpace(const QString& storage, uint32_t requestedMB) {
    if (storage.isEmpty()) {
        return false;
    }
    if (requestedMB == 0) {
        return true;
    }
    const char* function = "IfRecycleProcess::deleteOldRecordingBySpace";
    writeBackupLog(kBackupLogEngine, kBackupLogTrace, __LINE__, function, "Enter : requestSpaceMB=%u",
                   requestedMB);
    QMutexLocker locker(&mutex_);
    uint32_t freeMB = 0;
    uint32_t totalMB = 0;
    // The mutex is already held here, so getFreeSpace must not lock it again.
    getFreeSpace(storage, freeMB, totalMB, false);
    // A volume that cannot be read leaves totalMB at 0, so such a request also ends here and
    // nothing is deleted.
    if (requestedMB >= totalMB) {
        writeBackupLog(kBackupLogEngine, kBackupLogError, __LINE__, function, "Leave : too large.");
        return false;
    }
    if (requestedMB < freeMB) {
        writeBackupLog(kBackupLogEngine, kBackupLogTrace, __LINE__, function, "Leave : storage path=%s",
                       qPrintable(storage));
        return true;
    }
    // The folders are listed once, before anything is deleted, so the entries keep naming slices
    // that are gone; the deleted list keeps oldestSlice from returning them again.
    QList<RecorderFolderEntry> entries;
    for (const QString& recorderFolder : recorderFolders(storage)) {
        entries.append({storage, recorderFolder + "/", sliceFolders(recorderFolder)});
    }
    // Freed space is counted once for the whole storage, wherever the slices lie.
    uint32_t counterMB = freeMB;
    QStringList deleted;
    // The loop ends because each round puts its path in either deleted or failedPaths_, and
    // oldestSlice passes over both. With 500 MiB free and 2000 requested, two slices of 900 raise
    // the counter to 1400 and then 2300, which is enough.
    for (QString path = oldestSlice(entries, deleted); !path.isEmpty(); path = oldestSlice(entries, deleted)) {
        bool removed = false;
        deleteSlice(path, counterMB, &removed);
        if (removed) {
            deleted.append(path);
            if (counterMB > requestedMB) {
                writeBackupLog(kBackupLogEngine, kBackupLogTrace, __LINE__, function, "Leave : storage path=%s",
                               qPrintable(storage));
                return true;
            }
        }
    }
    writeBackupLog(kBackupLogEngine, kBackupLogError, __LINE__, function, "Leave");
    return false;
}

void IfRecycleProcess::deleteFailedFolder(bool lock) {
    writeBackupLog(kBackupLogEngine, kBackupLogTrace, __LINE__, "IfRecycleProcess::deleteFailedFolder", "Enter");
    if (lock) {
        mutex_.lock();
    }
    // The number of rounds is fixed beforehand, since a path that fails again goes back to the end
    // of the same list. Without that, a folder that cannot be deleted would keep the loop running
    // forever.
    for (qsizetype pass = failedPaths_.size(); pass > 0; --pass) {
        const QString path = failedPaths_.takeFirst();
        qDebug() << path;
        uint32_t freed = 0;
        // A folder that has vanished meanwhile counts as deleted, so its path leaves the list and
        // is announced as well.
        if (removeDir(path, freed)) {
            emit deletedFailedRecording(path);
        } else {
            failedPaths_.append(path);
        }
    }
    if (lock) {
        mutex_.unlock();
    }
    writeBackupLog(kBackupLogEngine, kBackupLogTrace, __LINE__, "IfRecycleProcess::deleteFailedFolder", "Leave");
}

void IfRecycleProcess::setFailedFolders(const QStringList& paths, const QStringList& storages) {
    QMutexLocker locker(&mutex_);
    failedPaths_.clear();
    for (const QString& path : paths) {
        if (isSliceOfStorage(path, storages)) {
            failedPaths_.append(normalized(path));
        } else {
            writeBackupLog(kBackupLogEngine, kBackupLogWarning, __LINE__, "IfRecycleProcess::setFailedFolders",
                           "not a slice folder of a storage, left alone:%s", qPrintable(path));
        }
    }
    // Called without locking, because this method still holds the mutex.
    deleteFailedFolder(false);
}

bool IfRecycleProcess::isSliceOfStorage(const QString& path, const QStringList& storages) {
    // The ".." test must look at the path as given, since normalizing would fold such parts away
    // and hide them.
    if (QDir::isRelativePath(path) || path.split(QLatin1Char('/')).contains(QStringLiteral(".."))) {
        return false;
    }
    const QFileInfo slice(normalized(path));
    const QFileInfo recorder(slice.path());
    if (!sliceStart(slice.fileName()).isValid() || !QDir::match(kRecorderFolderFilter, recorder.fileName()) ||
        recorder.isSymLink()) {
        return false;
    }
    // Two levels up from the slice must be exactly a managed storage folder. For
    // "/backup/a.b.c.d/<start>_<end>" that is "/backup"; a slice lying one level deeper does not
    // match.
    const QString storage = recorder.path();
    return std::any_of(storages.begin(), storages.end(), [&storage](const QString& managed) {
        return !managed.isEmpty() && normalized(managed) == storage;
    });
}

QStringList IfRecycleProcess::failedFolders() {
    QMutexLocker locker(&mutex_);
    return failedPaths_;
}

void IfRecycleProcess::addUsingPath(const QString& path) {
    QMutexLocker locker(&mutex_);
    usingPaths_.append(normalized(path));
}

int IfRecycleProcess::removeUsingPath(const QString& path) {
    QMutexLocker locker(&mutex_);
    // Takes out one entry, so a path added twice stays protected until it has been removed twice.
    return usingPaths_.removeOne(normalized(path)) ? 0 : -1;
}

bool IfRecycleProcess::getFreeSpace(const QString& folder, uint32_t& freeMB, uint32_t& totalMB, bool lock) {
    freeMB = 0;
    totalMB = 0;
    if (lock) {
        QMutexLocker locker(&mutex_);
        return freeSpaceSource_(folder, freeMB, totalMB);
    }
    return freeSpaceSource_(folder, freeMB, totalMB);
}

// The outputs are left untouched on failure; getFreeSpace sets them to 0 beforehand.
bool IfRecycleProcess::volumeSpace(const QString& folder, uint32_t& freeMB, uint32_t& totalMB) {
    const QStorageInfo volume(folder);
    if (!volume.isValid() || !volume.isReady()) {
        return false;
    }
    freeMB = static_cast<uint32_t>(volume.bytesFree() >> 20);
    totalMB = static_cast<uint32_t>(volume.bytesTotal() >> 20);
    return true;
}

bool IfRecycleProcess::removeEntries(const QString& path, uint32_t& freedMB) {
    const QDir dir(path);
    // Hidden and system entries are listed too, because one left behind would make the later rmdir
    // fail.
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::DirsFirst);
    for (const QFileInfo& entry : entries) {
        // isDir() is also true for a link to a folder, so the link test keeps the recursion inside
        // the tree.
        if (entry.isDir() && !entry.isSymLink()) {
            if (!removeDir(entry.filePath(), freedMB)) {
                return false;
            }
            continue;
        }
        const qint64 size = entry.isSymLink() ? 0 : entry.size();
        if (!QFile::remove(entry.filePath())) {
            return false;
        }
        // Rounded down per file: 3.5 MiB counts as 3, and a file below 1 MiB as 0, so the sum does
        // not overstate what the file sizes add up to.
        freedMB += static_cast<uint32_t>(size / kBytesPerMB);
    }
    return true;
}

bool IfRecycleProcess::removeDir(const QString& path, uint32_t& freedMB) {
    const QFileInfo info(path);
    bool removed = false;
    // Tested before exists(), which follows the link: a link whose target is gone would otherwise
    // be reported as deleted while it is still there.
    if (info.isSymLink()) {
        removed = QFile::remove(path);
    } else if (!info.exists()) {
        return true;
    } else {
        removed = removeEntries(path, freedMB) && QDir().rmdir(path);
    }
    if (removed) {
        writeBackupLog(kBackupLogEngine, kBackupLogTrace, __LINE__, "IfRecycleProcess::removeDir", "Dir deleted:%s",
                       qPrintable(path));
    } else {
        writeBackupLog(kBackupLogEngine, kBackupLogError, __LINE__, "IfRecycleProcess::removeDir",
                       "Dir failed to delete:%s", qPrintable(path));
    }
    return removed;
}
