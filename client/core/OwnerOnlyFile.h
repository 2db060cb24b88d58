#pragma once

#include <QByteArray>
#include <QString>

// Writes a file that may hold secrets whole, with mode 0600: the bytes go to a new file that replaces the old
// one only once it is complete, so a failed write leaves the previous file as it was. A failure is logged
// with the path and the reason, never the content. Any thread may call.
bool saveOwnerOnlyFile(const QString& path, const QByteArray& bytes);
