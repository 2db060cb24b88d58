#include "MediaConnectionRelease.h"

#include "generic/http_Socket/HttpConnection.h"
#include "generic/http_Socket/RecvHandlerPool.h"
#include "generic/http_Socket/SocketHandlerLink.h"

#include <memory>
#include <mutex>

namespace Quor {

void releaseMediaConnection(HttpConnection* connection) {
    if (connection == nullptr)
        return;
    // Between the handler's passes no event of the connection runs in its owner, which the caller frees next,
    // and the handler destroys no connection while it is let go.
    const std::shared_ptr<SocketHandlerLink> link = connection->HandlerLink();
    std::lock_guard pass(link->passMutex());
    connection->setUpperHandler(nullptr);
    if (connection->OwnerDeletes())
        delete connection;
    else
        RecvHandlerPool::getInstance().removeConnection(connection);
}

} // namespace Quor
