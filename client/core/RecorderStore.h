#pragma once

#include <QList>
#include <QString>
#include <QUuid>

#include "core/DvrConnectionInfo.h"

// The configured recorders on disk, in the folder "<data folder>/NVR/": the list file "NVRLIST.ini" names
// them by braced QUuid, one per line, and "<QUuid>.ini" holds one recorder's lines "[DVR]", "ip=",
// "port=", "username=", "password=" (enciphered) and "servername=". The older single settings file
// "dvr_info.ini" is converted once, when the folder is first made, and left as it is. Files are UTF-8
// with LF ends (CR LF is read too); each write replaces a whole file through a temporary one with mode
// 0600, so a failed write leaves the previous file intact and is reported. Keeps no list of its own; the
// connection manager calls it under its list lock.
class RecorderStore {
public:
    // Takes the folder from the data folder as it is now.
    RecorderStore();

    // The recorders of the store in list order; the old store's when the folder had to be made. A list file
    // that cannot be read or holds other lines is kept aside (DamagedDataFiles) and replaced by the recorders
    // it still names; an empty list beside recorder files is reported.
    QList<DvrConnectionInfo> readIni();
    // True when the folder existed; else makes it, fills `converted` from the old store and gives false.
    bool prepareNvrFolder(QList<DvrConnectionInfo>& converted);
    // Writes every complete recorder of the old store as a new recorder of this store.
    QList<DvrConnectionInfo> convertDvrInfo();

    // The recorder's file read into a new entry, not connected; empty fields for a missing file. A password
    // that the key of "security.ini" cannot read marks the entry's passwordUnreadable.
    DvrConnectionInfo readDvrIni(const QUuid& dvrId) const;
    // What keeps the recorder's file from naming a recorder, for the operator: it is missing, no readable
    // file, no text, or lacks its address or a port number. Empty when it can be used.
    QString recorderFileFault(const QUuid& dvrId) const;
    // False when the file could not be replaced.
    bool writeDvrIni(const DvrConnectionInfo& entry) const;
    // Deletes the recorder's file; false when it is still there.
    bool removeDvrIni(const QUuid& dvrId) const;
    // Adds the recorder's line at the end of the list file; false when it could not be written.
    bool appendDvrList(const QUuid& dvrId) const;
    // Replaces the list file by the entries whose removeState is 0, in order; false when it failed.
    bool writeDvrList(const QList<DvrConnectionInfo>& list) const;

    // "<data folder>/NVR/", ending in "/".
    const QString& folderPath() const { return folderPath_; }
    const QString& listFilePath() const { return listFilePath_; }
    QString recorderFilePath(const QUuid& dvrId) const;

private:
    struct ListFile {
        QList<QUuid> recorders;
        // Unreadable, or lines besides the recorders'.
        bool damaged = false;
    };

    ListFile readListFile() const;
    void keepDamagedList(const QList<QUuid>& recorders) const;
    void reportUnlistedRecorders() const;

    QString folderPath_;
    QString listFilePath_;
};
