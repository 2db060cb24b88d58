#include "core/DamagedDataFiles.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <utility>

#include "core/PldLog.h"

namespace {

// More copies than this of one file are not kept: the last name is then reused.
constexpr int kMostDamagedCopies = 100;

QMutex& damagedNoticesMutex() {
    static QMutex mutex;
    return mutex;
}

QStringList& damagedNotices() {
    static QStringList notices;
    return notices;
}

QString freeDamagedName(const QString& path) {
    QString name = path + QStringLiteral(".damaged");
    for (int copy = 1; copy < kMostDamagedCopies && QFile::exists(name); ++copy) {
        name = path + QStringLiteral(".damaged.%1").arg(copy);
    }
    return name;
}

} // namespace

QString DamagedDataFiles::keepAside(const QString& path, const QString& fault) {
    const QString kept = freeDamagedName(path);
    if (QFile::exists(kept)) {
        QFile::remove(kept);
    }
    if (!QDir().rename(path, kept)) {
        writePldLog(kErrorLevel, __FILE__, __LINE__, __func__, "%s: %s; it could not be moved to %s",
                    qUtf8Printable(path), qUtf8Printable(fault), qUtf8Printable(kept));
        note(tr("%1: %2. It could not be moved aside and is left as it is.")
                 .arg(QDir::toNativeSeparators(path), fault));
        return {};
    }
    writePldLog(kErrorLevel, __FILE__, __LINE__, __func__, "%s: %s; kept as %s", qUtf8Printable(path),
                qUtf8Printable(fault), qUtf8Printable(kept));
    note(tr("%1: %2. It was kept as %3.")
             .arg(QDir::toNativeSeparators(path), fault, QDir::toNativeSeparators(kept)));
    return kept;
}

void DamagedDataFiles::report(const QString& path, const QString& fault) {
    writePldLog(kErrorLevel, __FILE__, __LINE__, __func__, "%s: %s", qUtf8Printable(path),
                qUtf8Printable(fault));
    note(tr("%1: %2.").arg(QDir::toNativeSeparators(path), fault));
}

QStringList DamagedDataFiles::takeNotices() {
    const QMutexLocker lock(&damagedNoticesMutex());
    return std::exchange(damagedNotices(), {});
}

void DamagedDataFiles::note(const QString& text) {
    const QMutexLocker lock(&damagedNoticesMutex());
    damagedNotices().append(text);
}
