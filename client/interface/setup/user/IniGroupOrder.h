#pragma once

#include <QString>
#include <QStringList>

// The group names of an INI settings file in the order in which their headers stand in the file, read from
// the raw bytes (QSettings lists groups sorted). Lines may end in LF or CR LF and be of any length; each
// header is turned back into the name QSettings wrote it for. The root section "[General]" is no group.
// Empty for a file that cannot be read.
QStringList readIniGroupOrder(const QString& path);

// The group name that QSettings writes as the header text `header` (without the brackets).
QString unescapeIniGroupName(const QByteArray& header);
