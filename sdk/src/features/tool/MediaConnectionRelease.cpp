#include "MediaConnectionRelease.h"

#include "generic/http_Socket/HttpConnection.h"
#include "generic/http_Socket/RecvHandlerPool.h"

namespace Quor {

void releaseMediaConnection(HttpConnection* connection) {
    if (connection == nullptr)
        return;
    connection->setUpperHandler(nullptr);
    if (connection->OwnerDeletes())
        delete connection;
    else
        RecvHandlerPool::getInstance().removeConnection(connection);
}

} // namespace Quor
