/*
 * Keeps the service's pending and reported amounts in step with one request's answer. The head
 * adds its content length as pending, content is reported in whole progress units, and the end or
 * the destructor reports what is left.
 */
#include "HttpAsyncSocketHandler.h"

#include <algorithm>

#include "BackupService.h"
#include "Device.h"
#include "KyvCode.h"

namespace Quor::backup {

HttpAsyncSocketHandler::HttpAsyncSocketHandler(BackupService& service, SimpleAsyncSocket* socket)
    : HttpAnswerHandler(socket), service_(service) {
    service_.addPending(1);
}

HttpAsyncSocketHandler::~HttpAsyncSocketHandler() {
    service_.getDevice().releaseAsyncSocket(socket());
    // The extra one is the unit added in the constructor; unreported_ covers an answer that broke
    // off midway.
    service_.report(unreported_ + 1);
}

void HttpAsyncSocketHandler::fail(int32_t code) {
    service_.fail(code);
}

int32_t HttpAsyncSocketHandler::failureOfStatus(int32_t) const {
    return KYVCODE_E_BACKUP_SERVER_RESPONSE;
}

const Service* HttpAsyncSocketHandler::logOwner() const {
    return &service_;
}

void HttpAsyncSocketHandler::noteHead() {
    const int64_t contentLength = std::max<int64_t>(0, socket()->getContentLength());
    unreported_ = contentLength;
    sinceLastStep_ = 0;
    service_.addPending(contentLength);
}

void HttpAsyncSocketHandler::noteContent(int32_t size) {
    const int64_t unit = service_.progressUnit();
    sinceLastStep_ += size;
    // Every whole unit of a long run is reported, so that the accounts always drain.
    const int64_t units = sinceLastStep_ / unit;
    // With a unit of 1000, 700 carried over and 1500 arriving, 2000 is reported and 200 carried
    // on.
    if (units > 0) {
        sinceLastStep_ -= units * unit;
        unreported_ -= units * unit;
        service_.report(units * unit);
    }
}

void HttpAsyncSocketHandler::noteEnd() {
    if (unreported_ > 0)
        service_.report(unreported_);
    unreported_ = 0;
    sinceLastStep_ = 0;
}

} // namespace Quor::backup
