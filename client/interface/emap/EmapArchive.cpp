/*
 * Packs a folder's files into a tar archive and unpacks an archive into a folder by running 7-Zip
 * through runner_. Unpacking goes through a temporary folder, and the target is emptied only after
 * 7-Zip has succeeded, so a damaged archive leaves the old files in place.
 */
#include "interface/emap/EmapArchive.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

void EmapArchive::clearDirectory(const QString& folder) {
    QDir dir(folder);
    // An empty name would make QDir list the working folder.
    if (folder.isEmpty() || !dir.exists()) {
        return;
    }
    // Subfolders are not listed and stay; hidden files must be asked for explicitly.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        QFile::remove(QStringLiteral("%1/%2").arg(folder, name));
    }
}

bool EmapArchive::packTarArchive(const QString& archive, const QString& folder) const {
    // 7-Zip's "a" adds to an archive that exists: another recorder's files would travel along.
    QFile::remove(archive);
    const QStringList arguments = {QStringLiteral("a"), QStringLiteral("-ttar"), archive,
                                   QStringLiteral("%1/*").arg(folder)};
    qDebug() << "cmd" << runner_.program() << arguments;
    return runner_.run(arguments) == 0 && QFileInfo(archive).isFile();
}

bool EmapArchive::unpackArchive(const QString& archive, const QString& folder) const {
    // Created beside the target so that the later renames stay on one volume; it is removed on
    // every return.
    QTemporaryDir unpacked(QStringLiteral("%1.unpack-XXXXXX").arg(folder));
    if (!unpacked.isValid()) {
        return false;
    }
    // "e" drops the folders stored in the archive, and "-aoa" overwrites without a prompt that
    // nobody could answer.
    const QStringList arguments = {QStringLiteral("e"), archive, QStringLiteral("-o%1").arg(unpacked.path()),
                                   QStringLiteral("-aoa")};
    qDebug() << "uncmd" << runner_.program() << "param" << arguments;
    if (runner_.run(arguments) != 0) {
        return false;
    }
    if (!QDir().mkpath(folder)) {
        return false;
    }
    clearDirectory(folder);
    return moveFilesInto(unpacked.path(), folder);
}

// Only plain files: a link or a folder from the archive could lead out of the e-map folder.
bool EmapArchive::moveFilesInto(const QString& from, const QString& to) {
    bool moved = true;
    const QFileInfoList entries = QDir(from).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink() || !entry.isFile()) {
            continue;
        }
        // The rename stands before "&& moved", so one failure does not keep the remaining files
        // from being moved.
        moved = QFile::rename(entry.filePath(), QStringLiteral("%1/%2").arg(to, entry.fileName())) && moved;
    }
    return moved;
}
