#pragma once

#include "core/IpcPackageFramer.h"

#include <QString>

class QLocalSocket;

// One registered client of the host: its handshake and its socket.
struct IpcClientRecord {
    QString pid;
    qint16 clientKind = 0;
    QLocalSocket* socket = nullptr;
    IpcPackageFramer framer;
    // When the client last sent a package (its handshake at first), on the host's own clock in milliseconds.
    qint64 lastHeardMs = 0;
};
