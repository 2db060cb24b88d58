#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "ScratchFolder.h"

namespace testsupport {

// A real python3 http.server speaking HTTP/1.1 (persistent connections) on an ephemeral 127.0.0.1 port,
// serving a scratch folder. It listens once constructed and is killed, and its folder removed, on
// destruction. Every answer carries "X-Connection: <n>", the number of the connection it travelled on
// (from 1). Throws std::runtime_error when the server does not come up.
class HttpServerProcess {
public:
    HttpServerProcess();
    ~HttpServerProcess();
    HttpServerProcess(const HttpServerProcess&) = delete;
    HttpServerProcess& operator=(const HttpServerProcess&) = delete;

    uint16_t port() const { return port_; }
    const std::string& folder() const { return folder_.path(); }
    // Creates or replaces a file in the served folder.
    void writeFile(const std::string& name, const std::string& bytes) const;

private:
    void readOutput();
    void stop();

    ScratchFolder folder_;
    pid_t pid_ = -1;
    int outputFd_ = -1;
    uint16_t port_ = 0;
    bool outputEnded_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread reader_;
};

} // namespace testsupport
