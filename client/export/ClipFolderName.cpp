/*
 * Makes one folder name by plain replacement, separators first: "../a" becomes ".._a" and then
 * "__a".
 */
#include "export/ClipFolderName.h"

QString clipFolderName(const QString& address) {
    QString name = address;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QLatin1Char('\\'), QLatin1Char('_'));
    name.replace(QStringLiteral(".."), QStringLiteral("_"));
    return name == QStringLiteral(".") ? QStringLiteral("_") : name;
}
