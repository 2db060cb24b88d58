#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// One slice folder of a recorder folder: its path and the start hour its name gives.
struct SliceFolder {
    QString path;
    QDateTime start;
};

// A recorder folder below a storage folder, with its slice folders oldest first; used while the space rule
// looks for the oldest slice over all recorder folders.
struct RecorderFolderEntry {
    QString storage;
    QString recorderFolder;
    QList<SliceFolder> slices;
};
