#include "core/AsideFileName.h"

#include <QFileInfo>

QString freeAsideName(const QString& path, const QString& suffix) {
    const QString first = path + suffix;
    QString name = first;
    // exists() follows links: a dangling link still takes its name.
    for (int copy = 1; QFileInfo(name).exists() || QFileInfo(name).isSymLink(); ++copy) {
        name = first + QStringLiteral(".%1").arg(copy);
    }
    return name;
}
