#include "RecvHandlerPool.h"

#include <mutex>

#include "ConsoleTrace.h"
#include "HttpConnection.h"
#include "ReceiveThread.h"
#include "SocketHandler.h"

namespace Quor {

struct RecvHandlerPool::Group {
    Group(int32_t groupKey, long pollSeconds, long pollMicroseconds)
        : handler(std::make_unique<SocketHandler>()),
          thread(std::make_unique<ReceiveThread>(*handler, pollSeconds, pollMicroseconds)), key(groupKey) {}
    // The thread goes first (it is joined), then the handler it drove.
    ~Group() { thread.reset(); }

    std::unique_ptr<SocketHandler> handler;
    std::unique_ptr<ReceiveThread> thread;
    int32_t key;
};

RecvHandlerPool::RecvHandlerPool() = default;

RecvHandlerPool::~RecvHandlerPool() {
    // Threads are joined without the pool lock: their events may call back into the pool. The groups stay
    // alive until every thread has ended, so no snapshot taken by an event outlives its group.
    std::list<std::shared_ptr<Group>> groups;
    {
        std::lock_guard lock(mutex_);
        groups.swap(groups_);
    }
    for (auto& group : groups)
        group->thread.reset();
}

int RecvHandlerPool::destroyAll() {
    release();
    return 1;
}

size_t RecvHandlerPool::groupCount() const {
    std::lock_guard lock(mutex_);
    return groups_.size();
}

RecvHandlerPool::Group* RecvHandlerPool::findGroup(int32_t key) {
    for (auto& group : groups_)
        if (group->key == key && group->handler->Count() < SocketHandler::kMaxCount)
            return group.get();
    return nullptr;
}

RecvHandlerPool::Group* RecvHandlerPool::createGroup(const ConnectionRequest& request) {
    auto group = std::make_shared<Group>(request.groupKey, request.pollSeconds, request.pollMicroseconds);
    if (!group->thread->isCreated())
        return nullptr;
    groups_.push_back(std::move(group));
    return groups_.back().get();
}

HttpConnection* RecvHandlerPool::createConnection(const ConnectionRequest& request) {
    std::lock_guard lock(mutex_);
    try {
        Group* group = findGroup(request.groupKey);
        if (group == nullptr)
            group = createGroup(request);
        if (group == nullptr)
            return nullptr;
        auto* connection = new HttpConnection(*group->handler, request.host, request.port, request.timeout);
        connection->setMode(request.mode);
        if (request.contentBuffer != nullptr && request.contentSize != 0)
            connection->SetContentBuffer(request.contentBuffer, request.contentSize);
        group->handler->Add(connection);
        return connection;
    } catch (const std::exception&) {
        return nullptr;
    }
}

// A snapshot keeps its groups alive, so their handlers may be used after the pool mutex is left;
// removing a connection from an event of another connection must not wait for that mutex.
std::list<std::shared_ptr<RecvHandlerPool::Group>> RecvHandlerPool::groupsSnapshot() const {
    std::lock_guard lock(mutex_);
    return groups_;
}

int RecvHandlerPool::removeConnection(HttpConnection* connection) {
    if (connection == nullptr)
        return 0;
    for (const auto& group : groupsSnapshot()) {
        SocketHandler& handler = *group->handler;
        int result = 0;
        bool known = handler.WithLiveSocket(connection, [&](Socket& socket) {
            bool held = handler.HoldsSocket(&socket) || handler.IsPending(&socket);
            // A second remove of a connection still here answers 1, not 0: it is destroyed here all the
            // same, so its owner must not delete it.
            if (!held || socket.CloseAndDelete()) {
                ConsoleTrace::print("SOCKETVAILED\n");
                // What its owner deletes stays the owner's.
                if (socket.OwnerDeletes())
                    return;
            }
            // Input ended: no half-close is waited for.
            static_cast<TcpSocket&>(socket).MarkShutdownDone();
            socket.SetCloseAndDelete();
            socket.SetDestroyOnRemoval(true);
            socket.SignalSocket();
            // Closed and let go earlier without being destroyed: the handler takes it back to
            // destroy it, so that it is not lost.
            if (!handler.IsInCare(&socket))
                handler.Discard(&socket);
            result = 1;
        });
        if (known)
            return result;
    }
    ConsoleTrace::print("SOCKETVAILED\n");
    return 0;
}

int RecvHandlerPool::hasConnection(const HttpConnection* connection) {
    if (connection == nullptr)
        return 0;
    for (const auto& group : groupsSnapshot()) {
        SocketHandler& handler = *group->handler;
        int result = 0;
        if (handler.WithLiveSocket(connection, [&](Socket& socket) {
                result =
                    (handler.HoldsSocket(&socket) || handler.IsPending(&socket)) && !socket.CloseAndDelete();
            }))
            return result;
    }
    return 0;
}

int RecvHandlerPool::releaseConnection(const HttpConnection* connection) {
    for (const auto& group : groupsSnapshot())
        if (group->handler->HoldsSocket(connection))
            return 1;
    return 0;
}

} // namespace Quor
