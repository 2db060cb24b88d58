// The bookmark store over a file it wrote itself, cut short at every byte: each cut file is found damaged
// and copied aside as it stands, and exactly the bookmarks that were whole before the cut are listed, as
// they were written: none without its moment or its recorder, which a save would write back.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <string>

#include "ScopedDataFolder.h"
#include "interface/export/BookmarkStore.h"

namespace {

QByteArray bookmarkFileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool sameBookmark(const StoredBookmark& left, const StoredBookmark& right) {
    return left.address == right.address && left.port == right.port && left.userName == right.userName &&
           left.recorder == right.recorder && left.time == right.time && left.mark == right.mark;
}

QList<StoredBookmark> threeBookmarks() {
    QList<StoredBookmark> bookmarks;
    for (int index = 0; index < 3; ++index) {
        StoredBookmark bookmark;
        bookmark.address = QStringLiteral("192.168.1.%1").arg(20 + index);
        bookmark.port = 9000 + index;
        bookmark.userName = QStringLiteral("ops");
        bookmark.recorder = QUuid::createUuid().toString();
        bookmark.time = QDateTime(QDate(2024, 5, 1 + index), QTime(10, 20, 30));
        bookmark.mark = QStringLiteral("door %1").arg(index);
        bookmarks.append(bookmark);
    }
    return bookmarks;
}

// How many bookmark sections of the file stand whole before the cut, the end of their last line included.
qsizetype wholeSectionsBefore(const QByteArray& file, qsizetype cut) {
    qsizetype whole = 0;
    for (qsizetype head = file.indexOf("[Bookmark"); head >= 0;) {
        const qsizetype next = file.indexOf("\n[", head);
        qsizetype lastLineEnd = next;
        while (lastLineEnd > head && file.at(lastLineEnd - 1) == '\n') {
            --lastLineEnd;
        }
        const bool bookmarkSection = !file.mid(head).startsWith("[Bookmark]");
        if (bookmarkSection && next >= 0 && lastLineEnd < cut) {
            ++whole;
        }
        head = next < 0 ? -1 : next + 1;
    }
    return whole;
}

TEST(BookmarkStoreCut, EveryCutIsFoundDamagedAndOnlyWholeBookmarksAreListed) {
    testsupport::ScopedDataFolder data;
    const QList<StoredBookmark> written = threeBookmarks();
    BookmarkStore store;
    ASSERT_EQ(store.save(written), BookmarkStore::kDone);
    const QByteArray whole = bookmarkFileBytes(BookmarkStore::filePath());
    ASSERT_TRUE(whole.endsWith('\n'));
    const QDir folder = QFileInfo(BookmarkStore::filePath()).dir();

    for (qsizetype cut = 1; cut < whole.size(); ++cut) {
        SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes: \"" + whole.left(cut).right(24).toStdString() +
                     "\"");
        QFile file(BookmarkStore::filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(whole.left(cut));
        file.close();

        QList<StoredBookmark> listed;
        ASSERT_EQ(store.load(listed), BookmarkStore::kDamaged);

        EXPECT_EQ(bookmarkFileBytes(store.setAsidePath()), whole.left(cut));
        EXPECT_EQ(listed.size(), wholeSectionsBefore(whole, cut));
        for (const StoredBookmark& bookmark : listed) {
            EXPECT_TRUE(std::any_of(written.begin(), written.end(),
                                    [&bookmark](const StoredBookmark& original) {
                                        return sameBookmark(bookmark, original);
                                    }))
                << bookmark.recorder.toStdString() << " at " << bookmark.time.toString().toStdString();
        }
        for (const QString& aside : folder.entryList({QStringLiteral("bookmark.ini.damaged-*")}, QDir::Files)) {
            QFile::remove(folder.filePath(aside));
        }
    }
}

} // namespace
