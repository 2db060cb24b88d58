#pragma once

#include <cstdint>

#include "SimpleAsyncSocket.h"

namespace Quor {

class Service;

// One request on the device's asynchronous socket: turns a status other than 200 and failures into the
// owner's failure, hands the content of a 200 answer to the subclass, and deletes itself at the end.
class HttpAnswerHandler : public SimpleAsyncSocket::Handler {
public:
    int upHandler(int32_t event, void* data, int32_t code) final;

protected:
    explicit HttpAnswerHandler(SimpleAsyncSocket* socket) : socket_(socket) {}

    virtual int processHttpHeader() { return 1; }
    virtual int processHttpContent(const char* data, int32_t size);
    virtual int processHttpEnd() { return 1; }

    // The owner's side: where failures go, how a status other than 200 reads, whose log it is.
    virtual void fail(int32_t code) = 0;
    virtual int32_t failureOfStatus(int32_t status) const = 0;
    virtual const Service* logOwner() const = 0;

    // Seen for every answer, whatever its status, before the subclass's part.
    virtual void noteHead() {}
    virtual void noteContent(int32_t /*size*/) {}
    virtual void noteEnd() {}

    SimpleAsyncSocket* socket() const { return socket_; }

private:
    void onHead(int32_t status);
    void onContent(const char* data, int32_t size);
    void onEnd();

    SimpleAsyncSocket* socket_;
    int32_t status_ = 0;
};

} // namespace Quor
