#pragma once

#include <cstdint>

#include "SimpleAsyncSocket.h"

namespace Quor {
class BackupService;
}

namespace Quor::backup {

// One request of a backup on the device's asynchronous socket: counts its answer in the service's progress
// accounts, turns a status other than 200 and failures into the backup's failure, hands the content of a
// 200 answer to the subclass, and deletes itself at the end, giving the socket back.
class HttpAsyncSocketHandler : public SimpleAsyncSocket::Handler {
public:
    // Holds one pending unit of the service until destroyed.
    HttpAsyncSocketHandler(BackupService& service, SimpleAsyncSocket* socket);
    ~HttpAsyncSocketHandler() override;

    int upHandler(int32_t event, void* data, int32_t code) override;

protected:
    virtual int processHttpHeader() { return 1; }
    virtual int processHttpContent(const char* data, int32_t size);
    virtual int processHttpEnd() { return 1; }

    BackupService& service() const { return service_; }
    bool answerHasRange() const { return socket_->hasRange(); }

private:
    void onHead(int32_t status);
    void onContent(const char* data, int32_t size);
    void onEnd();

    BackupService& service_;
    SimpleAsyncSocket* socket_;
    int32_t status_ = 0;
    int64_t contentLength_ = 0;
    int64_t sinceLastStep_ = 0;
    int64_t unreported_ = 0;
};

} // namespace Quor::backup
