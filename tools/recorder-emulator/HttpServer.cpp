/*
 * Serves HTTP on one or two listening sockets, with one thread that accepts and one thread for
 * each connection. Each connection thread reads requests in a loop, finds the route and the faults
 * set for the path, and answers until either side wants to close. The order of calls is listen(),
 * then alsoListenOn() if wanted, then start() and finally stop(). The worker list is shared
 * between the accepting and the stopping thread under workersMutex_, while the fault counters are
 * atomics that the connection threads share.
 */
#include "HttpServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "HttpRequest.h"
#include "HttpRequestReader.h"

namespace emulator {

namespace {

// The longest the accept loop waits before it looks at the stopper again.
constexpr int kAcceptSliceMs = 500;

// A socket listening on the address, or -1 with errno kept: a socket left open but not listening would wake
// the accept loop's poll at once, again and again.
int listeningSocket(const sockaddr_in& address) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    int reuse = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 && ::listen(fd, 64) == 0)
        return fd;
    // close() may overwrite errno, which the caller needs for the cause.
    const int failure = errno;
    ::close(fd);
    errno = failure;
    return -1;
}

} // namespace

HttpServer::HttpServer(const RouteTable& routes, const std::map<std::string, PathFaults>& faults,
                       RequestRecorder& recorder, Stopper& stopper)
    : routes_(routes), faults_(faults), recorder_(recorder), stopper_(stopper) {
    // Creates every counter up front. Later the connection threads only look counters up and
    // increment them, so the map itself needs no lock.
    for (const auto& entry : faults_)
        faultyAnswers_[entry.first];
}

HttpServer::~HttpServer() {
    stop();
    for (int fd : {listenFd_, publishedFd_})
        if (fd >= 0)
            ::close(fd);
}

bool HttpServer::listen(uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Binds to loopback only; another address takes alsoListenOn().
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    listenFd_ = listeningSocket(address);
    if (listenFd_ < 0)
        return false;
    // With port 0 the system picks a free port, so the real one is read back from the socket.
    socklen_t length = sizeof address;
    if (::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return false;
    port_ = ntohs(address.sin_port);
    return true;
}

// Uses the port that listen() settled, so listen() has to succeed first.
bool HttpServer::alsoListenOn(const std::string& text) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port_);
    if (::inet_pton(AF_INET, text.c_str(), &address.sin_addr) != 1) {
        // inet_pton() returns 0 for malformed text without setting errno, so it is set here for
        // the caller.
        errno = EINVAL;
        return false;
    }
    publishedFd_ = listeningSocket(address);
    return publishedFd_ >= 0;
}

void HttpServer::start() {
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

// The accept loop ends only when the stopper is stopping, so that has to be the case before this
// call, or the join does not return. A second call finds nothing left to join.
void HttpServer::stop() {
    if (acceptThread_.joinable()) {
        // Wakes a poll that is still waiting, so the join need not sit out the slice.
        for (int fd : {listenFd_, publishedFd_})
            if (fd >= 0)
                ::shutdown(fd, SHUT_RDWR);
        acceptThread_.join();
    }
    std::list<Worker> workers;
    {
        std::lock_guard lock(workersMutex_);
        // Moves the workers out so that the lock is not held while joining. The accept thread has
        // ended by now, so no new ones are added.
        workers.swap(workers_);
    }
    // All connections are shut down before the first join, so the threads wind down side by side
    // and not one after the other.
    for (Worker& worker : workers)
        worker.connection->shutdown();
    for (Worker& worker : workers)
        worker.thread.join();
}

void HttpServer::acceptLoop() {
    while (!stopper_.stopping()) {
        // Without a second socket only the first entry is polled; the other keeps revents at 0 and
        // is skipped below.
        pollfd waiters[] = {{listenFd_, POLLIN, 0}, {publishedFd_, POLLIN, 0}};
        if (::poll(waiters, publishedFd_ >= 0 ? 2 : 1, kAcceptSliceMs) <= 0)
            continue;
        if (stopper_.stopping())
            break;
        for (const pollfd& waiter : waiters) {
            if ((waiter.revents & POLLIN) == 0)
                continue;
            int fd = ::accept4(waiter.fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0)
                admit(fd);
        }
        reapFinished();
    }
}

void HttpServer::admit(int fd) {
    int noDelay = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    std::lock_guard lock(workersMutex_);
    // Over the limit the connection is closed without an answer. Finished workers count until
    // reapFinished() removes them.
    if (workers_.size() >= kMaxConnections) {
        ::close(fd);
        return;
    }
    Worker& worker = workers_.emplace_back();
    worker.connection = std::make_shared<ClientConnection>(fd, stopper_);
    worker.finished = std::make_shared<std::atomic<bool>>(false);
    // The thread holds its own shared pointers to the connection and the flag, so neither depends
    // on the Worker entry in the list.
    worker.thread = std::thread([this, connection = worker.connection, finished = worker.finished] {
        serve(*connection);
        connection->shutdown();
        // Set as the thread's last step, so the join in reapFinished() hardly waits.
        finished->store(true);
    });
}

void HttpServer::reapFinished() {
    std::lock_guard lock(workersMutex_);
    for (auto worker = workers_.begin(); worker != workers_.end();) {
        if (worker->finished->load()) {
            worker->thread.join();
            worker = workers_.erase(worker);
        } else {
            ++worker;
        }
    }
}

void HttpServer::serve(ClientConnection& connection) {
    HttpRequestReader reader(connection);
    for (;;) {
        HttpRequest request;
        int errorStatus = 400;
        HttpRequestReader::Result result = reader.read(request, errorStatus);
        if (result == HttpRequestReader::Result::Closed)
            return;
        if (result == HttpRequestReader::Result::Malformed) {
            // After a malformed request the start of the next one is unknown, so the connection
            // ends with this answer.
            connection.send(HttpResponse(errorStatus).field("Connection", "close").bytes());
            return;
        }
        if (!answer(connection, request))
            return;
    }
}

// Returns whether the connection may carry another request.
bool HttpServer::answer(ClientConnection& connection, const HttpRequest& request) {
    const std::string path = request.path();
    RouteTable::Match match = routes_.find(request.method, path);
    // Counts as one faulty answer even if a stop during the delay keeps it from being sent.
    const PathFaults& faults = takeFaultsFor(path);
    if (match.recorded)
        recorder_.append(request.raw);
    connection.beginAnswer(faults);
    if (faults.delayMs > 0 && !stopper_.sleepFor(faults.delayMs))
        return false;
    Exchange exchange(request, connection, faults, stopper_);
    // A fault replaces the route's answer unless the handler deals with faults itself. A body
    // alone goes out with status 200, and a status alone with an empty body.
    if ((faults.status != 0 || faults.body) && !(match.handler && match.answersFaults))
        exchange.respond(
            HttpResponse::xml(faults.status != 0 ? faults.status : 200, faults.body.value_or(std::string())));
    else if (match.handler)
        (*match.handler)(exchange);
    else
        exchange.respond(HttpResponse(match.status));
    return connection.isOpen() && !exchange.closesAfterwards() && !request.asksToClose();
}

// An exact path wins over patterns. Among patterns the first in the map's sorted order wins, not
// the longest: for "/a/b/c", "/a*" comes before "/a/b*" because '*' sorts before '/'.
const std::pair<const std::string, PathFaults>* HttpServer::faultEntryFor(const std::string& path) const {
    auto found = faults_.find(path);
    if (found != faults_.end())
        return &*found;
    // "PREFIX*" stands for every path that starts with PREFIX, for paths that carry times or numbers.
    for (const auto& entry : faults_) {
        const std::string& pattern = entry.first;
        if (!pattern.empty() && pattern.back() == '*' && path.starts_with(pattern.substr(0, pattern.size() - 1)))
            return &entry;
    }
    return nullptr;
}

const PathFaults& HttpServer::takeFaultsFor(const std::string& path) {
    // Static, because a reference to it is returned.
    static const PathFaults none;
    const std::pair<const std::string, PathFaults>* entry = faultEntryFor(path);
    if (entry == nullptr)
        return none;
    const std::optional<int>& answers = entry->second.answers;
    // With answers set to 2, fetch_add() yields 0 and 1 for the first two requests, which get the
    // faults, and 2 for the third, which gets none. The paths that match one pattern share its
    // counter.
    if (answers && faultyAnswers_.at(entry->first).fetch_add(1) >= *answers)
        return none;
    return entry->second;
}

} // namespace emulator
