#pragma once

#include <QObject>
#include <QString>

// How the log viewers name a recorder: "DVR", a blank and its position in the connection manager's list
// counted from 1 (-1, a recorder the list no longer holds, gives "DVR 0").
inline QString recorderLabel(int listIndex) {
    return QStringLiteral("%1 %2").arg(QObject::tr("DVR")).arg(listIndex + 1);
}
