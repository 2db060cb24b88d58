/*
 * Writes a file through QSaveFile, so that the target changes only at commit().
 */
#include "core/OwnerOnlyFile.h"

#include <QSaveFile>

#include "core/PldLog.h"

bool saveOwnerOnlyFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // The mode is narrowed before the first byte is written. A step that fails skips commit().
    const bool saved = file.open(QIODevice::WriteOnly) &&
                       file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                       file.write(bytes) == bytes.size() && file.commit();
    if (!saved) {
        writePldLog(kErrorLevel, __FILE__, __LINE__, __func__, "cannot write %s: %s", qUtf8Printable(path),
                    qUtf8Printable(file.errorString()));
    }
    return saved;
}
