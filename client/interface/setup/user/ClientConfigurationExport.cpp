/*
 * Packs the data folder into a temporary tar archive with 7-Zip, then compresses that archive into
 * the target file. The second step runs only if the first succeeded, and each failure surfaces as
 * false.
 */
#include "interface/setup/user/ClientConfigurationExport.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/SettingUtility.h"
#include "core/SevenZipRunner.h"

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

ClientConfigurationExport::ClientConfigurationExport(const QString& programFolder) : programFolder_(programFolder) {}

bool ClientConfigurationExport::exportTo(const QString& target) const {
    // Must live until writeCompressed has returned, because its destructor deletes the folder with
    // the archive in it.
    const QTemporaryDir folder;
    if (!folder.isValid()) {
        return false;
    }
    const QString archive = folder.filePath(QLatin1String(kArchiveName));
    return packDataFolder(archive) && writeCompressed(archive, target);
}

// 7-Zip expands the wildcard itself, so the entries are named relative to the data folder.
bool ClientConfigurationExport::packDataFolder(const QString& archive) const {
    const SevenZipRunner sevenZip(programFolder_);
    // The wildcard is appended directly, so getDataPath has to end with a separator.
    const QStringList arguments = {QStringLiteral("a"), QStringLiteral("-ttar"), archive,
                                   getDataPath() + QLatin1Char('*'), QStringLiteral("-x!*/Savetide.db3")};
    qDebug() << "cmd" << sevenZip.program() << arguments;
    const int exitCode = sevenZip.run(arguments);
    // 7-Zip also exits with 1 for mere warnings, such as a file it could not open; that counts as
    // a failure here.
    return exitCode == 0 && QFileInfo(archive).isFile();
}

bool ClientConfigurationExport::writeCompressed(const QString& archive, const QString& target) {
    QFile source(archive);
    if (!source.open(QIODevice::ReadOnly)) {
        return false;
    }
    // The whole archive and its compressed form are held in memory at once.
    const QByteArray packed = qCompress(source.readAll());
    if (packed.isEmpty()) {
        return false;
    }
    QFile file(target);
    // A file that was there keeps its mode through the truncation; set it again.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, kOwnerOnly) || !file.setPermissions(kOwnerOnly)) {
        return false;
    }
    // QFile buffers writes, so a full disk may show up only at the flush.
    return file.write(packed) == packed.size() && file.flush();
}
