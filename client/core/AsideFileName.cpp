#include "core/AsideFileName.h"

#include <QFileInfo>

bool pathTaken(const QString& path) {
    const QFileInfo file(path);
    // exists() follows links: a dangling link still takes its name.
    return file.exists() || file.isSymLink();
}

QString freeAsideName(const QString& path, const QString& suffix) {
    const QString first = path + suffix;
    QString name = first;
    for (int copy = 1; pathTaken(name); ++copy) {
        name = first + QStringLiteral(".%1").arg(copy);
    }
    return name;
}
