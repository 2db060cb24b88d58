#pragma once

#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QStringList>

#include <cstdint>
#include <functional>

#include "RecorderFolderEntry.h"

// Deletes old backups from the storage folders: by age, by space, and again later for folders whose
// deletion failed. A storage folder holds one folder per recorder address ("*.*.*.*"), each holding one
// folder per backed-up hour named "yyyyMMddhhmmss_yyyyMMddhhmmss". Only such slice folders are ever
// deleted, never one being written (usingPaths) nor one that failed before (failedPaths).
//
// The controller owns it and calls it on its own thread; the mutex guards the two lists.
class IfRecycleProcess : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;
    // The volume of a folder: free and total MiB; false when it cannot be read.
    using FreeSpaceSource = std::function<bool(const QString& folder, uint32_t& freeMB, uint32_t& totalMB)>;

    explicit IfRecycleProcess(QObject* parent = nullptr, Clock clock = &IfRecycleProcess::systemTime);

    // Tests set the figures of the volume; by default they come from the file system.
    void setFreeSpaceSource(FreeSpaceSource source);

    // Deletes the slices that start before today minus the given days, 00:00:00.
    void deleteOldRecordingByDay(const QString& storage, int days);
    // Deletes the oldest slices until more than the requested MiB are free; true when they are.
    bool deleteOldRecordingBySpace(const QString& storage, uint32_t requestedMB);
    // One retry pass over the folders that failed to delete.
    void deleteFailedFolder(bool lock);
    // Takes the folders that failed to delete before (the database's list) and retries them. Only slice
    // folders of the given storage folders are taken; any other path is logged and left alone.
    void setFailedFolders(const QStringList& paths, const QStringList& storages);
    QStringList failedFolders();

    void addUsingPath(const QString& path);
    // 0 when the path was in use, -1 otherwise.
    int removeUsingPath(const QString& path);

    bool getFreeSpace(const QString& folder, uint32_t& freeMB, uint32_t& totalMB, bool lock);
    // Deletes a folder tree, adding the whole MiB of each removed file to freedMB. A symbolic link is removed
    // as a link, never followed.
    bool removeDir(const QString& path, uint32_t& freedMB);

    // The volume's total and free bytes (not a caller's quota), each shifted right by 20.
    static bool volumeSpace(const QString& folder, uint32_t& freeMB, uint32_t& totalMB);
    // Whether the path names a slice folder as the backup process lays it out, "<storage>/<recorder
    // address>/<start>_<end>", below one of the storage folders: an absolute path without "..", whose
    // recorder folder is no symbolic link.
    static bool isSliceOfStorage(const QString& path, const QStringList& storages);

signals:
    void deleteRecordingFailed(const QString& path);
    void deletedFailedRecording(const QString& path);

private:
    static QDateTime systemTime();
    static QStringList recorderFolders(const QString& storage);
    // The slice folders of a recorder folder, oldest first; other names are passed over.
    static QList<SliceFolder> sliceFolders(const QString& recorderFolder);
    static QString normalized(const QString& path);
    bool removeEntries(const QString& path, uint32_t& freedMB);
    bool skipped(const QString& path) const;
    void deleteSlice(const QString& path, uint32_t& freedMB, bool* deleted);
    // The oldest slice over all entries that is neither skipped nor deleted already; empty when none.
    QString oldestSlice(const QList<RecorderFolderEntry>& entries, const QStringList& deleted) const;

    Clock clock_;
    FreeSpaceSource freeSpaceSource_;

    // mutex_ guards both lists.
    QMutex mutex_;
    QStringList failedPaths_;
    QStringList usingPaths_;
};
