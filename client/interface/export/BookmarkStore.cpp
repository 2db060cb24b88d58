#include "interface/export/BookmarkStore.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <memory>

#include "core/PldLog.h"
#include "core/SettingUtility.h"

namespace {

constexpr char kBookmarkApplication[] = "bookmark";
constexpr char kBookmarkCountKey[] = "Bookmark/Count";
// Every key the store writes for a bookmark.
constexpr const char* kBookmarkKeys[] = {"DVR_IP", "DVR_Port", "DVR_UserName", "DVR_DvrUuid", "Time", "Mark"};

QString bookmarkKey(int index, const char* suffix) {
    return QStringLiteral("Bookmark%1/%2").arg(index).arg(QLatin1String(suffix));
}

QString bookmarkGroup(int index) {
    return QStringLiteral("Bookmark%1").arg(index);
}

// The store ends every line it writes. A last line without its end was cut: the section it stands in is
// named (empty when the file ends whole, or the cut line is no key).
struct StoreEnd {
    bool whole = true;
    QString cutSection;
};

StoreEnd storeEnd(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty() || bytes.endsWith('\n')) {
        return {};
    }
    StoreEnd end{false, {}};
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.last().trimmed().startsWith('[')) {
        return end;
    }
    for (auto line = lines.crbegin() + 1; line != lines.crend(); ++line) {
        const QByteArray text = line->trimmed();
        if (text.startsWith('[') && text.endsWith(']')) {
            end.cutSection = QString::fromUtf8(text.mid(1, text.size() - 2));
            break;
        }
    }
    return end;
}

// A bookmark can be listed only with its moment and its recorder: a section without them (or whose last
// line was cut) holds nothing to open playback at.
bool isListable(const QSettings& settings, int index, const StoreEnd& end) {
    bool timeRead = false;
    const uint seconds = settings.value(bookmarkKey(index, "Time")).toUInt(&timeRead);
    return timeRead && seconds != 0 && settings.contains(bookmarkKey(index, "DVR_DvrUuid")) &&
           end.cutSection != bookmarkGroup(index);
}

bool isWhole(const QSettings& settings, int index) {
    return std::all_of(std::begin(kBookmarkKeys), std::end(kBookmarkKeys),
                       [&settings, index](const char* key) { return settings.contains(bookmarkKey(index, key)); });
}

StoredBookmark readBookmark(const QSettings& settings, int index) {
    StoredBookmark bookmark;
    bookmark.address = settings.value(bookmarkKey(index, "DVR_IP")).toString();
    bookmark.port = settings.value(bookmarkKey(index, "DVR_Port"), 0).toInt();
    bookmark.userName = settings.value(bookmarkKey(index, "DVR_UserName")).toString();
    bookmark.recorder = settings.value(bookmarkKey(index, "DVR_DvrUuid")).toString();
    const uint seconds = settings.value(bookmarkKey(index, "Time"), 0).toUInt();
    bookmark.time = QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime);
    bookmark.mark = settings.value(bookmarkKey(index, "Mark")).toString();
    return bookmark;
}

void writeBookmark(QSettings& settings, int index, const StoredBookmark& bookmark) {
    settings.setValue(bookmarkKey(index, "DVR_IP"), bookmark.address);
    settings.setValue(bookmarkKey(index, "DVR_Port"), bookmark.port);
    settings.setValue(bookmarkKey(index, "DVR_UserName"), bookmark.userName);
    settings.setValue(bookmarkKey(index, "DVR_DvrUuid"), bookmark.recorder);
    // The key holds unsigned seconds: a moment outside them (or none) is kept at the nearest end.
    const qint64 seconds = bookmark.time.isValid() ? bookmark.time.toSecsSinceEpoch() : 0;
    settings.setValue(bookmarkKey(index, "Time"),
                      static_cast<uint>(std::clamp<qint64>(seconds, 0, std::numeric_limits<uint>::max())));
    settings.setValue(bookmarkKey(index, "Mark"), bookmark.mark);
}

// The indexes of the "Bookmark<i>" sections, in increasing order.
QList<int> storedIndexes(const QSettings& settings) {
    static const QRegularExpression section(QStringLiteral("^Bookmark(0|[1-9][0-9]{0,8})$"));
    QList<int> indexes;
    for (const QString& group : settings.childGroups()) {
        const QRegularExpressionMatch match = section.match(group);
        if (match.hasMatch()) {
            indexes.append(match.captured(1).toInt());
        }
    }
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

// Whether the file holds something that its count does not describe: a format error, a last line without
// its end, a count that is no number or out of range, sections beyond the count or missing below it (a file
// cut short), a section without every key, or text without any count in it.
bool isDamaged(const QSettings& settings, const StoreEnd& end, bool countValid, int count,
               const QList<int>& indexes) {
    if (settings.status() != QSettings::NoError || !end.whole) {
        return true;
    }
    if (!std::all_of(indexes.begin(), indexes.end(), [&settings](int index) { return isWhole(settings, index); })) {
        return true;
    }
    const int highestIndex = indexes.isEmpty() ? -1 : indexes.last();
    if (!settings.contains(kBookmarkCountKey)) {
        return highestIndex >= 0 || QFileInfo(settings.fileName()).size() > 0;
    }
    const auto belowCount =
        std::count_if(indexes.begin(), indexes.end(), [count](int index) { return index < count; });
    return !countValid || highestIndex >= count || belowCount < count;
}

} // namespace

QString BookmarkStore::filePath() {
    return settingsFilePath(kOrganisationName, kBookmarkApplication);
}

KyvCode BookmarkStore::load(QList<StoredBookmark>& bookmarks) {
    bookmarks.clear();
    setAside_.clear();
    keepFile_ = false;
    if (!QFileInfo::exists(filePath())) {
        return kDone;
    }
    const std::unique_ptr<QSettings> settings = openSettings(kOrganisationName, kBookmarkApplication);
    bool countRead = false;
    const int stored = settings->value(kBookmarkCountKey).toInt(&countRead);
    const bool countValid = countRead && stored >= 0 && stored <= kMaxCount;
    const int count = countValid ? stored : 0;
    const QList<int> indexes = storedIndexes(*settings);
    const StoreEnd end = storeEnd(filePath());
    const bool damaged = isDamaged(*settings, end, countValid, count, indexes);
    // A bookmark whose section is missing, or holds no moment or recorder, has nothing to show: it is
    // dropped, not saved back blank. Sections that the count leaves out follow in their order, so that the
    // next save keeps them.
    for (const int index : indexes) {
        if (bookmarks.size() < kMaxCount && isListable(*settings, index, end)) {
            bookmarks.append(readBookmark(*settings, index));
        }
    }
    if (!damaged) {
        return kDone;
    }
    if (!copyAside()) {
        keepFile_ = true;
        writePldLog(kErrorLevel, __FILE__, __LINE__, __func__,
                    "bookmark store %s is damaged and could not be copied aside; it is left as it is",
                    qPrintable(filePath()));
        return kFileFailed;
    }
    writePldLog(kWarningLevel, __FILE__, __LINE__, __func__, "bookmark store %s is damaged; copied to %s",
                qPrintable(filePath()), qPrintable(setAside_));
    return kDamaged;
}

KyvCode BookmarkStore::save(const QList<StoredBookmark>& bookmarks) {
    if (keepFile_) {
        return kFileFailed;
    }
    const std::unique_ptr<QSettings> settings = openSettings(kOrganisationName, kBookmarkApplication);
    settings->clear();
    settings->setValue(kBookmarkCountKey, static_cast<int>(bookmarks.size()));
    for (int index = 0; index < bookmarks.size(); ++index) {
        writeBookmark(*settings, index, bookmarks[index]);
    }
    if (!writeSettingsOut(*settings)) {
        writePldLog(kErrorLevel, __FILE__, __LINE__, __func__, "bookmark store %s could not be written",
                    qPrintable(filePath()));
        return kFileFailed;
    }
    return kDone;
}

bool BookmarkStore::copyAside() {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = QStringLiteral("%1.damaged-%2%3")
                                      .arg(filePath(), stamp,
                                           attempt == 0 ? QString() : QStringLiteral("-%1").arg(attempt));
        if (!QFileInfo::exists(candidate)) {
            if (!QFile::copy(filePath(), candidate)) {
                return false;
            }
            setAside_ = candidate;
            return true;
        }
    }
    return false;
}
