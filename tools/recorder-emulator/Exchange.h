#pragma once

#include <string>

#include "ClientConnection.h"
#include "EmulatorOptions.h"
#include "HttpRequest.h"
#include "HttpResponse.h"
#include "Stopper.h"

namespace emulator {

// One request and the means to answer it; handed to a route's handler.
class Exchange {
public:
    Exchange(const HttpRequest& request, ClientConnection& connection, const PathFaults& faults,
             Stopper& stopper)
        : request_(request), connection_(connection), faults_(faults), stopper_(stopper) {}

    const HttpRequest& request() const { return request_; }
    const PathFaults& faults() const { return faults_; }
    ClientConnection& connection() { return connection_; }
    Stopper& stopper() { return stopper_; }

    // Writes a whole answer (or, for a streaming answer, its head).
    bool respond(const HttpResponse& response);
    // Writes further bytes of a streaming answer.
    bool send(const std::string& bytes) { return connection_.send(bytes); }
    // The connection ends after this exchange.
    void closeAfterwards() { closeAfterwards_ = true; }
    bool closesAfterwards() const { return closeAfterwards_; }

private:
    const HttpRequest& request_;
    ClientConnection& connection_;
    const PathFaults& faults_;
    Stopper& stopper_;
    bool closeAfterwards_ = false;
};

} // namespace emulator
