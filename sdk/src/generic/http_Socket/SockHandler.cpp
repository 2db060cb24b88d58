/*
 * Drives a bounded set of HTTP connections from one thread with poll. A connection enters through
 * the pending list, moves to the active list at the start of a pass, and is closed and deleted at
 * the end of a pass once its close flag is set. Each pass also runs due repeat requests and
 * reconnects, waits, and lets the result of each read or write step choose what the socket waits
 * for next. Other threads only change state and then wake the poll, which runs without the
 * handler's lock.
 */
#include "SockHandler.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "ConsoleTrace.h"
#include "KyvCode.h"

namespace Quor {

SockHandler::SockHandler() = default;

// Deletes what the three lists still hold; a connection is in one list at a time. No lock is
// taken, so no pass may still be running.
SockHandler::~SockHandler() {
    for (auto* list : {&pending_, &active_, &closing_})
        for (HttpTool* connection : *list)
            delete connection;
}

// A successful reservation must be ended once, either by add, which turns it into a connection, or
// by cancelReservation.
bool SockHandler::reserve() {
    if (occupancy() >= kMaxConnections)
        return false;
    ++reserved_;
    return true;
}

void SockHandler::cancelReservation() {
    --reserved_;
}

void SockHandler::add(HttpTool* connection) {
    {
        std::lock_guard lock(*this);
        pending_.push_back(connection);
        {
            std::lock_guard membersLock(membersMutex_);
            members_.insert(connection);
        }
        // Counted as a connection before the reservation ends, so that it is never missing from
        // both counters.
        ++connections_;
        --reserved_;
    }
    // A poll already waiting does not know the new connection; the wake starts another pass, which
    // activates it.
    wake();
}

int SockHandler::sendRequest(HttpTool* connection, const char* method, const char* url,
                             const std::string& body) {
    {
        std::lock_guard lock(*this);
        if (connection->socket() == -1)
            return KYVCODE_E_NETWORK_DISCONNECT;
        int result = connection->buildRequest(method, url, body);
        if (result != KYVCODE_S_OKAY) {
            ConsoleTrace::print("[ERROR] Send Error : %d\n[_%s_%d]\n", result, __FILE_NAME__, __LINE__);
            return result;
        }
        // Set only after the request was built; on an error the previous interests stay in force.
        setInterest(*connection, Interest::Off, Interest::On);
    }
    wake();
    return KYVCODE_S_OKAY;
}

// Looks only at pointers in the pending and active lists, so a connection already moved to the
// closing list is not found.
bool SockHandler::contains(HttpTool* connection) {
    std::lock_guard lock(*this);
    for (auto* list : {&pending_, &active_})
        for (HttpTool* held : *list)
            if (held == connection)
                return true;
    return false;
}

// Takes only the members lock, so it need not wait while connection events run under the handler's
// lock. The answer stays true until just before the connection is deleted.
bool SockHandler::owns(const HttpTool* connection) const {
    std::lock_guard lock(membersMutex_);
    return members_.contains(connection);
}

// Only marks the connection. The polling thread closes and deletes it in removeClosed, so the
// pointer must not be used once that may have happened.
void SockHandler::requestClose(HttpTool* connection) {
    connection->setCloseFlag();
    wake();
}

void SockHandler::closeAll() {
    {
        std::lock_guard lock(*this);
        for (auto* list : {&pending_, &active_})
            for (HttpTool* connection : *list)
                connection->setCloseFlag();
    }
    wake();
}

// An argument that is neither On nor Off leaves that set as it is. The sets are keyed by socket
// number, so this must run while the connection still has its socket.
void SockHandler::setInterest(HttpTool& connection, Interest read, Interest write) {
    const int socket = connection.socket();
    if (read == Interest::On)
        readSet_.add(socket);
    else if (read == Interest::Off)
        readSet_.remove(socket);
    if (write == Interest::On)
        writeSet_.add(socket);
    else if (write == Interest::Off)
        writeSet_.remove(socket);
}

void SockHandler::selectOnce(int timeoutSeconds) {
    activatePending();
    // Taken before the check, so that waitMilliseconds can tell a timer that came due since from
    // one this check already tried.
    checkedAt_ = static_cast<int64_t>(std::time(nullptr));
    checkSockStatus();

    // Slot 0 belongs to the wake event, hence one more than the connections.
    pollfd entries[kMaxConnections + 1];
    Watched watched[kMaxConnections + 1];
    const int count = prepareWait(entries, watched);
    const int ready = ::poll(entries, static_cast<nfds_t>(count), waitMilliseconds(timeoutSeconds));
    // Saved at once, before a later call can overwrite errno.
    const int error = errno;
    // Drained before the close flags are looked at, so a wake posted later is left for the next
    // pass.
    if (ready > 0 && entries[0].revents != 0)
        wakeEvent_.drain();
    if (ready < 0 && error != EINTR)
        closeAfterFailedWait(watched, count, error);
    else if (ready > 0)
        dispatch(entries, watched, count);
    // Comes last because the watched array holds plain pointers to connections this call may
    // delete.
    removeClosed();
}

void SockHandler::activatePending() {
    std::lock_guard lock(*this);
    while (!pending_.empty()) {
        HttpTool* connection = pending_.front();
        pending_.pop_front();
        active_.push_back(connection);
        // A new connection starts by writing: its first write readiness completes the connect.
        setInterest(*connection, Interest::Off, Interest::On);
    }
}

int SockHandler::prepareWait(pollfd* entries, Watched* watched) {
    std::lock_guard lock(*this);
    entries[0] = pollfd{wakeEvent_.handle(), POLLIN, 0};
    watched[0] = Watched{nullptr, false, false};
    int count = 1;
    for (HttpTool* connection : active_) {
        const int socket = connection->socket();
        if (socket < 0 || count > kMaxConnections)
            continue;
        const bool read = readSet_.contains(socket);
        const bool write = writeSet_.contains(socket);
        // poll reports errors and hang-ups even when no events are asked for, so an idle socket
        // left in the array could end every wait at once.
        if (!read && !write)
            continue;
        short events = static_cast<short>((read ? POLLIN : 0) | (write ? POLLOUT : 0));
        entries[count] = pollfd{socket, events, 0};
        watched[count] = Watched{connection, read, write};
        ++count;
    }
    return count;
}

// Timers are wall-clock seconds, the result is milliseconds: a timer at 1000 s seen at 998.4 s
// gives 1600. With no timer the result is -1, and poll sleeps until a socket or a wake ends it.
int SockHandler::waitMilliseconds(int timeoutSeconds) {
    std::lock_guard lock(*this);
    int64_t earliest = INT64_MAX;
    for (HttpTool* connection : active_) {
        if (connection->closeFlag())
            continue;
        if (connection->requestAgainFlag())
            earliest = std::min(earliest, connection->requestAgainTime());
        else if (connection->reconnectFlag())
            earliest = std::min(earliest, connection->closeTime() + kReconnectDelaySeconds);
    }
    if (earliest == INT64_MAX)
        return -1;
    const int64_t nowMilliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count();
    const int64_t remaining = earliest * 1000 - nowMilliseconds;
    // Due since this pass's check: at once. Due already then, and the check did not succeed: no busy retry.
    if (remaining <= 0)
        return earliest > checkedAt_ ? 0 : timeoutSeconds * 1000;
    return static_cast<int>(std::min<int64_t>(remaining, INT32_MAX));
}

void SockHandler::closeAfterFailedWait(const Watched* watched, int count, int error) {
    std::lock_guard lock(*this);
    // Starts at 1, as slot 0 is the wake event and has no connection.
    for (int i = 1; i < count; ++i) {
        if (watched[i].read)
            ConsoleTrace::print("[ERROR] Select Error : %d\n[_%s_%d] \n", error, __FILE_NAME__, __LINE__);
        closeSocket(*watched[i].connection);
    }
}

// Only this thread removes connections, so every watched one is still in the active list here.
void SockHandler::dispatch(const pollfd* entries, const Watched* watched, int count) {
    std::lock_guard lock(*this);
    for (int i = 1; i < count; ++i) {
        HttpTool& connection = *watched[i].connection;
        const short events = entries[i].revents;
        if (events & POLLNVAL) {
            ConsoleTrace::print("[ERROR] Select Error : %d\n[_%s_%d] \n", EBADF, __FILE_NAME__, __LINE__);
            closeSocket(connection);
            continue;
        }
        // A failed or hung-up socket counts as ready for the kind of wait it was in, so that the read or
        // the write step meets the failure.
        const bool failed = (events & (POLLERR | POLLHUP)) != 0;
        if (watched[i].read && ((events & POLLIN) || failed))
            onReadable(connection);
        // The read step may have closed the socket, in which case the write step is skipped.
        if (watched[i].write && ((events & POLLOUT) || failed) && connection.socket() != -1)
            onWritable(connection);
    }
}

void SockHandler::onReadable(HttpTool& connection) {
    const int result = connection.onReceive();
    switch (result) {
    case KYVCODE_S_OKAY:
        // While a repeat request is planned the socket only listens; checkSockStatus turns writing
        // on when the repeat succeeds. Otherwise the next request may be written at once.
        if (connection.requestAgainFlag())
            setInterest(connection, Interest::On, Interest::Off);
        else
            setInterest(connection, Interest::Off, Interest::On);
        break;
    case 3:
    case KYVCODE_M_NETWORK_HTTP_END:
        setInterest(connection, Interest::On, Interest::Off);
        break;
    case KYVCODE_E_NETWORK_DISCONNECT:
        ConsoleTrace::print("[ERROR] KYVCODE_E_NETWORK_DISCONNECT : %d\n[_%s_%d]\n", errno, __FILE_NAME__,
                            __LINE__);
        closeSocket(connection);
        // The connection stays in the active list, and checkSockStatus opens it again after the
        // delay.
        connection.setReconnectFlag(true);
        break;
    default:
        break;
    }
}

void SockHandler::onWritable(HttpTool& connection) {
    // Read before onSend, which may close the socket and so lose the number needed to clear both
    // sets.
    const int socket = connection.socket();
    switch (connection.onSend()) {
    case 3:
    case KYVCODE_M_NETWORK_FIRST_WRITE_READY:
        setInterest(connection, Interest::Off, Interest::On);
        break;
    case KYVCODE_S_OKAY:
        setInterest(connection, Interest::On, Interest::Off);
        break;
    case KYVCODE_E_NETWORK_MALFORMED_ANSWER:
        // With both interests off the socket is no longer polled, though the connection stays
        // active until a new request or a close.
        setInterest(connection, Interest::Off, Interest::Off);
        break;
    case KYVCODE_E_NETWORK_CONNECT_FAILED:
    case KYVCODE_E_NETWORK_DISCONNECT:
        // The connection has closed its socket itself, whose number may come back for another one.
        readSet_.remove(socket);
        writeSet_.remove(socket);
        connection.setReconnectFlag(true);
        break;
    default:
        break;
    }
}

void SockHandler::checkSockStatus() {
    std::lock_guard lock(*this);
    for (HttpTool* connection : active_) {
        if (connection->closeFlag())
            continue;
        // A planned repeat goes before a reconnect, the same order in which waitMilliseconds picks
        // the timer. A repeat that fails keeps its flag and is tried again in a later pass.
        if (connection->requestAgainFlag()) {
            if (connection->requestAgain() == KYVCODE_S_OKAY) {
                setInterest(*connection, Interest::Off, Interest::On);
                connection->setRequestAgainFlag(false);
            }
        } else if (connection->reconnectFlag()) {
            reconnect(*connection);
        }
    }
}

void SockHandler::reconnect(HttpTool& connection) {
    // The first try is allowed in the second closeTime plus the delay, the moment waitMilliseconds
    // sleeps towards. A failed connect keeps the flag, so later passes try again.
    if (static_cast<int64_t>(std::time(nullptr)) - connection.closeTime() < kReconnectDelaySeconds)
        return;
    if (connection.connect() != KYVCODE_S_OKAY) {
        ConsoleTrace::print(
            "SockHandler::checkSockStatus(void) : sock->onReconnect() == KYVCODE_E_GENERIC \n[_%s_%d] , "
            "reconnect fail \n",
            __FILE_NAME__, __LINE__);
        return;
    }
    ConsoleTrace::print(
        "SockHandler::checkSockStatus(void) : sock->onReconnect() == KYVCODE_S_OKAY \n[_%s_%d] , "
        "reconnect ok \n",
        __FILE_NAME__, __LINE__);
    connection.setReconnectFlag(false);
    setInterest(connection, Interest::Off, Interest::On);
}

void SockHandler::closeSocket(HttpTool& connection) {
    // Interests go first, while the socket number is still known.
    setInterest(connection, Interest::Off, Interest::Off);
    connection.close();
}

void SockHandler::removeClosed() {
    std::lock_guard lock(*this);
    for (auto it = active_.begin(); it != active_.end();) {
        if ((*it)->closeFlag()) {
            closing_.push_back(*it);
            it = active_.erase(it);
        } else {
            ++it;
        }
    }
    while (!closing_.empty()) {
        HttpTool* connection = closing_.front();
        // Taken off the list before it is deleted, so that no list holds a dead pointer.
        closing_.pop_front();
        closeSocket(*connection);
        {
            std::lock_guard membersLock(membersMutex_);
            // Erased before the delete, so that owns never confirms a connection that is already
            // gone.
            members_.erase(connection);
        }
        delete connection;
        --connections_;
    }
}

void SockHandler::wake() {
    wakeEvent_.post();
}

} // namespace Quor
