#pragma once

#include <QDateTime>

// Times exchanged with a recorder's playback service: the local date and time counted as if it were UTC.
namespace WallClockSeconds {

inline qint64 fromLocal(const QDateTime& local) {
    return QDateTime(local.date(), local.time(), Qt::UTC).toSecsSinceEpoch();
}

inline QDateTime toLocal(qint64 seconds) {
    const QDateTime fields = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    return QDateTime(fields.date(), fields.time());
}

} // namespace WallClockSeconds
