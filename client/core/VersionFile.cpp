/*
 * Looks up single values of an INI file with a QSettings object made for each call; readUiTag is
 * the same lookup with a fixed key.
 */
#include "core/VersionFile.h"

#include <QCoreApplication>
#include <QSettings>

QString readVersionFileValue(const QString& groupAndKey, const QString& folder) {
    const QString programFolder = folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
    const QSettings versionFile(programFolder + QStringLiteral("/Version.ini"), QSettings::IniFormat);
    return versionFile.value(groupAndKey, QStringLiteral("NULL")).toString();
}

QString readUiTag(const QString& folder) {
    return readVersionFileValue(QStringLiteral("VERSION/UI_TAG_STRING"), folder);
}
