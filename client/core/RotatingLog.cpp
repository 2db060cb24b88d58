/*
 * Writes each log line by opening the family's current numbered file, appending and closing it
 * within one call. The constructor fills the list of families once, so append can index it without
 * a lock; what changes later is each family's file number, set by the first-use search and
 * afterwards moved on under that family's mutex.
 */
#include "core/RotatingLog.h"

#include <QDir>
#include <QFile>

#include "core/SettingUtility.h"

RotatingLog::RotatingLog(const QStringList& familyStems, const QString& subfolder, Start start)
    : subfolder_(subfolder), start_(start) {
    for (const QString& stem : familyStems) {
        families_.push_back(std::make_unique<Family>(stem));
    }
}

QString RotatingLog::folder() const {
    return getDataPath() + subfolder_;
}

void RotatingLog::append(int family, const QByteArray& line) {
    if (family < 0 || family >= static_cast<int>(families_.size())) {
        return;
    }
    const QString logFolder = folder();
    QDir().mkpath(logFolder);
    // Every caller waits here until the search has ended, so no family is written before it.
    std::call_once(firstUse_, [&] {
        if (start_ == Start::FirstFile) {
            return;
        }
        for (const auto& each : families_) {
            each->skipFullFiles(logFolder);
        }
    });

    Family& target = *families_[family];
    std::lock_guard lock(target.mutex);
    QFile file(target.path(logFolder));
    QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Append;
    // A file of exactly 2097152 bytes still takes a line here. Past that the number moves on, and
    // after fileNumber 4, (4 + 1) % 5 gives 0, so writing returns to "_1.txt".
    if (file.size() > kFileSizeLimit) {
        target.fileNumber = (target.fileNumber + 1) % kFileCount;
        file.setFileName(target.path(logFolder));
        mode = QIODevice::WriteOnly | QIODevice::Truncate;
    }
    if (file.open(mode)) {
        file.write(line + '\n');
    }
}

QString RotatingLog::Family::path(const QString& folder) const {
    return folder + stem + QLatin1Char('_') + QString::number(fileNumber + 1) + QStringLiteral(".txt");
}

void RotatingLog::Family::skipFullFiles(const QString& folder) {
    // A missing file has size 0 and ends the search.
    while (fileNumber < kFileCount - 1 && QFile(path(folder)).size() >= kFileSizeLimit) {
        ++fileNumber;
    }
}
