#include "HttpAsyncSocketHandler.h"

#include <algorithm>

#include "BackupService.h"
#include "Device.h"
#include "KyvCode.h"
#include "SdkLog.h"

namespace Quor::backup {

HttpAsyncSocketHandler::HttpAsyncSocketHandler(BackupService& service, SimpleAsyncSocket* socket)
    : service_(service), socket_(socket) {
    service_.addPending(1);
}

HttpAsyncSocketHandler::~HttpAsyncSocketHandler() {
    service_.getDevice().releaseAsyncSocket(socket_);
    service_.report(unreported_ + 1);
}

int HttpAsyncSocketHandler::processHttpContent(const char*, int32_t) {
    return 1;
}

int HttpAsyncSocketHandler::upHandler(int32_t event, void* data, int32_t code) {
    switch (event) {
    case KYVCODE_M_NETWORK_HTTP_HEADER:
        onHead(code);
        // An empty answer has no further event.
        if (contentLength_ == 0) {
            onEnd();
            delete this;
        }
        return 1;
    case KYVCODE_M_NETWORK_HTTP_CONTENT:
        onContent(static_cast<const char*>(data), code);
        return 1;
    case KYVCODE_M_NETWORK_HTTP_END:
        onEnd();
        delete this;
        return 1;
    case KYVCODE_M_NETWORK_ERROR:
        service_.fail(code);
        delete this;
        return 1;
    default:
        return 1;
    }
}

void HttpAsyncSocketHandler::onHead(int32_t status) {
    contentLength_ = std::max<int64_t>(0, socket_->getContentLength());
    unreported_ = contentLength_;
    sinceLastStep_ = 0;
    service_.addPending(contentLength_);
    status_ = status;
    if (status != 200) {
        SDK_LOG(3, &service_, "server response: %d %s", status, socket_->getStatusText().c_str());
        service_.fail(KYVCODE_E_BACKUP_SERVER_RESPONSE);
        return;
    }
    const int result = processHttpHeader();
    if (result != 1) {
        SDK_LOG(3, &service_, "function processHttpHeader() return ERROR(%d)", result);
        service_.fail(result);
        status_ = 0;
    }
}

void HttpAsyncSocketHandler::onContent(const char* data, int32_t size) {
    const int64_t unit = service_.progressUnit();
    sinceLastStep_ += size;
    // Every whole unit of a long run is reported, so that the accounts always drain.
    const int64_t units = sinceLastStep_ / unit;
    if (units > 0) {
        sinceLastStep_ -= units * unit;
        unreported_ -= units * unit;
        service_.report(units * unit);
    }
    if (status_ != 200)
        return;
    const int result = processHttpContent(data, size);
    if (result != 1) {
        SDK_LOG(3, &service_, "function processHttpContent(data, size) return ERROR(%d)", result);
        service_.fail(result);
        status_ = 0;
    }
}

void HttpAsyncSocketHandler::onEnd() {
    if (unreported_ > 0)
        service_.report(unreported_);
    unreported_ = 0;
    sinceLastStep_ = 0;
    if (status_ != 200)
        return;
    const int result = processHttpEnd();
    if (result != 1) {
        SDK_LOG(3, &service_, "function processHttpEnd() return ERROR(%d)", result);
        service_.fail(result);
    }
}

} // namespace Quor::backup
