#pragma once

#include <cstdint>

#include "HttpAnswerHandler.h"

namespace Quor {
class BackupService;
}

namespace Quor::backup {

// One request of a backup on the device's asynchronous socket: counts its answer in the service's progress
// accounts, and its failures end the backup; it gives the socket back when it is deleted.
class HttpAsyncSocketHandler : public HttpAnswerHandler {
public:
    // Holds one pending unit of the service until destroyed.
    HttpAsyncSocketHandler(BackupService& service, SimpleAsyncSocket* socket);
    ~HttpAsyncSocketHandler() override;

protected:
    BackupService& service() const { return service_; }
    bool answerHasRange() const { return socket()->hasRange(); }

private:
    void fail(int32_t code) override;
    int32_t failureOfStatus(int32_t status) const override;
    const Service* logOwner() const override;
    void noteHead() override;
    void noteContent(int32_t size) override;
    void noteEnd() override;

    BackupService& service_;
    int64_t sinceLastStep_ = 0;
    int64_t unreported_ = 0;
};

} // namespace Quor::backup
