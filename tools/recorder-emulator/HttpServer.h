#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "ClientConnection.h"
#include "EmulatorOptions.h"
#include "HttpRequest.h"
#include "RequestRecorder.h"
#include "RouteTable.h"
#include "Stopper.h"

namespace emulator {

// The listener on 127.0.0.1 (and, when published on a network, on that address too): one thread per
// connection, requests answered in order through the route table, with the faults configured for each path.
class HttpServer {
public:
    HttpServer(const RouteTable& routes, const std::map<std::string, PathFaults>& faults,
               RequestRecorder& recorder, Stopper& stopper);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and listens; false with errno set when that fails.
    bool listen(uint16_t port);
    // After listen: the same port on one more local IPv4 address; false with errno set when that fails.
    bool alsoListenOn(const std::string& address);
    uint16_t port() const { return port_; }
    void start();
    // Ends every connection and joins every thread; the stopper must have been told to stop.
    void stop();

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<ClientConnection> connection;
        std::shared_ptr<std::atomic<bool>> finished;
    };

    static constexpr std::size_t kMaxConnections = 256;

    void acceptLoop();
    void admit(int fd);
    void reapFinished();
    void serve(ClientConnection& connection);
    bool answer(ClientConnection& connection, const HttpRequest& request);
    // The faults of the path's entry (an exact path, else a "PREFIX*" pattern); null when none applies.
    const std::pair<const std::string, PathFaults>* faultEntryFor(const std::string& path) const;
    // The faults for one answer to the path, counting it against the entry's number of faulty answers.
    const PathFaults& takeFaultsFor(const std::string& path);

    const RouteTable& routes_;
    const std::map<std::string, PathFaults>& faults_;
    // Answers given so far under each fault entry; the keys are fixed at construction.
    std::map<std::string, std::atomic<int>> faultyAnswers_;
    RequestRecorder& recorder_;
    Stopper& stopper_;
    int listenFd_ = -1;
    // The listener on the published address; -1 while there is none.
    int publishedFd_ = -1;
    uint16_t port_ = 0;
    std::thread acceptThread_;
    std::mutex workersMutex_;
    std::list<Worker> workers_;
};

} // namespace emulator
