#pragma once

#include <cstdint>

#include "HttpAnswerHandler.h"
#include "SearchJob.h"

namespace Quor::eventsearch {

// One request of an event search on the device's asynchronous socket: its failures end the search; it gives
// the socket back when it is deleted.
class HttpAsyncSocketHandler : public HttpAnswerHandler {
public:
    HttpAsyncSocketHandler(EventSearch& search, uint32_t generation, SimpleAsyncSocket* socket)
        : HttpAnswerHandler(socket), job_(search, generation) {}
    ~HttpAsyncSocketHandler() override;

protected:
    const SearchJob& job() const { return job_; }

private:
    void fail(int32_t code) override { job_.finish(code); }
    int32_t failureOfStatus(int32_t status) const override;
    const Service* logOwner() const override;

    SearchJob job_;
};

} // namespace Quor::eventsearch
