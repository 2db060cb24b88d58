#pragma once

// A recorder at a local port that the user "ops" (or the given account) logs into, stored in the data folder
// that the environment names, as the connection manager reads it at its start; its id, or the null id when it
// could not be stored.

#include <QList>
#include <QUuid>

#include "core/RecorderStore.h"

namespace setuptest {

inline QUuid storeOpsRecorder(int port, const QString& user = QStringLiteral("ops"),
                              const QString& password = QStringLiteral("s3cret")) {
    DvrConnectionInfo stored;
    stored.dvrId = QUuid::createUuid();
    stored.ip = QStringLiteral("127.0.0.1");
    stored.port = port;
    stored.username = user;
    stored.password = password;
    RecorderStore store;
    QList<DvrConnectionInfo> unused;
    store.prepareNvrFolder(unused);
    if (!store.writeDvrIni(stored) || !store.appendDvrList(stored.dvrId)) {
        return QUuid();
    }
    return stored.dvrId;
}

} // namespace setuptest
