#pragma once

#include <cstdint>

#include "SearchJob.h"
#include "SimpleAsyncSocket.h"

namespace Quor::eventsearch {

// One request of an event search on the device's asynchronous socket: turns a status other than 200 and
// failures into the search's failure, hands the content of a 200 answer to the subclass, and deletes itself
// at the end, giving the socket back.
class HttpAsyncSocketHandler : public SimpleAsyncSocket::Handler {
public:
    HttpAsyncSocketHandler(EventSearch& search, uint32_t generation, SimpleAsyncSocket* socket)
        : job_(search, generation), socket_(socket) {}
    ~HttpAsyncSocketHandler() override;

    int upHandler(int32_t event, void* data, int32_t code) override;

protected:
    virtual int processHttpHeader() { return 1; }
    virtual int processHttpContent(const char* data, int32_t size);
    virtual int processHttpEnd() { return 1; }

    const SearchJob& job() const { return job_; }

private:
    void onHead(int32_t status);
    void onContent(const char* data, int32_t size);
    void onEnd();

    SearchJob job_;
    SimpleAsyncSocket* socket_;
    int32_t status_ = 0;
};

} // namespace Quor::eventsearch
