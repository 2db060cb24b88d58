/*
 * Static steps that share no state and meet only through the files in the work folder. The caller
 * passes the same folder to the unpacking and to the header reading, and learns from the latter
 * whether usable content arrived.
 */
#include "interface/setup/user/UpgradeArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "core/SevenZipRunner.h"

QString UpgradeArchive::workFolderTemplate() {
    return QDir::tempPath() + QStringLiteral("/quor-upgrade-XXXXXX");
}

QByteArray UpgradeArchive::plainArchiveName(const QByteArray& name) {
    QByteArray plain = name;
    // The checks below must follow the removal, which is a single pass: "./a.7z" becomes "a.7z",
    // but "..//a" becomes "./a" and is refused for its slash.
    plain.replace("./", "");
    if (plain.isEmpty() || plain.contains('/') || plain.contains('\\') || plain.contains("..")) {
        return QByteArray();
    }
    return plain;
}

bool UpgradeArchive::copyOut(const QString& package, qint64 offset, qint64 length, const QString& target) {
    QFile out(target);
    // The target is created before the package is touched, so a bad range or an unreadable package
    // still leaves an empty file and returns true.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    QFile in(package);
    if (length <= 0 || !in.open(QIODevice::ReadOnly)) {
        return true;
    }
    const uchar* bytes = in.map(offset, length);
    if (bytes == nullptr) {
        return true;
    }
    const bool written = out.write(reinterpret_cast<const char*>(bytes), length) == length;
    in.unmap(const_cast<uchar*>(bytes));
    return written;
}

void UpgradeArchive::extract(const QString& archive, const QString& folder) {
    const SevenZipRunner sevenZip;
    // The -o switch takes its folder without a space, and -y answers 7-Zip's questions, which
    // nobody could answer here.
    sevenZip.run({QStringLiteral("x"), archive, QStringLiteral("-o") + folder + QLatin1Char('/'),
                  QStringLiteral("-y")});
}

bool UpgradeArchive::readHeader(const QString& folder, QString& text) {
    const QString path = folder + QLatin1Char('/') + QLatin1String(kHeaderName);
    const QFileInfo info(path);
    // The link test is separate because isFile follows a link to its target.
    if (info.isSymLink() || !info.isFile() || info.size() > kLargestHeader) {
        return false;
    }
    QFile header(path);
    if (!header.open(QIODevice::ReadOnly)) {
        return false;
    }
    text = QString::fromLocal8Bit(header.read(kLargestHeader));
    return true;
}
