/*
 * Keeps the connection groups in one lazily made instance and finds for a caller the group that
 * owns its connection. Opening takes a place in a group under the pool's mutex, connects without
 * that mutex and then hands the connection to the group, whose thread drives it from there.
 * Sending and closing look the owner up again and pass the call on to it. Release moves the
 * instance out under one lock and empties the groups outside it.
 */
#include "SockHandlerPool.h"

#include <algorithm>
#include <new>

#include "KyvCode.h"
#include "TimeUtility.h"

namespace Quor {

namespace {

std::mutex& instanceMutex() {
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<SockHandlerPool>& instanceHolder() {
    static std::unique_ptr<SockHandlerPool> pool;
    return pool;
}

} // namespace

SockHandlerPool& SockHandlerPool::getInstance() {
    std::lock_guard lock(instanceMutex());
    std::unique_ptr<SockHandlerPool>& pool = instanceHolder();
    if (!pool)
        pool = std::make_unique<SockHandlerPool>();
    return *pool;
}

void SockHandlerPool::release() {
    // Declared outside the locked block, so the pool is destroyed after the lock is gone;
    // getInstance() on other threads need not wait for the groups to empty.
    std::unique_ptr<SockHandlerPool> pool;
    {
        std::lock_guard lock(instanceMutex());
        pool = std::move(instanceHolder());
    }
}

SockHandlerPool::~SockHandlerPool() {
    releaseGroups();
}

void SockHandlerPool::releaseGroups() {
    std::list<Group> groups;
    {
        // The groups are taken out under the lock and emptied without it, so a handler event may
        // still call findHandler() meanwhile; it then finds no group.
        std::lock_guard lock(mutex_);
        groups.swap(groups_);
    }
    for (Group& group : groups) {
        // A connection still being opened counts too; it is marked as soon as it arrives.
        while (group.handler->occupancy() != 0) {
            group.handler->closeAll();
            sleepMilliseconds(1);
        }
        // The destructor joins the thread, which still uses the handler until then.
        group.thread.reset();
        group.handler.reset();
    }
}

HttpTool* SockHandlerPool::openConnection(int32_t key, const DeviceInfo& record, const int* timeoutSeconds,
                                          HttpTool::Handler* handler) {
    SockHandler* group = getHandler(key, timeoutSeconds);
    if (group == nullptr)
        return nullptr;
    auto* connection = new (std::nothrow) HttpTool(record);
    if (connection == nullptr || connection->connect() != KYVCODE_S_OKAY) {
        delete connection;
        // Gives back the place getHandler() took; otherwise the group would count it forever and
        // releaseGroups() would wait without end.
        group->cancelReservation();
        return nullptr;
    }
    // Set before add(), because afterwards the group's thread may already raise events.
    if (handler != nullptr)
        connection->setHandler(handler);
    group->add(connection);
    return connection;
}

SockHandler* SockHandlerPool::getHandler(int32_t key, const int* timeoutSeconds) {
    std::lock_guard lock(mutex_);
    for (Group& group : groups_)
        if (group.key == key && group.handler->reserve())
            return group.handler.get();
    auto handler = std::make_unique<SockHandler>();
    // Null, 0 and -3 all give 1; 5 stays 5.
    const int seconds = std::max(timeoutSeconds != nullptr ? *timeoutSeconds : 1, 1);
    auto thread = std::make_unique<SockHandlerThread>(*handler, seconds);
    // On this return the thread object goes before the handler it refers to, being declared after
    // it.
    if (!thread->isCreated() || !handler->reserve())
        return nullptr;
    thread->start();
    groups_.push_back(Group{key, std::move(handler), std::move(thread)});
    return groups_.back().handler.get();
}

SockHandler* SockHandlerPool::findHandler(const HttpTool* connection) {
    if (connection == nullptr)
        return nullptr;
    std::lock_guard lock(mutex_);
    for (Group& group : groups_)
        if (group.handler->owns(connection))
            return group.handler.get();
    return nullptr;
}

int SockHandlerPool::sendRequest(HttpTool* connection, const char* method, const char* url,
                                 const std::string& body) {
    SockHandler* group = findHandler(connection);
    if (group == nullptr)
        return KYVCODE_E_FAILURE;
    return group->sendRequest(connection, method, url, body);
}

int SockHandlerPool::closeConnection(HttpTool* connection, int wait) {
    SockHandler* group = findHandler(connection);
    if (group == nullptr)
        return KYVCODE_E_FAILURE;
    connection->setHandler(nullptr);
    group->requestClose(connection);
    if (wait == 1)
        while (group->contains(connection))
            sleepMilliseconds(1);
    return KYVCODE_S_OKAY;
}

int SockHandlerPool::groupCount(int32_t key) {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(groups_.begin(), groups_.end(),
                                          [key](const Group& group) { return group.key == key; }));
}

} // namespace Quor
