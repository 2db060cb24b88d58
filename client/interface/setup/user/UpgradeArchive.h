#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The work-folder steps of the upgrade file checks: the embedded archive copied out of a package, unpacked
// by the 7-Zip console program, and the archive's header.ini read back. The folder is the caller's private
// temporary folder. Any thread; blocks while 7-Zip runs.
class UpgradeArchive {
public:
    static constexpr char kHeaderName[] = "header.ini";
    // A header.ini larger than this is no header.
    static constexpr qint64 kLargestHeader = 64 * 1024;

    // The pattern of the work folders below the system's temporary folder.
    static QString workFolderTemplate();
    // A name from a package that names a file right inside the work folder once every "./" is removed; empty
    // when it is no such name (empty, or holding "/", "\" or "..").
    static QByteArray plainArchiveName(const QByteArray& name);
    // Writes `length` bytes of the package from `offset` on into the target file; the target stays empty when
    // the package cannot be mapped. False when the target cannot be written.
    static bool copyOut(const QString& package, qint64 offset, qint64 length, const QString& target);
    // "7z x <archive> -o<folder> -y"; whether it worked shows only in what the folder holds afterwards.
    static void extract(const QString& archive, const QString& folder);
    // The text of the folder's header.ini: a plain file (no link) of at most kLargestHeader bytes. False when
    // there is none.
    static bool readHeader(const QString& folder, QString& text);
};
