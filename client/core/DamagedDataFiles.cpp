/*
 * Sets damaged files aside or copies them, and collects a notice of each for the operator. The
 * three public reporting methods write the log and pass the same fault to note; takeNotices then
 * empties the shared list. One mutex guards that list alone: the file work runs outside it.
 */
#include "core/DamagedDataFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <optional>
#include <utility>

#include "core/AsideFileName.h"
#include "core/PldLog.h"

namespace {

// Appended to the name of a damaged file that is set aside or copied.
const QString kDamagedSuffix = QStringLiteral(".damaged");

QByteArray damagedFileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A copy of the file kept before with the same bytes, so that a file that stays damaged is copied once.
std::optional<QString> sameCopy(const QString& path) {
    const QFileInfo file(path);
    const QByteArray bytes = damagedFileBytes(path);
    // For a.ini this finds a.ini.damaged as well as a.ini.damaged.1 and so on; hidden files must
    // be asked for, or their copies would be missed.
    const QStringList copies = file.dir().entryList({file.fileName() + kDamagedSuffix + QLatin1Char('*')},
                                                    QDir::Files | QDir::Hidden);
    for (const QString& name : copies) {
        const QString copy = file.dir().filePath(name);
        if (damagedFileBytes(copy) == bytes) {
            return copy;
        }
    }
    return std::nullopt;
}

// Made at the first call, so it also works for a caller that runs during static initialisation.
QMutex& damagedNoticesMutex() {
    static QMutex mutex;
    return mutex;
}

// The caller must hold damagedNoticesMutex as long as it uses the reference.
QStringList& damagedNotices() {
    static QStringList notices;
    return notices;
}

} // namespace

QString DamagedDataFiles::keepAside(const QString& path, const QString& fault) {
    const QString kept = freeAsideName(path, kDamagedSuffix);
    if (!QDir().rename(path, kept)) {
        writePldLog(kErrorLevel, __FILE__, __LINE__, __func__, "%s: %s; it could not be moved to %s",
                    qUtf8Printable(path), qUtf8Printable(fault), qUtf8Printable(kept));
        // Both texts go into one arg call, which fills the places in a single pass; a path
        // containing %2 is therefore not mistaken for a place to fill.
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

QString DamagedDataFiles::copyAside(const QString& path, const QString& fault) {
    const std::optional<QString> same = sameCopy(path);
    const QString copy = same ? *same : freeAsideName(path, kDamagedSuffix);
    // A copy with the same bytes exists, so the copying is skipped; a free name does not, so the
    // file is copied. With a copy in place either way, the fault is logged and noted again.
    if (!QFileInfo::exists(copy) && !QFile::copy(path, copy)) {
        writePldLog(kErrorLevel, __FILE__, __LINE__, __func__, "%s: %s; no copy could be made",
                    qUtf8Printable(path), qUtf8Printable(fault));
        note(tr("%1: %2.").arg(QDir::toNativeSeparators(path), fault));
        return {};
    }
    writePldLog(kErrorLevel, __FILE__, __LINE__, __func__, "%s: %s; copied to %s", qUtf8Printable(path),
                qUtf8Printable(fault), qUtf8Printable(copy));
    note(tr("%1: %2. A copy of it was kept as %3.")
             .arg(QDir::toNativeSeparators(path), fault, QDir::toNativeSeparators(copy)));
    return copy;
}

void DamagedDataFiles::report(const QString& path, const QString& fault) {
    writePldLog(kErrorLevel, __FILE__, __LINE__, __func__, "%s: %s", qUtf8Printable(path),
                qUtf8Printable(fault));
    note(tr("%1: %2.").arg(QDir::toNativeSeparators(path), fault));
}

QStringList DamagedDataFiles::takeNotices() {
    const QMutexLocker lock(&damagedNoticesMutex());
    // Emptied under the lock, so a notice added meanwhile appears in this call's result or the
    // next one's, not in both.
    return std::exchange(damagedNotices(), {});
}

void DamagedDataFiles::note(const QString& text) {
    const QMutexLocker lock(&damagedNoticesMutex());
    damagedNotices().append(text);
}
