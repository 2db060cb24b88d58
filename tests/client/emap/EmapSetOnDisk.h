#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

#include "ScratchFolder.h"

// An e-map set as a recorder holds it: emap.ini, Map0.jpg and Map1.jpg in a folder, and the tar 7-Zip makes
// of them, in a scratch folder of its own.
class EmapSetOnDisk {
public:
    // False when a file or the tar could not be written.
    bool make(const QByteArray& ini) const {
        return QDir().mkpath(folder()) && writeFile(folder() + "/emap.ini", ini) &&
               writeFile(folder() + "/Map0.jpg", QByteArray(3000, 'a')) &&
               writeFile(folder() + "/Map1.jpg", QByteArray(5000, 'b')) &&
               QProcess::execute("7z", {"a", "-ttar", archive(), folder() + "/*"}) == 0;
    }
    QString folder() const { return QString::fromStdString(scratch_.path()) + "/set"; }
    QString archive() const { return QString::fromStdString(scratch_.path()) + "/set.tar"; }

    static bool writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

private:
    testsupport::ScratchFolder scratch_;
};
