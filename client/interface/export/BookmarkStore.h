#pragma once

#include <QList>
#include <QString>

#include "KyvCode.h"
#include "interface/export/StoredBookmark.h"

// The bookmarks' file "bookmark.ini" of the client's data folder (organisation "QuorPld", application
// "bookmark", INI format): "Bookmark/Count" and, per bookmark i in list order, the keys of section
// "Bookmark<i>". The file is read whole and rewritten whole; Qt writes it through a temporary file, so a
// failed write leaves the previous file as it was. A file that cannot be read as a store (a file cut short
// anywhere among them) is copied aside before anything replaces it; a bookmark without its moment or its
// recorder is never listed. Keeps no state between calls; GUI thread.
class BookmarkStore {
public:
    static constexpr KyvCode kDone = KYVCODE_S_OKAY;
    // Read what could be read; the file was damaged and has been copied aside (setAsidePath).
    static constexpr KyvCode kDamaged = KYVCODE_W_WARNING;
    // The file could not be written, or a damaged file could not be copied aside (then no save replaces
    // it); the file on disk is unchanged.
    static constexpr KyvCode kFileFailed = KYVCODE_E_FILE_OPEN_FAILED;
    // More bookmarks than this in "Bookmark/Count" is a damaged count, and no more are listed.
    static constexpr int kMaxCount = 10000;

    // The bookmarks in store order; a missing file or count is no bookmarks.
    KyvCode load(QList<StoredBookmark>& bookmarks);
    // Replaces the whole store by these bookmarks.
    KyvCode save(const QList<StoredBookmark>& bookmarks);

    static QString filePath();
    // Where the last load copied a damaged file; empty when it did not.
    const QString& setAsidePath() const { return setAside_; }

private:
    // Copies the file to a new name beside it; false when that failed.
    bool copyAside();

    QString setAside_;
    bool keepFile_ = false;
};
